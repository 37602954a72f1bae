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

QStringList LogEntries()
{
    // Every entry is "dd.mm.yyyy HH:MM:SS: " and its text, followed by an empty line.
    const int prefixLength = 21;
    QStringList entries;
    for (const QString& entry : QString::fromUtf8(FileBytes(LogPath())).split("\n\n", Qt::SkipEmptyParts))
        entries << entry.mid(prefixLength);
    return entries;
}

void ClearLog()
{
    QFile::remove(LogPath());
}

} // namespace TestSupport
