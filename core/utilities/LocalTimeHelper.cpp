#include "core/utilities/LocalTimeHelper.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace Core::Utilities {

namespace {

// Reads a two-character field as the standard string-to-integer conversion does: leading
// white space and a sign, then digits up to the first other character. A field that does not
// begin with a number gives nothing (where that conversion would throw).
std::optional<long> FieldValue(const std::string& text, size_t start)
{
    const std::string field = text.substr(start, 2);
    char* end = nullptr;
    const long value = std::strtol(field.c_str(), &end, 10);
    if (end == field.c_str())
        return std::nullopt;
    return value;
}

// The zone is read again for every conversion (localtime_r alone reads it only once per
// process), so that a TZ set meanwhile or a replaced /etc/localtime applies from the next reading.
std::tm LocalTime(std::time_t time)
{
    tzset();
    std::tm local {};
    localtime_r(&time, &local);
    return local;
}

std::tm LocalNow()
{
    return LocalTime(std::time(nullptr));
}

} // namespace

long LocalTimeHelper::GetDeviceLocalTimeStamp()
{
    return static_cast<long>(std::time(nullptr));
}

bool LocalTimeHelper::DeviceTimeIsCorrect(long timestamp)
{
    return std::labs(GetDeviceLocalTimeStamp() - timestamp) <= 60;
}

std::string LocalTimeHelper::TimeStringFromSeconds(long seconds, std::string format)
{
    const std::tm local = LocalTime(static_cast<std::time_t>(seconds));
    char buffer[32];
    const size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
    return std::string(buffer, length);
}

std::string LocalTimeHelper::GetLocalTimeString()
{
    return TimeStringFromSeconds(GetDeviceLocalTimeStamp(), "%H:%M:%S");
}

std::string LocalTimeHelper::GetLocalTimeHoursMinutesString()
{
    return TimeStringFromSeconds(GetDeviceLocalTimeStamp(), "%H:%M");
}

std::string LocalTimeHelper::GetLocalDateString()
{
    return TimeStringFromSeconds(GetDeviceLocalTimeStamp(), "%d.%m.%Y");
}

std::string LocalTimeHelper::CurrentDateToString()
{
    const std::tm local = LocalNow();
    auto twoDigits = [](int value) {
        return (value < 10 ? "0" : "") + std::to_string(value);
    };
    return twoDigits(local.tm_mday) + "." + twoDigits(local.tm_mon + 1) + "."
        + std::to_string(local.tm_year + 1900);
}

long LocalTimeHelper::LocalTimeToSecondsFromDayStart()
{
    return SecondsFromDayStart(GetDeviceLocalTimeStamp());
}

long LocalTimeHelper::SecondsFromDayStart(long seconds)
{
    const std::tm local = LocalTime(static_cast<std::time_t>(seconds));
    return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

long LocalTimeHelper::StartTimeToSecondsFromDayStart(std::string time)
{
    if (time.size() != 5)
        return 0;
    const std::optional<long> hours = FieldValue(time, 0);
    const std::optional<long> minutes = FieldValue(time, 3);
    // A malformed time of day reads as one of the wrong length does.
    if (!hours || !minutes)
        return 0;
    return *hours * 3600 + *minutes * 60;
}

long LocalTimeHelper::EndTimeToSecondsFromDayStart(std::string time)
{
    if (time.size() != 5)
        return 0;
    if (time == "00:00")
        return 86400;
    return StartTimeToSecondsFromDayStart(time);
}

} // namespace Core::Utilities
