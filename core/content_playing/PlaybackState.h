#pragma once

#include <cstdint>
#include <string>

namespace Core::ContentPlaying {

// What the screens show of one content kind: the current track and its progress.
struct PlaybackState {
    bool playing = false;
    double progress = 0.0;
    double durationSeconds = 0.0;
    std::string trackTitle;
    std::string trackSubtitle;
    std::string playlistName;
    std::string playlistImage;
    int64_t trackIdentifier = 0;
    bool trackIsUploadedByUser = false;
    bool isVideo = false;

    // Clears what belongs to a playing track; the playlist and the last track's identity stay,
    // so a screen can still rate the track that has just ended.
    void Reset();
    std::string ToString() const;
};

} // namespace Core::ContentPlaying
