/*
 * Turns program events into text entries of one log file. The event methods format their text and
 * hand it to Log or Append, which put the local time in front; WriteRaw then does the file work.
 * It moves a full log aside before opening the file, and silently drops the text when there is no
 * application object or the file cannot be opened.
 */
#include "core/utilities/Logger.h"

#include "core/content_playing/AdsBlock.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/utilities/TestBuildLimits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace Core::Utilities {

using Core::DataTypes::Playback::PlaybackPeriod;

namespace {

const qint64 kLogSizeLimit = 50LL * 1024 * 1024;

void WriteRaw(const std::string& bytes)
{
    // Before the application object exists the directory is unknown (it would read as "/").
    if (!QCoreApplication::instance())
        return;
    // The size is tested before the write, so a log can pass the limit by its last entry. A
    // missing file counts as 0 bytes.
    const QString path = QString::fromStdString(Logger::GetLogFileName());
    // A full log is kept as the previous one, replacing an older one, and the entry starts a new
    // log: the two stay bounded on a player that runs for months.
    if (QFileInfo(path).size() >= TestBuildLimits::Limit("PLAYER_LOG_LIMIT_BYTES", kLogSizeLimit))
        std::rename(QFile::encodeName(path).constData(),
                    QFile::encodeName(QCoreApplication::applicationDirPath() + "/log.previous.txt").constData());
    // Opened only after the rename: a file opened earlier would follow its new name, and the entry
    // would land in the previous log.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // No text mode is set and the length is explicit, so the bytes reach the file unchanged.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Gives the name and the bounds as stored, such as "name 09:00-18:00".
std::string PeriodBounds(const PlaybackPeriod& period)
{
    return period.name + " " + period.start_time_str + "-" + period.end_time_str;
}

} // namespace

// Needs the application object, which is why WriteRaw checks for it before asking for this path.
std::string Logger::GetLogFileName()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/log.txt";
}

std::string Logger::LocalTimeString()
{
    // One reading of the clock, so that an entry at midnight keeps its day.
    return LocalTimeHelper::TimeStringFromSeconds(LocalTimeHelper::GetDeviceLocalTimeStamp(), "%d.%m.%Y %H:%M:%S")
        + ": ";
}

// Prefix and body go out in a single write, so the change to a new log cannot fall between them.
void Logger::Append(const std::string& entryBody)
{
    WriteRaw(LocalTimeString() + entryBody);
}

// The first line feed ends the text and the second leaves a blank line between entries.
void Logger::Log(std::string text)
{
    Append(text + "\n\n");
}

// Bypasses Append, so these line feeds carry no time prefix.
void Logger::LogEmptyLine()
{
    WriteRaw("\n\n");
}

void Logger::LogAppRunned()
{
    LogEmptyLine();
    Log("------------------ ЗАПУСК ПРИЛОЖЕНИЯ ------------------");
}

void Logger::LogHostAvailable(std::string host)
{
    Log("Хост доступен: " + host);
}

void Logger::LogNoHostAvailable()
{
    Log("Ни один хост не доступен!!!");
}

// Collects the whole schedule in one string, so it becomes one entry with a single time: a line
// for each day, with its periods indented below.
void Logger::LogDays(const std::vector<Core::DataTypes::Playback::Day>& days)
{
    if (days.empty()) {
        Append("Дни расписания не найдены!\n\n");
        return;
    }
    std::string text = "Периоды воспроизведения:\n";
    for (const auto& day : days) {
        text += "\t" + day.day_of_week + " " + day.date + "\n";
        for (const auto& period : day.periods)
            text += "\t\t " + period.name + "  начало " + period.start_time_str + " конец "
                + period.end_time_str + "\n";
    }
    // The text already ends with a line feed, so one more makes the usual blank line.
    Append(text + "\n");
}

void Logger::LogTrackStarted(const Core::DataTypes::Playback::Track& track)
{
    Append(" Начато воспроизведение трека:\n\t" + track.name + "-" + track.author + " " + track.path
           + " " + Core::DataTypes::Playback::ContentTypeToString(track.content_type) + "\n\n");
}

void Logger::LogHostsAvailabilityStarted(std::vector<std::string> hosts)
{
    std::string text = "Поиск доступного хоста начат, хосты для проверки ("
        + std::to_string(hosts.size()) + "):\n";
    for (const auto& host : hosts)
        text += "\t" + host + "\n";
    Append(text + "\n");
}

void Logger::LogPeriodStarted(const PlaybackPeriod& period)
{
    Log("Начался период без завершения предъидущего: " + PeriodBounds(period));
}

void Logger::LogPeriodChanged(const PlaybackPeriod& finished, const PlaybackPeriod& started)
{
    Log("Период закончился:" + PeriodBounds(finished) + "\nНачался:" + PeriodBounds(started));
}

void Logger::LogLastPeriodFinished(const PlaybackPeriod& period)
{
    Log("Последний период закончился:" + PeriodBounds(period));
}

// The block must not be null. Each Log call below is an entry of its own, with its own time.
void Logger::LogAdBlockStarted(std::shared_ptr<Core::ContentPlaying::AdsBlock> block)
{
    const std::string name = block->GetName();
    Log("Настало время реклманого блока " + name);
    Log("Блок " + name
        + (block->InterruptsContent() ? " должен прерывать контент" : " НЕ должен прерывать контент"));
    Log("У блока " + name
        + (block->HasAnyDownloadedFile() ? " есть скачанные файлы" : " нет скачанных файлов"));
}

// Both pointers are dereferenced, so neither may be null.
void Logger::LogAdBlockAdded(std::shared_ptr<Core::ContentPlaying::AdsBlock> added,
                             std::shared_ptr<Core::ContentPlaying::AdsBlock> current)
{
    Log("Треки рекламного блока " + added->GetName() + " добавлены к рекламному блоку "
        + current->GetName());
}

} // namespace Core::Utilities
