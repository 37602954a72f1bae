#include "core/utilities/AutorunHelper.h"

#include "core/utilities/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Core::Utilities {

namespace {

QString EntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/lirano_player.desktop";
}

// An argument of the command line, quoted: inside double quotes only these four characters keep
// a meaning and take a backslash; a percent sign would begin a field code and is doubled.
QString Quoted(const QString& argument)
{
    QString quoted = "\"";
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + '"';
}

// A string value of the entry: its own escapes come over those of the command line.
QString StringValue(const QString& text)
{
    QString value;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

// The command line of the entry starts with this executable.
QByteArray ExecLine()
{
    return ("Exec=" + StringValue(Quoted(QCoreApplication::applicationFilePath()))).toUtf8();
}

QByteArray EntryText(const std::string& argument)
{
    return "[Desktop Entry]\nType=Application\nName=ЛИРАНО\n" + ExecLine() + ' '
        + StringValue(Quoted(QString::fromStdString(argument))).toUtf8() + "\n";
}

// Only an entry that starts this executable: that of a copy of the player in another folder,
// which a later start there wrote, stays.
void Remove(const QString& path)
{
    QFile entry(path);
    if (!entry.open(QIODevice::ReadOnly) || !entry.readAll().contains("\n" + ExecLine() + ' '))
        return;
    entry.close();
    if (!entry.remove())
        Logger::Log("Запуск плеера при входе в систему не выключен: не удалось удалить файл " + path.toStdString()
                    + " (" + entry.errorString().toStdString() + ")");
}

void Write(const QString& path, const QByteArray& text)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.read(text.size() + 1) == text)
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile entry(path);
    if (entry.open(QIODevice::WriteOnly) && entry.write(text) == text.size() && entry.commit())
        return;
    Logger::Log("Запуск плеера при входе в систему не включён: не удалось записать файл " + path.toStdString() + " ("
                + entry.errorString().toStdString() + ")");
}

} // namespace

void AutorunHelper::SetAutorunEnabled(bool enabled, std::string argument)
{
    if (enabled)
        Write(EntryPath(), EntryText(argument));
    else
        Remove(EntryPath());
}

} // namespace Core::Utilities
