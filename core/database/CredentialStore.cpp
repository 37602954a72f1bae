#include "core/database/CredentialStore.h"

#include "core/utilities/Logger.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QMap>
#include <qt5keychain/keychain.h>

namespace Core::DataBase {

namespace {

const char kSecretService[] = "org.freedesktop.secrets";
const char kSecretServicePath[] = "/org/freedesktop/secrets";
const char kSecretServiceInterface[] = "org.freedesktop.Secret.Service";
const char kDefaultCollectionPath[] = "/org/freedesktop/secrets/aliases/default";
// The service answers a property at once, also while one of its dialogs is open.
const int kPropertyTimeoutMs = 2000;

QString ServiceName()
{
    return "lirano_player:" + QCoreApplication::applicationDirPath();
}

QString EntryKey(CredentialStore::Entry entry)
{
    return entry == CredentialStore::Entry::Password ? "password" : "token";
}

void Prepare(QKeychain::Job& job, CredentialStore::Entry entry)
{
    // The fallback would write the secret in clear text into a settings file.
    job.setInsecureFallback(false);
    job.setKey(EntryKey(entry));
}

// The jobs answer through the event loop; wait for the answer here.
void RunAndWait(QKeychain::Job& job, CredentialStore::Entry entry)
{
    job.setAutoDelete(false);
    Prepare(job, entry);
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

// The secret service hands out no secret of a locked collection, and the keychain library then
// reports the entry as absent. Whether it is there, locked, the service tells by the entry's
// attributes (those the library writes).
void AnswerAbsentOrLocked(CredentialStore::Entry entry, std::function<void(CredentialStore::ReadResult, std::string)> done)
{
    using Attributes = QMap<QString, QString>;
    static const int registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(kSecretService, kSecretServicePath, kSecretServiceInterface,
                                                         "SearchItems");
    search << QVariant::fromValue(Attributes{{"server", ServiceName()}, {"user", EntryKey(entry)}});
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(search));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply = *answered;
        const bool locked = !reply.isError() && !reply.argumentAt<1>().isEmpty();
        done(locked ? CredentialStore::ReadResult::Failed : CredentialStore::ReadResult::NotFound, std::string());
    });
}

} // namespace

bool CredentialStore::Write(Entry entry, const std::string& secret)
{
    QKeychain::WritePasswordJob job(ServiceName());
    job.setTextData(QString::fromStdString(secret));
    RunAndWait(job, entry);
    if (job.error() == QKeychain::NoError)
        return true;
    Core::Utilities::Logger::Log("Не удалось сохранить данные входа в хранилище учётных данных системы: "
                                 + job.errorString().toStdString());
    return false;
}

void CredentialStore::Read(Entry entry, std::function<void(ReadResult, std::string)> done)
{
    // Deletes itself once it has answered.
    auto* job = new QKeychain::ReadPasswordJob(ServiceName());
    Prepare(*job, entry);
    QObject::connect(job, &QKeychain::Job::finished, [job, entry, done] {
        if (job->error() == QKeychain::NoError)
            done(ReadResult::Found, job->textData().toStdString());
        else if (job->error() == QKeychain::EntryNotFound)
            AnswerAbsentOrLocked(entry, done);
        else
            done(ReadResult::Failed, std::string());
    });
    job->start();
}

bool CredentialStore::Remove(Entry entry)
{
    QKeychain::DeletePasswordJob job(ServiceName());
    RunAndWait(job, entry);
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

bool CredentialStore::IsOpen()
{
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
}

} // namespace Core::DataBase
