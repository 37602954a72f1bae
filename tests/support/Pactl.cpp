/*
 * Runs pactl as a child process without a shell and blocks the caller for up to ten seconds.
 */
#include "support/Pactl.h"

#include <QProcess>

namespace TestSupport {

QString Pactl(const QStringList& arguments)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    // A program that cannot start also fails this wait.
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit
        || pactl.exitCode() != 0)
        return QString();
    return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
}

} // namespace TestSupport
