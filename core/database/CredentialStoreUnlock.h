#pragma once

#include <QDBusServiceWatcher>
#include <QObject>

class QDBusMessage;
class QDBusVariant;

namespace Core::DataBase {

// Asks the desktop to unlock the credential store: the desktop puts up its own dialog, which a
// person answers or cancels. Nothing waits for the dialog; its outcome is only logged, and an
// unlock reaches the player as the store's own change signal (CredentialStore::ConnectChanges).
// One request at a time. On a desktop whose entries live in KWallet, the request opens the wallet.
class CredentialStoreUnlock : public QObject {
    Q_OBJECT

public:
    // Returns at once. Nothing when a request of this program is still open; an unlocked store
    // answers without a dialog.
    static void Ask();

private slots:
    void PromptCompleted(bool dismissed, const QDBusVariant& result);
    void WalletOpened(int transaction, int handle);

private:
    CredentialStoreUnlock();
    static CredentialStoreUnlock& Instance();
    void Unlocking(const QDBusMessage& reply);
    void ShowPrompt(const QString& prompt);
    void OpenWallet(const QString& wallet);
    void Ended();

    QDBusServiceWatcher serviceGone;
    bool pending = false;
    QString promptPath;
    // The wallet daemon's number of the request, while it is open.
    int walletTransaction = -1;
};

} // namespace Core::DataBase
