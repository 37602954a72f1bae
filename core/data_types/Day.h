#pragma once

#include "core/data_types/PlaybackPeriod.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Core::DataTypes::Playback {

// One dated day of the schedule; date is DD.MM.YYYY and is compared as text.
struct Day {
    std::string day_of_week;
    std::string date;
    int32_t day_of_week_id = 0;
    std::string schedule_name;
    int32_t schedule_id = 0;
    std::vector<PlaybackPeriod> periods;
};

inline bool operator==(const Day& a, const Day& b)
{
    return std::tie(a.day_of_week, a.date, a.day_of_week_id, a.schedule_name, a.schedule_id, a.periods)
        == std::tie(b.day_of_week, b.date, b.day_of_week_id, b.schedule_name, b.schedule_id, b.periods);
}

} // namespace Core::DataTypes::Playback
