#pragma once

#include "core/data_types/Track.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Core::ContentPlaying {

// Download progress of one content kind.
struct DownloadsInfo {
    // The current period has a block of this kind and none of its files is on disk yet.
    bool waitingDownload = false;
    double progress = 0.0;
    int32_t downloaded = 0;
    int32_t total = 0;
    std::vector<Core::DataTypes::Playback::Track> downloadedTracks;

    void Reset();
    std::string ToString() const;
};

} // namespace Core::ContentPlaying
