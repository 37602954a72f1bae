#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace TestSupport {

struct LogEntry {
    QDateTime time; // local, to the second
    QString text;
};

// The entries of the application log, oldest first.
std::vector<LogEntry> TimedLogEntries();
// Their texts alone.
QStringList LogEntries();
// The whole log as it is on disk, every entry with its date and time.
QString LogText();

// Starts the application log afresh.
void ClearLog();

} // namespace TestSupport
