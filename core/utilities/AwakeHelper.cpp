#include "core/utilities/AwakeHelper.h"

#include "core/utilities/Logger.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace Core::Utilities {

namespace {

const QString kProgram = QStringLiteral("ЛИРАНО");
const QString kReason = QStringLiteral("ЛИРАНО: воспроизведение музыки");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
// The bus answers a look-up of a name in well under a millisecond; a bus that takes longer is
// not waited for.
const int kLookUpLimitMs = 25;

// The holds of this process. Every answer of a bus comes through the event loop; a hold that
// arrives when it is no longer wanted is given back at once.
class AwakeHolds {
public:
    void Keep(bool keep)
    {
        kept = keep;
        if (keep) {
            if (!held)
                Take();
            return;
        }
        // A restart stops and starts again at once: the release waits for the event loop, so
        // that the hold goes on through it.
        if (!held || releaseQueued)
            return;
        releaseQueued = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            releaseQueued = false;
            if (!kept)
                Release();
        });
    }

private:
    void Take()
    {
        held = true;
        if (!quitWatched) {
            quitWatched = true;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [this] {
                kept = false;
                Release();
            });
        }
        TakeScreenSaver();
        SuspendXScreenSaver(true);
        TakeSleepLock();
    }

    void Release()
    {
        if (!held)
            return;
        held = false;
        if (cookie) {
            UnInhibit(*cookie);
            cookie.reset();
        }
        SuspendXScreenSaver(false);
        sleepLock = QDBusUnixFileDescriptor();
    }

    void TakeScreenSaver()
    {
        if (cookie || screenSaverAsked)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            ReportOnce(screenSaverReported, "Хранитель экрана сеанса не отложен: нет шины D-Bus сеанса");
            return;
        }
        // An absent service is told at once, beside the start that needed it in the log, rather
        // than by an error answer some time later.
        QDBusMessage lookUp = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                             "org.freedesktop.DBus", "NameHasOwner");
        lookUp << kScreenSaver;
        const QDBusMessage owner = bus.call(lookUp, QDBus::Block, kLookUpLimitMs);
        if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().value(0).toBool()) {
            ReportOnce(screenSaverReported, "Хранитель экрана сеанса не отложен: на шине сеанса нет службы "
                                            + kScreenSaver.toStdString());
            return;
        }
        QDBusMessage inhibit = QDBusMessage::createMethodCall(kScreenSaver, "/org/freedesktop/ScreenSaver",
                                                              kScreenSaver, "Inhibit");
        inhibit << kProgram << kReason;
        screenSaverAsked = true;
        Watch(bus.asyncCall(inhibit), [this](QDBusPendingCallWatcher& answer) {
            screenSaverAsked = false;
            const QDBusPendingReply<uint> reply = answer;
            if (reply.isError()) {
                ReportOnce(screenSaverReported, "Хранитель экрана сеанса не отложен: " + Described(reply.error()));
                return;
            }
            if (held && !cookie)
                cookie = reply.value();
            else
                UnInhibit(reply.value());
        });
    }

    static void UnInhibit(uint heldCookie)
    {
        QDBusMessage unInhibit = QDBusMessage::createMethodCall(kScreenSaver, "/org/freedesktop/ScreenSaver",
                                                                kScreenSaver, "UnInhibit");
        unInhibit << heldCookie;
        QDBusConnection::sessionBus().asyncCall(unInhibit);
    }

    // The server gives the suspension back by itself when this process's connection ends. A
    // suspension leaves a screen that has gone blank already blank: playback wakes it, as input does.
    void SuspendXScreenSaver(bool suspend)
    {
        if (!XScreenSaverDisplay())
            return;
        if (suspend)
            XResetScreenSaver(display);
        XScreenSaverSuspend(display, suspend);
        XFlush(display);
    }

    Display* XScreenSaverDisplay()
    {
        if (displayOpened)
            return display;
        displayOpened = true;
        display = XOpenDisplay(nullptr);
        if (!display) {
            ReportOnce(xReported, "Хранитель экрана X-сервера не отложен: нет X-дисплея");
            return nullptr;
        }
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XScreenSaverQueryExtension(display, &event, &error) || !XScreenSaverQueryVersion(display, &major, &minor)
            || major < 1 || (major == 1 && minor < 1)) {
            ReportOnce(xReported, "Хранитель экрана X-сервера не отложен: у X-сервера нет расширения "
                                  "MIT-SCREEN-SAVER 1.1");
            XCloseDisplay(display);
            display = nullptr;
        }
        return display;
    }

    // logind keeps the lock while the descriptor is open; a process that ends closes it.
    void TakeSleepLock()
    {
        if (sleepLock.isValid() || sleepLockAsked)
            return;
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            ReportOnce(sleepReported, "Сон системы не запрещён: нет системной шины D-Bus");
            return;
        }
        QDBusMessage inhibit = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                              "org.freedesktop.login1.Manager", "Inhibit");
        inhibit << QStringLiteral("idle:sleep") << kProgram << kReason << QStringLiteral("block");
        sleepLockAsked = true;
        Watch(bus.asyncCall(inhibit), [this](QDBusPendingCallWatcher& answer) {
            sleepLockAsked = false;
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = answer;
            if (reply.isError())
                ReportOnce(sleepReported, "Сон системы не запрещён: logind ответил " + Described(reply.error()));
            else if (held && !sleepLock.isValid())
                sleepLock = reply.value();
        });
    }

    template <typename Answered>
    static void Watch(const QDBusPendingCall& call, Answered answered)
    {
        auto* watcher = new QDBusPendingCallWatcher(call, QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [answered](QDBusPendingCallWatcher* answer) {
            answered(*answer);
            answer->deleteLater();
        });
    }

    static std::string Described(const QDBusError& error)
    {
        return (error.name() + ": " + error.message()).toStdString();
    }

    static void ReportOnce(bool& reported, const std::string& text)
    {
        if (reported)
            return;
        reported = true;
        Logger::Log(text);
    }

    bool kept = false;
    bool held = false;
    bool releaseQueued = false;
    bool quitWatched = false;

    std::optional<uint> cookie;
    bool screenSaverAsked = false;
    bool screenSaverReported = false;

    bool displayOpened = false;
    Display* display = nullptr;
    bool xReported = false;

    QDBusUnixFileDescriptor sleepLock;
    bool sleepLockAsked = false;
    bool sleepReported = false;
};

} // namespace

void AwakeHelper::KeepAwake(bool keep)
{
#ifdef Q_OS_LINUX
    KeepAwakeLinux(keep);
#else
    Q_UNUSED(keep)
#endif
}

void AwakeHelper::KeepAwakeWindows(bool)
{
}

void AwakeHelper::KeepAwakeMacOS(bool)
{
}

void AwakeHelper::KeepAwakeLinux(bool keep)
{
    // Never destroyed: an answer of a bus may come while the program ends.
    static auto* holds = new AwakeHolds();
    holds->Keep(keep);
}

} // namespace Core::Utilities
