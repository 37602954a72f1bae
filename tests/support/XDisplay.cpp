/*
 * Acts on the test's X server from outside the program under test. Window and input calls each run
 * a short-lived xdotool process, while the pointer query, the close request and the screen saver
 * use an Xlib connection opened and closed within the call. Nothing is kept between calls: callers
 * carry the window ids from one to the next.
 */
#include "support/XDisplay.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace TestSupport {

namespace {

struct Run {
    bool ok = false;
    QString output;
};

// `ok` needs a normal end within ten seconds and exit code 0. The output is filled in either way,
// since Windows, Title and Geometry look at the output alone.
Run Xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    Run run;
    run.ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// The pointer's place on the root window. It is (-1, -1) when the display does not open or the
// pointer is on another screen, which sends Click down its path with a move.
QPoint PointerAt()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return QPoint(-1, -1);
    Window root = 0;
    Window child = 0;
    int x = -1;
    int y = -1;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons))
        x = y = -1;
    XCloseDisplay(display);
    return QPoint(x, y);
}

} // namespace

// xdotool prints one window id per line. A process without a visible window gives an empty list,
// which the two waiting functions take as "not yet".
QList<qulonglong> XDisplay::Windows(qint64 pid)
{
    QList<qulonglong> windows;
    for (const QString& line :
         Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)}).output.split('\n', Qt::SkipEmptyParts))
        windows << line.toULongLong();
    return windows;
}

// Each poll searches again and asks every window for its title, because a title may be set after
// the window appears. qWaitFor runs the event loop between polls. When two windows match, the
// later one in the list is returned.
qulonglong XDisplay::WaitForWindow(qint64 pid, const QString& title, int timeoutMs)
{
    qulonglong found = 0;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (qulonglong window : Windows(pid)) {
                if (Title(window) == title)
                    found = window;
            }
            return found != 0;
        },
        timeoutMs);
    return shown ? found : 0;
}

qulonglong XDisplay::WaitForOtherWindow(qint64 pid, qulonglong window, int timeoutMs)
{
    qulonglong found = 0;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (qulonglong other : Windows(pid)) {
                if (other != window)
                    found = other;
            }
            return found != 0;
        },
        timeoutMs);
    return shown ? found : 0;
}

QString XDisplay::Title(qulonglong window)
{
    return Xdotool({"getwindowname", QString::number(window)}).output.trimmed();
}

QRect XDisplay::Geometry(qulonglong window)
{
    const QString output = Xdotool({"getwindowgeometry", "--shell", QString::number(window)}).output;
    // `--shell` prints lines such as "WIDTH=320". The name must stand at the start of a line, and
    // the second group holds the number with its sign, so "X=-5" gives -5. A line that is not
    // there gives 0, hence an empty rectangle for a window that is gone.
    const auto value = [&](const QString& name) {
        return QRegularExpression("(^|\\n)" + name + "=(-?\\d+)").match(output).captured(2).toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

bool XDisplay::Place(qulonglong window, const QRect& geometry)
{
    const QString id = QString::number(window);
    return Xdotool({"windowmove", "--sync", id, QString::number(geometry.x()), QString::number(geometry.y())}).ok
        && Xdotool({"windowsize", "--sync", id, QString::number(geometry.width()), QString::number(geometry.height())})
               .ok;
}

bool XDisplay::Unmap(qulonglong window)
{
    return Xdotool({"windowunmap", "--sync", QString::number(window)}).ok;
}

bool XDisplay::Map(qulonglong window)
{
    return Xdotool({"windowmap", "--sync", QString::number(window)}).ok;
}

bool XDisplay::Focus(qulonglong window)
{
    return Xdotool({"windowfocus", "--sync", QString::number(window)}).ok;
}

bool XDisplay::Click(QPoint point)
{
    // xdotool's synchronous move waits for the pointer to move: where it is already, for ever.
    if (PointerAt() == point)
        return Xdotool({"click", "1"}).ok;
    return Xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click", "1"}).ok;
}

bool XDisplay::Key(const QString& keys)
{
    return Xdotool({"key", keys}).ok;
}

bool XDisplay::Type(const QString& text)
{
    return Xdotool({"type", "--delay", "40", text}).ok;
}

QImage XDisplay::Screenshot(const QString& file)
{
    QProcess import;
    import.start(QStringLiteral("import"), {"-window", "root", "png:" + file});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return QImage();
    return QImage(file);
}

bool XDisplay::Close(qulonglong window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // With no event mask the server delivers the message to the client that created the window.
    // True says only that it was sent; the program decides whether to close.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    // Closing the connection also flushes the request that is still buffered.
    XCloseDisplay(display);
    return sent;
}

bool XDisplay::SetScreenSaverTimeout(int seconds)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetScreenSaver(display, seconds, seconds, DefaultBlanking, DefaultExposures);
    XCloseDisplay(display);
    return true;
}

bool XDisplay::ScreenSaverIsOn()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    // The query also fails, and the answer is false, on a server without the extension.
    const bool on = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
    XFree(info);
    XCloseDisplay(display);
    return on;
}

} // namespace TestSupport
