#pragma once

#include "core/data_types/Track.h"

#include <cstdint>
#include <memory>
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
    // Never null. The list is shared by every copy of the state, and a copy goes to each observer
    // at every position report: it is never changed in place, a change gives this info a new list.
    std::shared_ptr<const std::vector<Core::DataTypes::Playback::Track>> downloadedTracks
        = std::make_shared<const std::vector<Core::DataTypes::Playback::Track>>();

    void AddDownloadedTrack(const Core::DataTypes::Playback::Track& track);
    // Takes the track out of the count when it is in it.
    void RemoveDownloadedTrack(const Core::DataTypes::Playback::Track& track);
    void Reset();
    std::string ToString() const;
};

} // namespace Core::ContentPlaying
