/*
 * Drives gcr's password prompt from outside through xdotool: a search lists the visible prompt
 * windows, and cancelling or answering then focuses each one before any key is sent, so that the
 * keys reach that window. Both stop at the first step that fails, and both return true when no
 * prompt is shown.
 */
#include "support/UnlockDialogs.h"

#include <QProcess>

namespace TestSupport {

namespace {

// True means that xdotool ended by itself within ten seconds, whatever its exit code; a program
// that did not start gives false.
bool RunXdotool(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForFinished(10000))
        return false;
    if (output)
        *output = xdotool.readAllStandardOutput();
    return xdotool.exitStatus() == QProcess::NormalExit;
}

} // namespace

QStringList UnlockDialogWindows()
{
    QByteArray found;
    // An exit code of 1 says that no window was found.
    RunXdotool({"search", "--onlyvisible", "--class", "gcr-prompter"}, &found);
    return QString::fromUtf8(found).split('\n', Qt::SkipEmptyParts);
}

bool CancelUnlockDialogs()
{
    for (const QString& window : UnlockDialogWindows()) {
        if (!RunXdotool({"windowfocus", "--sync", window}) || !RunXdotool({"key", "--clearmodifiers", "Escape"}))
            return false;
    }
    return true;
}

bool AnswerUnlockDialogs(const QString& password)
{
    for (const QString& window : UnlockDialogWindows()) {
        if (!RunXdotool({"windowfocus", "--sync", window})
            || (!password.isEmpty() && !RunXdotool({"type", "--clearmodifiers", password}))
            || !RunXdotool({"key", "--clearmodifiers", "Return"}))
            return false;
    }
    return true;
}

} // namespace TestSupport
