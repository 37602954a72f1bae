#pragma once

#include <string>

namespace Core::Utilities {

// Clock readings and the conversions between epoch seconds, local date and time texts,
// and "HH:MM" times of day as seconds from local midnight.
class LocalTimeHelper {
public:
    LocalTimeHelper() = delete;

    static long GetDeviceLocalTimeStamp();
    static bool DeviceTimeIsCorrect(long timestamp);
    static std::string TimeStringFromSeconds(long seconds, std::string format);
    static std::string GetLocalTimeString();
    static std::string GetLocalTimeHoursMinutesString();
    static std::string GetLocalDateString();
    static std::string CurrentDateToString();
    static long LocalTimeToSecondsFromDayStart();
    // The local time of day of epoch seconds, in seconds from local midnight.
    static long SecondsFromDayStart(long seconds);
    // "HH:MM" in seconds from local midnight; a text that is not five bytes long, or whose hour
    // or minute does not begin with a number, gives 0.
    static long StartTimeToSecondsFromDayStart(std::string time);
    // As above, but "00:00" as an end means the end of the day: 86400.
    static long EndTimeToSecondsFromDayStart(std::string time);
};

} // namespace Core::Utilities
