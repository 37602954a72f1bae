#include "support/WindowManager.h"

#include <QProcessEnvironment>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace TestSupport {

namespace {

bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return ok;
}

// Without a compositor and without a session manager, neither of which the test's display has.
QStringList Arguments(const QString& name)
{
    if (name == "xfwm4")
        return {"--compositor=off"};
    if (name == "metacity")
        return {"--replace", "--sm-disable"};
    return {"--sm-disable"};
}

} // namespace

QStringList WindowManager::Names()
{
    return {"xfwm4", "metacity", "openbox"};
}

WindowManager::WindowManager(const QString& name) : name(name)
{
    // Nor does it start the accessibility bus on the test's session bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NO_AT_BRIDGE", "1");
    process.setProcessEnvironment(environment);
    // Beside the test's other files, which a failed test keeps.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile("window-manager.log", QIODevice::Append);
    process.start(name, Arguments(name));
    running = process.waitForStarted(10000)
        && QTest::qWaitFor([this] { return process.state() != QProcess::Running || Announced(); }, 20000)
        && process.state() == QProcess::Running && ManagesWindows();
}

WindowManager::~WindowManager()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

bool WindowManager::IsRunning() const
{
    return running && process.state() == QProcess::Running;
}

// wmctrl finds it the way pagers and panels do: by the check window it names on the root window,
// which goes with the window manager that made it.
bool WindowManager::Announced() const
{
    QString output;
    return Run("wmctrl", {"-m"}, &output) && output.section('\n', 0, 0).contains(name, Qt::CaseInsensitive);
}

// It announces itself before it has read its settings and theme, which takes seconds on a busy
// machine, and openbox passes over a window mapped in that time: a window of its own, mapped again
// until it is framed, proves that it frames the windows shown from now on.
bool WindowManager::ManagesWindows() const
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    bool managed = false;
    for (int map = 0; map < 10 && !managed && process.state() == QProcess::Running; ++map) {
        XUnmapWindow(display, probe);
        XMapWindow(display, probe);
        XFlush(display);
        managed = QTest::qWaitFor([&] { return State(probe) == "Normal"; }, 3000);
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return managed && process.state() == QProcess::Running;
}

bool WindowManager::Minimize(qulonglong window)
{
    return Run("xdotool", {"windowminimize", QString::number(window)});
}

bool WindowManager::Restore(qulonglong window, const QString& how)
{
    if (how == "wmctrl")
        return Run("wmctrl", {"-i", "-a", QString::number(window)});
    return Run("xdotool", {"windowactivate", QString::number(window)});
}

QString WindowManager::State(qulonglong window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return QString();
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    QString state;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &items, &left, &data)
            == Success
        && data && format == 32 && items >= 1) {
        switch (reinterpret_cast<long*>(data)[0]) {
        case NormalState:
            state = "Normal";
            break;
        case IconicState:
            state = "Iconic";
            break;
        case WithdrawnState:
            state = "Withdrawn";
            break;
        }
    }
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return state;
}

} // namespace TestSupport
