#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

// A window manager of a shop's Debian desktop on the test's X display (DISPLAY), started by the
// test and stopped with this object, and the windows minimized and restored through it as a user,
// a panel or another program does. Each one orders what a restore tells the program differently.
class WindowManager {
public:
    // "xfwm4" (Xfce), "metacity" (the GNOME family's) and "openbox".
    static QStringList Names();

    // Starts it and waits until it frames the windows shown on the display.
    explicit WindowManager(const QString& name);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it runs and has announced itself on the root window, as desktop programs find it.
    bool IsRunning() const;

    // Asks it to minimize the window (xdotool windowminimize).
    static bool Minimize(qulonglong window);
    // Asks it to bring the window back, "wmctrl" (wmctrl -i -a, as a panel does) or "xdotool"
    // (xdotool windowactivate).
    static bool Restore(qulonglong window, const QString& how);
    // The window's state as the window manager has set it (WM_STATE): "Normal", "Iconic",
    // "Withdrawn", or empty while it has set none.
    static QString State(qulonglong window);

private:
    bool Announced() const;
    bool ManagesWindows() const;

    const QString name;
    QProcess process;
    bool running = false;
};

} // namespace TestSupport
