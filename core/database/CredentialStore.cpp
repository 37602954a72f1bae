#include "core/database/CredentialStore.h"

#include "core/database/DBusCall.h"
#include "core/database/KWallet.h"
#include "core/utilities/Logger.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <qt5keychain/keychain.h>

#include <memory>

namespace {

// The Secret Service's secret: session, parameters, value, content type.
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Secret)

namespace Core::DataBase {

namespace {

using ReadResult = CredentialStore::ReadResult;
using Answer = std::function<void(ReadResult, std::string)>;
using Attributes = QMap<QString, QString>;

const char kSecretService[] = "org.freedesktop.secrets";
const char kSecretServicePath[] = "/org/freedesktop/secrets";
const char kSecretServiceInterface[] = "org.freedesktop.Secret.Service";
const char kDefaultCollectionPath[] = "/org/freedesktop/secrets/aliases/default";
// The service answers a property at once, also while one of its dialogs is open.
const int kPropertyTimeoutMs = 2000;
// A read not answered by then counts as failed, and the store is asked again later: the service
// may sit on a request while its unlock dialog waits for a person.
const int kAnswerMs = 3000;

QString ServiceName()
{
    return "lirano_player:" + QCoreApplication::applicationDirPath();
}

QString EntryKey(CredentialStore::Entry entry, CredentialStore::Slot slot)
{
    const QString key = entry == CredentialStore::Entry::Password ? "password" : "token";
    return slot == CredentialStore::Slot::First ? key : key + "-2";
}

void Prepare(QKeychain::Job& job, CredentialStore::Entry entry, CredentialStore::Slot slot)
{
    // The fallback would write the secret in clear text into a settings file.
    job.setInsecureFallback(false);
    job.setKey(EntryKey(entry, slot));
}

// The jobs answer through the event loop; wait for the answer here.
void RunAndWait(QKeychain::Job& job, CredentialStore::Entry entry, CredentialStore::Slot slot)
{
    job.setAutoDelete(false);
    Prepare(job, entry, slot);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec();
}

// `answer` runs once: with the first result given, or with Failed once kAnswerMs have passed.
Answer AnsweredInTime(Answer answer)
{
    const auto pending = std::make_shared<Answer>(std::move(answer));
    const Answer once = [pending](ReadResult result, std::string secret) {
        if (!*pending)
            return;
        const Answer answering = std::move(*pending);
        *pending = nullptr;
        answering(result, std::move(secret));
    };
    QTimer::singleShot(kAnswerMs, [once] { once(ReadResult::Failed, std::string()); });
    return once;
}

// `answered` gets the reply, an error among them.
void CallService(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments,
                 std::function<void(const QDBusMessage&)> answered)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kSecretService, path, interface, method);
    call.setArguments(arguments);
    DBusCall::Async(call, kAnswerMs, nullptr, std::move(answered));
}

bool IsError(const QDBusMessage& reply)
{
    return reply.type() != QDBusMessage::ReplyMessage;
}

// The item's own call never prompts: an item locked again since the search is refused, and that
// read counts as failed. The session ends with the read.
void ReadInSession(const QDBusObjectPath& item, const QDBusObjectPath& session, const Answer& answer)
{
    CallService(item.path(), "org.freedesktop.Secret.Item", "GetSecret", {QVariant::fromValue(session)},
                [session, answer](const QDBusMessage& read) {
                    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
                        kSecretService, session.path(), "org.freedesktop.Secret.Session", "Close"));
                    if (IsError(read))
                        answer(ReadResult::Failed, std::string());
                    else
                        answer(ReadResult::Found, qdbus_cast<Secret>(read.arguments().value(0)).value.toStdString());
                });
}

// The secret of an item that the search found unlocked. The session carries it unencrypted over
// the session bus, which only this user's programs reach.
void ReadUnlockedItem(const QDBusObjectPath& item, const Answer& answer)
{
    CallService(kSecretServicePath, kSecretServiceInterface, "OpenSession",
                {"plain", QVariant::fromValue(QDBusVariant(QString()))}, [item, answer](const QDBusMessage& opened) {
                    if (IsError(opened))
                        answer(ReadResult::Failed, std::string());
                    else
                        ReadInSession(item, opened.arguments().value(1).value<QDBusObjectPath>(), answer);
                });
}

