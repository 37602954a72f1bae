#pragma once

#include "core/data_types/ContentType.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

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

inline bool operator==(const PlaybackPeriod& a, const PlaybackPeriod& b)
{
    return std::tie(a.name, a.start_time_str, a.end_time_str, a.schedule_name, a.schedule_id,
                    a.content_volume, a.ads_volume, a.playlist_ids)
        == std::tie(b.name, b.start_time_str, b.end_time_str, b.schedule_name, b.schedule_id,
                    b.content_volume, b.ads_volume, b.playlist_ids);
}

} // namespace Core::DataTypes::Playback
