#pragma once

#include "core/content_playing/DownloadsInfo.h"
#include "core/content_playing/PlaybackState.h"
#include "core/data_types/ContentType.h"

#include <map>
#include <string>

namespace Core::ContentPlaying {

// The whole observable state of the player. Both maps always hold exactly the four
// content kinds, so readers may index them without checking.
struct PlayerState {
    bool playingNow = false;
    std::map<Core::DataTypes::Playback::ContentType, PlaybackState> playbackStates;
    std::map<Core::DataTypes::Playback::ContentType, DownloadsInfo> downloadsInfos;

    PlayerState();

    void ResetAll();
    void ResetDownloadsInfo();
    void ResetAllContentPlayingStates();
    // Leaves the advertising state alone: an advertising block may still be playing.
    void ResetMusicVideoPhotoContentPlayingStates();
    std::string ToString() const;
};

} // namespace Core::ContentPlaying
