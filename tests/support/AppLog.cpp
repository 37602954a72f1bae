/*
 * Reads the application log from disk anew on each call, LogEntries() by way of TimedLogEntries()
 * and that by way of LogText(), so entries written since the last call are seen.
 */
#include "support/AppLog.h"

#include "core/utilities/Logger.h"
#include "support/Files.h"

#include <QFile>

namespace TestSupport {

namespace {

QString LogPath()
{
    return QString::fromStdString(Core::Utilities::Logger::GetLogFileName());
}

} // namespace

std::vector<LogEntry> TimedLogEntries()
{
    // Every entry is "dd.mm.yyyy HH:MM:SS: " and its text, followed by an empty line.
    const int timeLength = 19;
    // The date, a space and the time take 10 + 1 + 8 = 19 characters and ": " two more, so the
    // text starts at index 21.
    const int prefixLength = timeLength + 2;
    std::vector<LogEntry> entries;
    for (const QString& entry : LogText().split("\n\n", Qt::SkipEmptyParts))
        entries.push_back({QDateTime::fromString(entry.left(timeLength), "dd.MM.yyyy HH:mm:ss"),
                           entry.mid(prefixLength)});
    return entries;
}

QString LogText()
{
    return QString::fromUtf8(FileBytes(LogPath()));
}

QStringList LogEntries()
{
    QStringList texts;
    for (const LogEntry& entry : TimedLogEntries())
        texts << entry.text;
    return texts;
}

void ClearLog()
{
    QFile::remove(LogPath());
}

} // namespace TestSupport
