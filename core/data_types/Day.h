#pragma once

#include "core/data_types/PlaybackPeriod.h"

#include <cstdint>
#include <string>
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

} // namespace Core::DataTypes::Playback
