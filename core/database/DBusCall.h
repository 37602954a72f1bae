#pragma once

#include <QDBusMessage>

#include <functional>

class QObject;

namespace Core::DataBase {

// A call on the session bus whose answer comes later, from the event loop: the credential store's
// services are asked so, since a service may hold its answer while its dialog is up.
class DBusCall {
public:
    DBusCall() = delete;

    // `answered` gets the reply, an error or a time-out after `timeoutMs` among them; not at all
    // once `context`, when given, is gone.
    static void Async(const QDBusMessage& call, int timeoutMs, QObject* context,
                      std::function<void(const QDBusMessage&)> answered);
};

} // namespace Core::DataBase
