#pragma once

#include "core/data_types/ContentType.h"
#include "core/data_types/PlaybackPeriod.h"
#include "core/data_types/Playlist.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Core::DataTypes::Playback {

// A schedule as the user sees it: the weekdays it applies on and its distinct periods.
struct UserFacingSchedule {
    struct PlaybackPeriodInfo {
        PlaybackPeriod period;
        std::map<ContentType, Playlist> playlists;

        // Only the periods decide: the same period met on another day is kept once.
        bool operator==(const PlaybackPeriodInfo& other) const;
    };

    std::string name;
    std::vector<int32_t> day_of_week_ids;
    std::vector<PlaybackPeriodInfo> periods;
};

} // namespace Core::DataTypes::Playback
