/*
 * Asks the KDE wallet daemon over the session bus which wallet it names as the network wallet and
 * whether that wallet is open, and connects receivers to its signals. The blocking and the
 * asynchronous queries build the same messages and read the replies the same way. InUse,
 * AskWhetherOpen and ConnectChanges first check the desktop and the bus connection; IsOpen and the
 * signal functions go straight to the bus. No state is kept between calls.
 */
#include "core/database/KWallet.h"

#include "core/database/DBusCall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace Core::DataBase {

namespace {

const char kPath[] = "/modules/kwalletd5";
const char kInterface[] = "org.kde.KWallet";
// The daemon answers these at once, also while one of its dialogs is open; a daemon started on
// demand takes a moment more.
const int kAnswerMs = 2000;

// What the keychain library goes by: the session of Plasma 5 says so in both variables.
bool Plasma5()
{
    // An unset variable reads as empty, so it counts as another desktop.
    return qgetenv("XDG_CURRENT_DESKTOP") == "KDE" && qgetenv("KDE_SESSION_VERSION") == "5";
}

// An error reply, a timeout among them, gives none; an empty name in a proper reply is still an
// answer.
std::optional<QString> Answer(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().at(0).toString();
}

QDBusMessage IsOpenCall(const QString& wallet)
{
    QDBusMessage call = KWallet::MethodCall("isOpen");
    call << wallet;
    return call;
}

} // namespace

const char KWallet::kService[] = "org.kde.kwalletd5";

QDBusMessage KWallet::MethodCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

std::optional<QString> KWallet::InUse()
{
    if (!Plasma5() || !QDBusConnection::sessionBus().isConnected())
        return std::nullopt;
    // QDBus::Block runs no event loop while it waits, so no other code of this thread runs in
    // between.
    return Answer(QDBusConnection::sessionBus().call(MethodCall("networkWallet"), QDBus::Block, kAnswerMs));
}

bool KWallet::IsOpen(const QString& wallet)
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(IsOpenCall(wallet), QDBus::Block, kAnswerMs);
    // Without arguments value(0) is an invalid QVariant, which reads as false: a failed call
    // counts as closed.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

void KWallet::AskWhetherOpen(std::function<void(bool inUse, bool open)> answered)
{
    if (!Plasma5() || !QDBusConnection::sessionBus().isConnected()) {
        answered(false, false);
        return;
    }
    // The second question needs the wallet name from the first reply, hence the nesting. Each
    // lambda holds its own copy of `answered`, as this function returns before the replies come.
    DBusCall::Async(MethodCall("networkWallet"), kAnswerMs, nullptr, [answered](const QDBusMessage& named) {
        const std::optional<QString> wallet = Answer(named);
        if (!wallet) {
            answered(false, false);
            return;
        }
        DBusCall::Async(IsOpenCall(*wallet), kAnswerMs, nullptr, [answered](const QDBusMessage& open) {
            // The daemon has already named a wallet, so a failure here reports (true, false), not
            // (false, false).
            answered(true, open.type() == QDBusMessage::ReplyMessage && open.arguments().value(0).toBool());
        });
    });
}

void KWallet::ConnectChanges(QObject* receiver, const char* slot)
{
    if (!Plasma5() || !QDBusConnection::sessionBus().isConnected())
        return;
    ConnectSignal("walletOpened", receiver, slot);
    // The receiver is the watcher's parent and deletes it with itself.
    auto* watcher = new QDBusServiceWatcher(kService, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForRegistration, receiver);
    // The string form of connect takes `slot` as SLOT() makes it; its parameters must be none or
    // one QString to fit this signal.
    QObject::connect(watcher, SIGNAL(serviceRegistered(QString)), receiver, slot);
}

bool KWallet::ConnectSignal(const QString& signal, QObject* receiver, const char* slot)
{
    return QDBusConnection::sessionBus().connect(kService, kPath, kInterface, signal, receiver, slot);
}

// Ends only a connection made with the same signal, receiver and slot.
bool KWallet::DisconnectSignal(const QString& signal, QObject* receiver, const char* slot)
{
    return QDBusConnection::sessionBus().disconnect(kService, kPath, kInterface, signal, receiver, slot);
}

} // namespace Core::DataBase
