#include "ScreenSaverStandIn.h"

namespace {

const char kService[] = "org.freedesktop.ScreenSaver";
const char kPath[] = "/org/freedesktop/ScreenSaver";

int NextNumber()
{
    static int made = 0;
    return ++made;
}

} // namespace

// Each stand-in's cookies are its own, so that a cookie given to one and handed to another shows.
ScreenSaverStandIn::ScreenSaverStandIn()
    : number(NextNumber())
    , bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString("screen-saver-stand-in-%1").arg(number)))
    , lastCookie(uint(100 * number))
{
}

// The name is given up before the connection ends, so that a stand-in made next can take it at once.
ScreenSaverStandIn::~ScreenSaverStandIn()
{
    Unregister();
    QDBusConnection::disconnectFromBus(bus.name());
}

bool ScreenSaverStandIn::Register()
{
    return Own(QDBusConnectionInterface::QueueService);
}

bool ScreenSaverStandIn::TakeOver()
{
    return Own(QDBusConnectionInterface::ReplaceExistingService);
}

bool ScreenSaverStandIn::Own(QDBusConnectionInterface::ServiceQueueOptions queue)
{
    return bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
        && bus.interface()->registerService(kService, queue, QDBusConnectionInterface::AllowReplacement).value()
        == QDBusConnectionInterface::ServiceRegistered;
}

void ScreenSaverStandIn::Unregister()
{
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
}

std::vector<ScreenSaverStandIn::Call> ScreenSaverStandIn::CallsFrom(qint64 pid, const QString& method) const
{
    std::vector<Call> found;
    for (const Call& call : calls) {
        if (call.pid == pid && call.method == method)
            found.push_back(call);
    }
    return found;
}

void ScreenSaverStandIn::Clear()
{
    calls.clear();
}

uint ScreenSaverStandIn::Inhibit(const QString& application, const QString& reason)
{
    Record("Inhibit", ++lastCookie, application, reason);
    return lastCookie;
}

void ScreenSaverStandIn::UnInhibit(uint cookie)
{
    Record("UnInhibit", cookie);
}

void ScreenSaverStandIn::Record(const QString& method, uint cookie, const QString& application, const QString& reason)
{
    // A program that gives its hold back as it ends may be gone from the bus by now.
    const QString sender = message().service();
    if (!senderPids.contains(sender))
        senderPids[sender] = bus.interface()->servicePid(sender).value();
    calls.push_back({method, senderPids[sender], cookie, application, reason});
}
