#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core::DataTypes::Playback {

struct AdBlockTrackEntry {
    int64_t track = 0;
    std::string date;
};

// An advertising block: it either interrupts the content at its start or waits for the track end.
struct AdBlock {
    std::string name;
    bool interrupt_content = false;
    std::string start_time_str;
    std::vector<AdBlockTrackEntry> tracks;
};

} // namespace Core::DataTypes::Playback
