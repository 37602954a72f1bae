#pragma once

#include "core/data_types/ContentType.h"

#include <cstdint>
#include <map>
#include <string>

namespace Core::DataTypes::Playback {

// One period of a day; playlist_ids always holds Music, Video and Photo (0: none of that kind).
struct PlaybackPeriod {
    std::string name;
    std::string start_time_str;
    std::string end_time_str;
    std::string schedule_name;
    int32_t schedule_id = -1;
    int32_t content_volume = 0;
    int32_t ads_volume = 0;
    std::map<ContentType, int32_t> playlist_ids {{Music, 0}, {Video, 0}, {Photo, 0}};
};

} // namespace Core::DataTypes::Playback
