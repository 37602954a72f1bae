#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace TestSupport {

// The test's X server (DISPLAY) as a user meets another program on it: its windows found by
// process, input sent through XTest (xdotool), the whole screen captured as the server shows it
// (ImageMagick's import), and a window closed as a window manager closes it.
class XDisplay {
public:
    XDisplay() = delete;

    // The visible top-level windows of the process, oldest first.
    static QList<qulonglong> Windows(qint64 pid);
    // Waits until the process shows a window whose title is `title`; 0 after `timeoutMs`.
    static qulonglong WaitForWindow(qint64 pid, const QString& title, int timeoutMs = 20000);
    // Waits until the process shows a window other than `window`; 0 after `timeoutMs`.
    static qulonglong WaitForOtherWindow(qint64 pid, qulonglong window, int timeoutMs);
    static QString Title(qulonglong window);
    static QRect Geometry(qulonglong window);

    // Moves and resizes the window, which the program sees as a window manager's change.
    static bool Place(qulonglong window, const QRect& geometry);
    // Takes the window off the screen and puts it back, as a window manager does when it
    // minimizes and restores it.
    static bool Unmap(qulonglong window);
    static bool Map(qulonglong window);
    // Gives the window the keyboard focus: without a window manager nobody else does.
    static bool Focus(qulonglong window);
    // A left click at a point of the screen, the pointer moved there first.
    static bool Click(QPoint point);
    // Key names as xdotool knows them ("Return", "Escape", "ctrl+a").
    static bool Key(const QString& keys);
    static bool Type(const QString& text);

    // The whole screen, also saved as `file` (PNG).
    static QImage Screenshot(const QString& file);

    // Asks the window to close (WM_DELETE_WINDOW), as the close button of a window manager does.
    static bool Close(qulonglong window);

    // The server's screen saver comes on after `seconds` without input, as `xset s` sets it.
    static bool SetScreenSaverTimeout(int seconds);
    // Whether the server's screen saver is on now (MIT-SCREEN-SAVER).
    static bool ScreenSaverIsOn();
};

} // namespace TestSupport
