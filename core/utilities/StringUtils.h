#pragma once

#include <string>

namespace Core::Utilities {

// Texts shown to the user (durations, sizes, frequencies) and small operations on UTF-8
// std::strings; everything works on bytes unless said otherwise.
class StringUtils {
public:
    StringUtils() = delete;

    // "00:05", "59:59", "01:00:00", "100:00:00"; a negative duration gets a leading "-".
    static std::string StringDurationFromSeconds(int seconds);
    // "1023 байт", "1 Кб", "1023 Мб", "1.5 Гб": steps of 1024, one decimal only for gigabytes.
    static std::string ContentSizeFromBytes(long long bytes);
    // "60 Гц", "62.5 Гц", "14 кГц", "2 мГц".
    static std::string StringFrequency(float hertz);
    // "2.500000" -> "2.5", "3.000000" -> "3"; a text without a point stays as it is.
    static std::string RemoveTrailingZeroes(std::string text);
    static std::string ToStringWithPrecision(float value, int precision);
    // "first - second", or whichever of the two is not empty.
    static std::string TrackDisplayString(const std::string& first, const std::string& second);

    static bool StringStartsWith(const std::string& text, const std::string& prefix);
    static bool StringEndsWith(const std::string& text, const std::string& suffix);
    // Inserted text is not searched again; an empty `from` leaves the text as it is.
    static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
    // Drops blank, tab, line feed, vertical tab, form feed and carriage return.
    static std::string RemoveSpaces(const std::string& text);
    // Only the ASCII letters change.
    static std::string ToLowerCase(const std::string& text);
    static std::string MoveHttpsToHttp(const std::string& url);
    static std::string SlashesToBackSlashes(const std::string& text);
    // Letters from A-Z and a-z, drawn from a generator seeded with the milliseconds of the time.
    static std::string RandomLettersString(int length);
};

} // namespace Core::Utilities
