#pragma once

#include <cstdint>
#include <string>
#include <tuple>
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

inline bool operator==(const AdBlockTrackEntry& a, const AdBlockTrackEntry& b)
{
    return std::tie(a.track, a.date) == std::tie(b.track, b.date);
}

inline bool operator==(const AdBlock& a, const AdBlock& b)
{
    return std::tie(a.name, a.interrupt_content, a.start_time_str, a.tracks)
        == std::tie(b.name, b.interrupt_content, b.start_time_str, b.tracks);
}

} // namespace Core::DataTypes::Playback
