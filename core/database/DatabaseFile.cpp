#include "core/database/DatabaseFile.h"

#include "core/utilities/Logger.h"
#include "core/utilities/TestBuildLimits.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

namespace Core::DataBase {

using Core::Utilities::Backoff;
using Core::Utilities::Logger;
using Core::Utilities::TestBuildLimits;

namespace {

// A salvage that found no room is tried again after this long, when the disk may have some.
const qint64 kSalvageRetryMs = 60000;

Backoff::Policy SalvageRetries()
{
    const std::chrono::milliseconds wait(TestBuildLimits::Limit("PLAYER_SALVAGE_RETRY_MS", kSalvageRetryMs));
    return {wait, 1, wait};
}

} // namespace

DatabaseFile::DatabaseFile(const QString& path, DamagedFileSalvage::Schema schema,
                           std::function<void()> replaced)
    : mConnection(QSqlDatabase::addDatabase("QSQLITE")), mSchema(std::move(schema)), mReplaced(std::move(replaced)),
      mSalvageRetry(SalvageRetries())
{
    mConnection.setDatabaseName(path);
}

QSqlDatabase& DatabaseFile::Connection()
{
    return mConnection;
}

bool DatabaseFile::WithOpenConnection(const std::function<bool()>& statements)
{
    PutWrittenSalvageInPlace();
    const bool checkedFirst = !mFileChecked;
    if (checkedFirst)
        ReplaceDamagedFile();
    if (RunOnOpenConnection(statements))
        return true;
    return !checkedFirst && ReplaceDamagedFile() && RunOnOpenConnection(statements);
}

bool DatabaseFile::RunOnOpenConnection(const std::function<bool()>& statements)
{
    QSqlDatabase connection = mConnection;
    if (!connection.open())
        return false;
    const bool succeeded = statements();
    connection.close();
    return succeeded;
}

bool DatabaseFile::SalvageDeferred() const
{
    return mNoRoomForSalvage.IsDown();
}

std::optional<std::vector<QVariantList>> DatabaseFile::ReadableRows(const QString& table,
                                                                   const QStringList& columns) const
{
    const auto known = std::find_if(mSchema.tables.begin(), mSchema.tables.end(),
                                    [&table](const DamagedFileSalvage::Table& entry) { return entry.name == table; });
    if (known == mSchema.tables.end())
        return std::nullopt;
    return DamagedFileSalvage::ReadableRows(mConnection.databaseName(), *known, columns);
}

bool DatabaseFile::ReplaceDamagedFile()
{
    // Until then every operation that meets the damage fails at once. The damage is known, and
    // the salvage of a large file takes seconds: it is written off the calling thread.
    if (SalvageDeferred()) {
        if (!mSalvageRunning && !mSalvageRetry.Waiting())
            StartSalvage(false);
        return false;
    }
    const FileState state = CheckFile();
    if (state == FileState::Unknown)
        return false;
    mFileChecked = true;
    if (state == FileState::Sound)
        return false;
    return Salvaged(DamagedFileSalvage::Replace(mConnection.databaseName(), mSchema));
}

bool DatabaseFile::Salvaged(DamagedFileSalvage::Outcome outcome)
{
    if (outcome == DamagedFileSalvage::Outcome::Replaced) {
        // The salvage's own entry says that it is in place.
        mNoRoomForSalvage.Up();
        mSalvageRetry.Reset();
        mReplaced();
        return true;
    }
    if (outcome == DamagedFileSalvage::Outcome::NotWritten && mNoRoomForSalvage.Down())
        Logger::Log("Файл базы данных повреждён, но записать то, что из него читается, в новый файл не удалось; "
                    "файл оставлен как есть, новая попытка — через минуту");
    // A deferred salvage that was stopped (the file busy) waits as long.
    if (SalvageDeferred())
        mSalvageRetry.Fail();
    return false;
}

void DatabaseFile::StartSalvage(bool holdWrites)
{
    if (holdWrites) {
        Logger::Log("Повреждённый файл базы данных изменился, пока записывалась его замена; замена записывается "
                    "заново, а запись в базу данных до её окончания отклоняется");
        const QString options = mConnection.connectOptions();
        mOptionsBeforeHeldWrites = options;
        mConnection.setConnectOptions(options + (options.isEmpty() ? "" : ";") + "QSQLITE_OPEN_READONLY");
    }
    mSalvageRunning = true;
    mSalvagedVersion = FileVersion();
    mSalvageWritten = QtConcurrent::run(&DamagedFileSalvage::Write, mConnection.databaseName(), mSchema);
}

void DatabaseFile::PutWrittenSalvageInPlace()
{
    if (!mSalvageRunning || !mSalvageWritten.isFinished())
        return;
    mSalvageRunning = false;
    if (mOptionsBeforeHeldWrites) {
        mConnection.setConnectOptions(*mOptionsBeforeHeldWrites);
        mOptionsBeforeHeldWrites.reset();
    }
    const DamagedFileSalvage::Written written = mSalvageWritten.result();
    // What was written into the damaged file meanwhile may be missing from the salvage. Writes
    // that come faster than a salvage is written would overtake every further one: the next is
    // written with the writes held, for as long as one salvage takes.
    if (written.outcome == DamagedFileSalvage::Outcome::Replaced && FileVersion() != mSalvagedVersion) {
        StartSalvage(true);
        return;
    }
    Salvaged(DamagedFileSalvage::PutInPlace(mConnection.databaseName(), written));
}

QByteArray DatabaseFile::FileVersion() const
{
    QFile file(mConnection.databaseName());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The change counter at offset 24 of the header.
    file.seek(24);
    return file.read(4) + QByteArray::number(file.size());
}

DatabaseFile::FileState DatabaseFile::CheckFile()
{
    QSqlDatabase connection = mConnection;
    if (!connection.open())
        return DamagedFileSalvage::IsDamage(connection.lastError()) ? FileState::Damaged : FileState::Unknown;
    FileState state = FileState::Unknown;
    {
        QSqlQuery query(connection);
        // A file that another connection holds tells nothing, and is not waited for here.
        query.exec("PRAGMA busy_timeout = 0;");
        if (query.exec("PRAGMA quick_check;"))
            state = query.next() && query.value(0).toString() == "ok" && !query.next() ? FileState::Sound
                                                                                      : FileState::Damaged;
        else if (DamagedFileSalvage::IsDamage(query.lastError()))
            state = FileState::Damaged;
    }
    connection.close();
    return state;
}

} // namespace Core::DataBase