// The secret service lists no such item: nothing is stored, unless the keychain library keeps
// its entries elsewhere on this desktop.
void ReadThroughKeychain(CredentialStore::Entry entry, CredentialStore::Slot slot, const Answer& answer)
{
    // Deletes itself once it has answered.
    auto* job = new QKeychain::ReadPasswordJob(ServiceName());
    Prepare(*job, entry, slot);
    QObject::connect(job, &QKeychain::Job::finished, [job, answer] {
        const ReadResult result = job->error() == QKeychain::NoError ? ReadResult::Found
            : job->error() == QKeychain::EntryNotFound              ? ReadResult::NotFound
                                                                     : ReadResult::Failed;
        // From the event loop: the job finishes inside the secret library's own callback, where
        // a write that waits for the service never gets its answer.
        QTimer::singleShot(0, [answer, result, secret = job->textData().toStdString()] { answer(result, secret); });
    });
    job->start();
}

} // namespace

bool CredentialStore::Write(Entry entry, const std::string& secret, Slot slot)
{
    QKeychain::WritePasswordJob job(ServiceName());
    job.setTextData(QString::fromStdString(secret));
    RunAndWait(job, entry, slot);
    if (job.error() == QKeychain::NoError)
        return true;
    Core::Utilities::Logger::Log("Не удалось сохранить данные входа в хранилище учётных данных системы: "
                                 + job.errorString().toStdString());
    return false;
}

namespace {

// Whether the entry is there and unlocked comes from the search, which lists the unlocked and
// the locked items apart and never puts up the desktop's unlock dialog; no secret is asked of a
// locked item, and nothing here asks for an unlock.
void SearchSecretService(CredentialStore::Entry entry, CredentialStore::Slot slot, const Answer& answer)
{
    static const int registered = qDBusRegisterMetaType<Attributes>() + qDBusRegisterMetaType<Secret>();
    Q_UNUSED(registered);
    const Attributes attributes{{"server", ServiceName()}, {"user", EntryKey(entry, slot)}};
    CallService(kSecretServicePath, kSecretServiceInterface, "SearchItems", {QVariant::fromValue(attributes)},
                [entry, slot, answer](const QDBusMessage& found) {
                    if (IsError(found)) {
                        answer(ReadResult::Failed, std::string());
                        return;
                    }
                    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(0));
                    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(1));
                    if (!unlocked.isEmpty())
                        ReadUnlockedItem(unlocked.first(), answer);
                    else if (!locked.isEmpty())
                        answer(ReadResult::Failed, std::string());
                    else
                        ReadThroughKeychain(entry, slot, answer);
                });
}

} // namespace

void CredentialStore::WriteWithoutWaiting(Entry entry, const std::string& secret, Slot slot,
                                          std::function<void(bool)> done)
{
    // Deletes itself once it has answered.
    auto* job = new QKeychain::WritePasswordJob(ServiceName());
    Prepare(*job, entry, slot);
    job->setTextData(QString::fromStdString(secret));
    QObject::connect(job, &QKeychain::Job::finished, [job, done] {
        // From the event loop, as ReadThroughKeychain answers.
        QTimer::singleShot(0, [done, written = job->error() == QKeychain::NoError] { done(written); });
    });
    job->start();
}

// A wallet that is open gives its entries to the keychain library without a dialog.
void CredentialStore::Read(Entry entry, std::function<void(ReadResult, std::string)> done, Slot slot)
{
    const Answer answer = AnsweredInTime(std::move(done));
    KWallet::AskWhetherOpen([entry, slot, answer](bool inUse, bool open) {
        if (!inUse)
            SearchSecretService(entry, slot, answer);
        else if (open)
            ReadThroughKeychain(entry, slot, answer);
        else
            answer(ReadResult::Failed, std::string());
    });
}

bool CredentialStore::Remove(Entry entry, Slot slot)
{
    QKeychain::DeletePasswordJob job(ServiceName());
    RunAndWait(job, entry, slot);
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

bool CredentialStore::IsOpen()
{
    if (const std::optional<QString> wallet = KWallet::InUse())
        return KWallet::IsOpen(*wallet);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kSecretService, kDefaultCollectionPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.freedesktop.Secret.Collection") << QString("Locked");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kPropertyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant locked = reply.arguments().at(0).value<QDBusVariant>().variant();
    return locked.type() == QVariant::Bool && !locked.toBool();
}

void CredentialStore::ConnectChanges(QObject* receiver, const char* slot)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(kSecretService, kSecretServicePath, kSecretServiceInterface, "CollectionChanged", receiver, slot);
    auto* watcher = new QDBusServiceWatcher(kSecretService, bus, QDBusServiceWatcher::WatchForRegistration, receiver);
    QObject::connect(watcher, SIGNAL(serviceRegistered(QString)), receiver, slot);
    KWallet::ConnectChanges(receiver, slot);
}

} // namespace Core::DataBase
