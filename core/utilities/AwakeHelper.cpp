#include "core/utilities/AwakeHelper.h"

#include "core/utilities/Logger.h"
#include "core/utilities/OutageLatch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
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
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// A hold of the session's screen saver: the cookie and the unique bus name of the service's
// connection that gave it.
struct Cookie {
    uint value = 0;
    QString owner;
};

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
            if (screenSaverOutage.Down())
                Logger::Log("Хранитель экрана сеанса не отложен: нет шины D-Bus сеанса");
            return;
        }
        WatchScreenSaver(bus);
        // Sent without asking first whether the name is owned: the bus starts a service that it can
        // start on demand, and answers at once that an absent one is unknown.
        QDBusMessage inhibit = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, "Inhibit");
        inhibit << kProgram << kReason;
        screenSaverAsked = true;
        const int ownerChangesAtAsk = ownerChanges;
        Watch(bus.asyncCall(inhibit), [this, ownerChangesAtAsk](QDBusPendingCallWatcher& answer) {
            screenSaverAsked = false;
            const QDBusPendingReply<uint> reply = answer;
            // The name changed hands while the call was on its way: the new owner is asked again,
            // unless it is the one that answered.
            const bool ownerChanged = ownerChanges != ownerChangesAtAsk;
            if (reply.isError()) {
                if (ownerChanged && held && !screenSaverOwner.isEmpty())
                    TakeScreenSaver();
                else if (screenSaverOutage.Down())
                    Logger::Log("Хранитель экрана сеанса не отложен: "
                                + (reply.error().type() == QDBusError::ServiceUnknown
                                       ? "на шине сеанса нет службы " + kScreenSaver.toStdString()
                                       : Described(reply.error())));
                return;
            }
            const Cookie answered{reply.value(), reply.reply().service()};
            if (held && !cookie && (!ownerChanged || answered.owner == screenSaverOwner)) {
                cookie = answered;
                return;
            }
            UnInhibit(answered);
            if (held && !cookie && !screenSaverOwner.isEmpty())
                TakeScreenSaver();
        });
    }

    // The desktop's service may register after the player (a start at login), and a service that
    // starts again has forgotten every hold: each new owner of the name is asked while the hold is
    // wanted.
    void WatchScreenSaver(const QDBusConnection& bus)
    {
        if (screenSaverWatcher)
            return;
        screenSaverWatcher = new QDBusServiceWatcher(kScreenSaver, bus, QDBusServiceWatcher::WatchForOwnerChange,
                                                     QCoreApplication::instance());
        QObject::connect(screenSaverWatcher, &QDBusServiceWatcher::serviceOwnerChanged,
                         [this](const QString&, const QString&, const QString& newOwner) {
                             ++ownerChanges;
                             screenSaverOwner = newOwner;
                             // The cookie is the old owner's: the new one would give back a hold
                             // of somebody else's under it. An old owner that runs on, the name
                             // taken over from it, would keep the hold for good.
                             if (cookie && cookie->owner != newOwner) {
                                 UnInhibit(*cookie);
                                 cookie.reset();
                             }
                             if (held && !newOwner.isEmpty())
                                 TakeScreenSaver();
                         });
    }

    // Given back to the connection that gave the cookie, never to a later owner of the name.
    static void UnInhibit(const Cookie& given)
    {
        QDBusMessage unInhibit = QDBusMessage::createMethodCall(given.owner, kScreenSaverPath, kScreenSaver, "UnInhibit");
        unInhibit << given.value;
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
            if (xOutage.Down())
                Logger::Log("Хранитель экрана X-сервера не отложен: нет X-дисплея");
            return nullptr;
        }
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XScreenSaverQueryExtension(display, &event, &error) || !XScreenSaverQueryVersion(display, &major, &minor)
            || major < 1 || (major == 1 && minor < 1)) {
            if (xOutage.Down())
                Logger::Log("Хранитель экрана X-сервера не отложен: у X-сервера нет расширения "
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
            if (sleepOutage.Down())
                Logger::Log("Сон системы не запрещён: нет системной шины D-Bus");
            return;
        }
        QDBusMessage inhibit = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                              "org.freedesktop.login1.Manager", "Inhibit");
        inhibit << QStringLiteral("idle:sleep") << kProgram << kReason << QStringLiteral("block");
        sleepLockAsked = true;
        Watch(bus.asyncCall(inhibit), [this](QDBusPendingCallWatcher& answer) {
            sleepLockAsked = false;
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = answer;
            if (reply.isError()) {
                if (sleepOutage.Down())
                    Logger::Log("Сон системы не запрещён: logind ответил " + Described(reply.error()));
            } else if (held && !sleepLock.isValid()) {
                sleepLock = reply.value();
            }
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

    bool kept = false;
    bool held = false;
    bool releaseQueued = false;
    bool quitWatched = false;

    std::optional<Cookie> cookie;
    bool screenSaverAsked = false;
    OutageLatch screenSaverOutage;
    QDBusServiceWatcher* screenSaverWatcher = nullptr;
    QString screenSaverOwner;
    int ownerChanges = 0;

    bool displayOpened = false;
    Display* display = nullptr;
    OutageLatch xOutage;

    QDBusUnixFileDescriptor sleepLock;
    bool sleepLockAsked = false;
    OutageLatch sleepOutage;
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
