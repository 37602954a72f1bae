#include "core/database/CredentialStore.h"

#include "core/utilities/Logger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <qt5keychain/keychain.h>

namespace Core::DataBase {

namespace {

QString ServiceName()
{
    return "lirano_player:" + QCoreApplication::applicationDirPath();
}

QString EntryKey(CredentialStore::Entry entry)
{
    return entry == CredentialStore::Entry::Password ? "password" : "token";
}

// The jobs answer through the event loop; wait for the answer here.
void Run(QKeychain::Job& job, CredentialStore::Entry entry)
{
    job.setAutoDelete(false);
    // The fallback would write the secret in clear text into a settings file.
    job.setInsecureFallback(false);
    job.setKey(EntryKey(entry));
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

} // namespace

bool CredentialStore::Write(Entry entry, const std::string& secret)
{
    QKeychain::WritePasswordJob job(ServiceName());
    job.setTextData(QString::fromStdString(secret));
    Run(job, entry);
    if (job.error() == QKeychain::NoError)
        return true;
    Core::Utilities::Logger::Log("Не удалось сохранить данные входа в хранилище учётных данных системы: "
                                 + job.errorString().toStdString());
    return false;
}

CredentialStore::ReadResult CredentialStore::Read(Entry entry, std::string& secret)
{
    QKeychain::ReadPasswordJob job(ServiceName());
    Run(job, entry);
    if (job.error() == QKeychain::EntryNotFound)
        return ReadResult::NotFound;
    if (job.error() != QKeychain::NoError)
        return ReadResult::Failed;
    secret = job.textData().toStdString();
    return ReadResult::Found;
}

bool CredentialStore::Remove(Entry entry)
{
    QKeychain::DeletePasswordJob job(ServiceName());
    Run(job, entry);
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

} // namespace Core::DataBase
