/*
 * Asks the desktop to open the place that holds the credentials and follows that one request to
 * its end. Ask marks the request pending and takes one of two paths: OpenWallet when KWallet is in
 * use, otherwise the Secret Service's Unlock, whose reply goes through Unlocking to ShowPrompt if
 * a prompt is needed. Replies come from the event loop, and the outcome arrives as a D-Bus signal
 * in PromptCompleted or WalletOpened. Both paths, and their failures, finish in Ended, which
 * clears the shared state so that the next Ask can start.
 */
#include "core/database/CredentialStoreUnlock.h"

#include "core/database/DBusCall.h"
#include "core/database/KWallet.h"
#include "core/utilities/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QCoreApplication>

#include <functional>

namespace Core::DataBase {

namespace {

const char kSecretService[] = "org.freedesktop.secrets";
const char kSecretServicePath[] = "/org/freedesktop/secrets";
const char kPromptInterface[] = "org.freedesktop.Secret.Prompt";
// The collection where the entries go.
const char kDefaultCollectionPath[] = "/org/freedesktop/secrets/aliases/default";
// Both calls are answered at once; the dialog's outcome comes later as a signal.
const int kAnswerMs = 5000;

using Core::Utilities::Logger;

void CallService(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments,
                 QObject* context, std::function<void(const QDBusMessage&)> answered)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kSecretService, path, interface, method);
    call.setArguments(arguments);
    DBusCall::Async(call, kAnswerMs, context, std::move(answered));
}

// Logs the error as well as testing for it, so a caller only has to end the request. A time-out
// counts as an error.
bool Failed(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return false;
    Logger::Log("Не удалось попросить систему разблокировать хранилище паролей: " + reply.errorMessage().toStdString());
    return true;
}

} // namespace

CredentialStoreUnlock& CredentialStoreUnlock::Instance()
{
    static CredentialStoreUnlock instance;
    return instance;
}

// A service that ends while its dialog is up never tells how it ended: the request is over.
CredentialStoreUnlock::CredentialStoreUnlock()
    : serviceGone(kSecretService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration)
{
    // The one watcher covers both services, so the loss of either ends a pending request.
    serviceGone.addWatchedService(KWallet::kService);
    connect(&serviceGone, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (pending)
            Ended();
    });
}

void CredentialStoreUnlock::Ask()
{
    CredentialStoreUnlock& unlock = Instance();
    if (unlock.pending || !QDBusConnection::sessionBus().isConnected())
        return;
    // Set before any call goes out, so that a second Ask made while the reply is still due returns
    // at the check above.
    unlock.pending = true;
    if (const std::optional<QString> wallet = KWallet::InUse()) {
        unlock.OpenWallet(*wallet);
        return;
    }
    const QList<QDBusObjectPath> collections{QDBusObjectPath(kDefaultCollectionPath)};
    CallService(kSecretServicePath, "org.freedesktop.Secret.Service", "Unlock", {QVariant::fromValue(collections)},
                &unlock, [&unlock](const QDBusMessage& reply) { unlock.Unlocking(reply); });
}

// An unlocked collection comes back without a prompt.
void CredentialStoreUnlock::Unlocking(const QDBusMessage& reply)
{
    if (Failed(reply)) {
        Ended();
        return;
    }
    const QString prompt = reply.arguments().value(1).value<QDBusObjectPath>().path();
    // The path "/" is how the Secret Service says that no prompt is needed. An empty path comes
    // from a reply with fewer than two arguments, where value(1) gives an invalid QVariant.
    if (prompt.isEmpty() || prompt == "/") {
        Ended();
        return;
    }
    ShowPrompt(prompt);
}

// Listens before it asks, so that no answer passes unheard.
void CredentialStoreUnlock::ShowPrompt(const QString& prompt)
{
    // Kept so that Ended can disconnect this same signal and the reply below can tell whether its
    // prompt is still the current one.
    promptPath = prompt;
    QDBusConnection::sessionBus().connect(kSecretService, promptPath, kPromptInterface, "Completed", this,
                                          SLOT(PromptCompleted(bool, QDBusVariant)));
    // No window of ours to stand over: the desktop places the dialog itself.
    CallService(promptPath, kPromptInterface, "Prompt", {QString()}, this, [this, prompt](const QDBusMessage& reply) {
        // The prompt may have completed, or the service gone, before this reply came. Ended has
        // then cleared promptPath, and a late error must not end a newer request.
        if (promptPath != prompt)
            return;
        if (Failed(reply)) {
            Ended();
            return;
        }
        Logger::Log("Плеер попросил систему разблокировать хранилище паролей: на экране окно для пароля");
    });
}

// The daemon answers with the request's number at once and tells its outcome later.
void CredentialStoreUnlock::OpenWallet(const QString& wallet)
{
    KWallet::ConnectSignal("walletAsyncOpened", this, SLOT(WalletOpened(int, int)));
    QDBusMessage call = KWallet::MethodCall("openAsync");
    // The 0 is the parent window's id, for none. It is a qlonglong because the daemon expects a
    // 64-bit integer there, and a plain int would change the call's D-Bus signature.
    call << wallet << qlonglong(0) << QCoreApplication::applicationName() << false;
    DBusCall::Async(call, kAnswerMs, this, [this](const QDBusMessage& reply) {
        if (Failed(reply)) {
            Ended();
            return;
        }
        walletTransaction = reply.arguments().value(0).toInt();
        // A wallet that is switched off answers with no request, and no signal follows.
        if (walletTransaction < 0) {
            Logger::Log("Бумажник KWallet не открыт: он выключен в настройках системы");
            Ended();
            return;
        }
        Logger::Log("Плеер попросил систему открыть бумажник KWallet с паролями");
    });
}

void CredentialStoreUnlock::WalletOpened(int transaction, int handle)
{
    // The daemon sends this signal for other programs' requests too. While request 7 is open, a
    // signal for 6 is dropped here.
    if (transaction != walletTransaction)
        return;
    Logger::Log(handle < 0 ? "Бумажник KWallet не открыт: запрос отклонён или отменён" : "Бумажник KWallet открыт");
    Ended();
}

void CredentialStoreUnlock::PromptCompleted(bool dismissed, const QDBusVariant&)
{
    Logger::Log(dismissed ? "Разблокировка хранилища паролей отменена" : "Хранилище паролей разблокировано");
    Ended();
}

void CredentialStoreUnlock::Ended()
{
    // Empty on the wallet path and when the request ended before a prompt was shown: there is no
    // connection to undo.
    if (!promptPath.isEmpty())
        QDBusConnection::sessionBus().disconnect(kSecretService, promptPath, kPromptInterface, "Completed", this,
                                                 SLOT(PromptCompleted(bool, QDBusVariant)));
    promptPath.clear();
    KWallet::DisconnectSignal("walletAsyncOpened", this, SLOT(WalletOpened(int, int)));
    // An accepted request has a number of 0 or more, so -1 matches none of them.
    walletTransaction = -1;
    pending = false;
}

} // namespace Core::DataBase
