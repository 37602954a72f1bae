/*
 * Formats durations, sizes, frequencies and track names for display, and offers small text
 * operations on std::string. The number formatters share ShortDecimal, which relies on
 * RemoveTrailingZeroes. The text operations work on bytes, so case and white space are handled for
 * ASCII only and the other bytes of UTF-8 text pass through.
 */
#include "core/utilities/StringUtils.h"

#include <QRandomGenerator>
#include <QString>
#include <QTime>

#include <cmath>
#include <iomanip>
#include <sstream>

namespace Core::Utilities {

namespace {

// For values from 0 up, as a minus sign would follow the added zero; 7 gives "07" and 125 stays
// "125".
std::string TwoDigits(long long value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Six decimals with a point, without the zeros at the end. Not std::to_string: it follows the
// C locale, which the application object sets from the environment (a comma in Russian).
std::string ShortDecimal(float value)
{
    return StringUtils::RemoveTrailingZeroes(QString::number(value, 'f', 6).toStdString());
}

} // namespace

// Hours appear only from 3600 seconds on: 75 gives "01:15", 3661 gives "01:01:01" and -5 gives
// "-00:05".
std::string StringUtils::StringDurationFromSeconds(int seconds)
{
    // Through 64 bits, so that the most negative int has an absolute value too.
    const long long value = seconds;
    const long long s = std::llabs(value);
    const std::string sign = value < 0 ? "-" : "";
    if (s < 3600)
        return sign + TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
    return sign + TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

// Below a gigabyte the division drops the fraction, so 1536 bytes show as 1 Кб; from there on one
// decimal is kept.
std::string StringUtils::ContentSizeFromBytes(long long bytes)
{
    const long long kilobyte = 1024;
    const long long megabyte = kilobyte * 1024;
    const long long gigabyte = megabyte * 1024;
    if (bytes < kilobyte)
        return std::to_string(bytes) + " байт";
    if (bytes < megabyte)
        return std::to_string(bytes / kilobyte) + " Кб";
    if (bytes < gigabyte)
        return std::to_string(bytes / megabyte) + " Мб";
    // Rounding whole tenths leaves one decimal: 1610612736 bytes are 15 tenths, shown as 1.5.
    const double tenths = bytes * std::pow(1.0 / 1024, 3) * 10;
    return ShortDecimal(std::round(static_cast<float>(tenths)) / 10) + " Гб";
}

std::string StringUtils::StringFrequency(float hertz)
{
    // The unit is chosen by magnitude, so -1500 becomes "-1.5 кГц" and keeps its sign.
    const float magnitude = std::fabs(hertz);
    if (magnitude < 1000)
        return ShortDecimal(hertz) + " Гц";
    if (magnitude < 1000000)
        return ShortDecimal(hertz / 1000) + " кГц";
    return ShortDecimal(hertz / 1000 / 1000) + " мГц";
}

std::string StringUtils::RemoveTrailingZeroes(std::string text)
{
    // Without a point the zeros are significant: "100" would shrink to "1".
    if (text.find('.') == std::string::npos)
        return text;
    const size_t last = text.find_last_not_of('0');
    // A point left at the end goes too: "2.500000" gives "2.5" and "2.000000" gives "2".
    text.erase(text[last] == '.' ? last : last + 1);
    return text;
}

std::string StringUtils::ToStringWithPrecision(float value, int precision)
{
    std::ostringstream stream;
    stream << std::fixed << std::setprecision(precision) << value;
    return stream.str();
}

// The separator appears only between two non-empty parts; two empty ones give an empty text.
std::string StringUtils::TrackDisplayString(const std::string& first, const std::string& second)
{
    if (!first.empty() && !second.empty())
        return first + " - " + second;
    return first.empty() ? second : first;
}

bool StringUtils::StringStartsWith(const std::string& text, const std::string& prefix)
{
    // compare stops at the end of a shorter text, which then differs from the prefix, so no length
    // check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool StringUtils::StringEndsWith(const std::string& text, const std::string& suffix)
{
    // The length check comes first because the unsigned subtraction would wrap for a longer
    // suffix.
    return suffix.size() <= text.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string StringUtils::ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty pattern matches at every position, so the loop would never end.
    if (from.empty())
        return text;
    // The search resumes behind the inserted text, so replacing "a" with "aa" does not match its
    // own output.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string StringUtils::RemoveSpaces(const std::string& text)
{
    std::string result;
    for (const char c : text)
        if (std::string(" \t\n\v\f\r").find(c) == std::string::npos)
            result += c;
    return result;
}

std::string StringUtils::ToLowerCase(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string StringUtils::MoveHttpsToHttp(const std::string& url)
{
    return StringStartsWith(url, "https:") ? "http" + url.substr(5) : url;
}

std::string StringUtils::SlashesToBackSlashes(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c == '/')
            c = '\\';
    return result;
}

std::string StringUtils::RandomLettersString(int length)
{
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QRandomGenerator generator(static_cast<quint32>(QTime::currentTime().msec()));
    std::string result;
    // A length of zero or less gives an empty string; the remainder keeps the index within the 52
    // letters.
    for (int i = 0; i < length; ++i)
        result += letters[generator.generate() % letters.size()];
    return result;
}

} // namespace Core::Utilities
