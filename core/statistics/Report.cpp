/*
 * Turns a played track into a report and decides when two reports are the same play. The hash
 * covers the same six fields as the comparison, with the time cut to hours and minutes in both, so
 * equal reports get equal hashes in an unordered container; the row id stays out of both.
 */
#include "core/statistics/Report.h"

#include <cstdint>
#include <utility>

namespace {

// Hour and minute of an "HH:MM:SS" time: the seconds do not tell two reports apart.
std::string HoursAndMinutes(const std::string& time)
{
    return time.substr(0, 5);
}

uint64_t Widened(int value)
{
    // Going through int64_t extends the sign, so -1 becomes 0xFFFFFFFFFFFFFFFF before the fields
    // are shifted and combined.
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

} // namespace

namespace Core::Statistics {

Report::Report(const Core::DataTypes::Playback::Track& track, int volume, std::string time, std::string date)
    : volume(volume)
    , type(Core::DataTypes::Playback::ContentTypeToString(track.content_type))
    , time(std::move(time))
    , date(std::move(date))
    , track_id(static_cast<int>(track.id))
    , shop_id(static_cast<int>(track.shop_id))
{
}

bool Report::operator==(const Report& other) const
{
    return volume == other.volume && type == other.type
        && HoursAndMinutes(time) == HoursAndMinutes(other.time) && date == other.date
        && track_id == other.track_id && shop_id == other.shop_id;
}

} // namespace Core::Statistics

std::size_t std::hash<Core::Statistics::Report>::operator()(const Core::Statistics::Report& report) const
{
    const std::hash<std::string> text;
    const uint64_t hash = Widened(report.volume)
        ^ (uint64_t {text(report.type)} << 1)
        ^ (uint64_t {text(HoursAndMinutes(report.time))} << 2)
        ^ (uint64_t {text(report.date)} << 3)
        ^ (Widened(report.track_id) << 4)
        ^ (Widened(report.shop_id) << 5);
    return hash;
}
