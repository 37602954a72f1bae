#pragma once

#include "core/data_types/Track.h"

#include <cstddef>
#include <string>

namespace Core::Statistics {

// One play report. Equality ignores the seconds of the time and the row id, so two plays of
// the same track in the same minute count as one.
struct Report {
    Report() = default;
    Report(const Core::DataTypes::Playback::Track& track, int volume, std::string time, std::string date);

    bool operator==(const Report& other) const;

    int volume = 0;
    std::string type;
    std::string time;
    std::string date;
    int track_id = 0;
    int shop_id = 0;
    long long rowid = 0;
};

} // namespace Core::Statistics

template <>
struct std::hash<Core::Statistics::Report> {
    std::size_t operator()(const Core::Statistics::Report& report) const;
};
