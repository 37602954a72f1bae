#pragma once

#include <QString>

#include <functional>
#include <optional>

class QDBusMessage;
class QObject;

namespace Core::DataBase {

// KDE's wallet daemon. The keychain library keeps the credential store's entries in its network
// wallet on a Plasma 5 desktop whose daemon answers, and in the Secret Service everywhere else.
// Nothing here opens the wallet, which may put up the daemon's dialog.
class KWallet {
public:
    KWallet() = delete;

    static const char kService[];

    // The wallet that keeps the entries on this desktop; none when the Secret Service keeps them.
    // Waits for the daemon's answer, which no dialog holds, two seconds at most.
    static std::optional<QString> InUse();
    static bool IsOpen(const QString& wallet);
    // Both questions without waiting: `answered(inUse, open)`, at once when this is no Plasma 5
    // desktop, else from the event loop.
    static void AskWhetherOpen(std::function<void(bool inUse, bool open)> answered);
    // Calls `slot` of `receiver` when a wallet opens and when the daemon comes up. Nothing on
    // another desktop.
    static void ConnectChanges(QObject* receiver, const char* slot);
    // The daemon's method and its signal, for the request that opens the wallet.
    static QDBusMessage MethodCall(const QString& method);
    static bool ConnectSignal(const QString& signal, QObject* receiver, const char* slot);
    static bool DisconnectSignal(const QString& signal, QObject* receiver, const char* slot);
};

} // namespace Core::DataBase
