/*
 * Sends a session-bus call without blocking and hands its reply to a callback through a
 * pending-call watcher.
 */
#include "core/database/DBusCall.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>

namespace Core::DataBase {

void DBusCall::Async(const QDBusMessage& call, int timeoutMs, QObject* context,
                     std::function<void(const QDBusMessage&)> answered)
{
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, timeoutMs), context);
    // Without a context the watcher is its own receiver; with one, it is the context's child and
    // goes with it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context ? context : watcher,
                     [answered](QDBusPendingCallWatcher* finished) {
                         // Deferred, because the watcher is still emitting this signal and its
                         // reply is read next.
                         finished->deleteLater();
                         answered(finished->reply());
                     });
}

} // namespace Core::DataBase
