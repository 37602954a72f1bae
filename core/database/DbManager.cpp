#include "core/database/DbManager.h"

#include "core/data_types/ContentType.h"
#include "core/database/DamagedFileSalvage.h"
#include "core/networking/JsonConverter.h"
#include "core/utilities/Logger.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSqlError>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Core::DataBase {

using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;
using Core::DataTypes::Playback::AllContentTypes;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::ContentTypeToString;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::Statistics::Report;
using Core::Utilities::Logger;
using Entry = CredentialStore::Entry;
using ReadResult = CredentialStore::ReadResult;
using Slot = CredentialStore::Slot;

namespace {

const QStringList kReportColumns = {"track_id", "shop_id", "date", "time", "volume", "type"};

// The volumes a report carries: that of the media player, 0 to 100 (a photo is reported at 0).
const int kLowestVolume = 0;
const int kHighestVolume = 100;

bool IsText(const QVariant& value)
{
    return value.userType() == QMetaType::QString;
}

// An integer cell, not a text or a fraction, within [low, high].
bool IsIntegerIn(const QVariant& value, qint64 low, qint64 high)
{
    const int type = value.userType();
    return (type == QMetaType::LongLong || type == QMetaType::Int) && value.toLongLong() >= low
        && value.toLongLong() <= high;
}

// A play report as the program writes it. A row that a power cut cut off keeps its first values
// and reads zeros for the rest (a content type "mu" and zero bytes, a volume 0), and the service
// refuses it.
bool IsReport(const DamagedFileSalvage::Cells& value)
{
    const QVariant type = value("type");
    const QVariant date = value("date");
    const QVariant time = value("time");
    const std::vector<ContentType> types = AllContentTypes();
    const bool knownType = IsText(type) && std::any_of(types.begin(), types.end(), [&type](ContentType known) {
                               return type.toString() == QString::fromStdString(ContentTypeToString(known));
                           });
    return knownType && IsText(date) && QDate::fromString(date.toString(), "dd.MM.yyyy").isValid() && IsText(time)
        && QTime::fromString(time.toString(), "hh:mm:ss").isValid()
        && IsIntegerIn(value("track_id"), 1, std::numeric_limits<int>::max())
        && IsIntegerIn(value("shop_id"), 1, std::numeric_limits<int>::max())
        && IsIntegerIn(value("volume"), kLowestVolume, kHighestVolume);
}

// The stored configuration is of use only as the whole document that the player wrote.
bool IsWholeConfiguration(const DamagedFileSalvage::Cells& value)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(value("configuration").toString().toUtf8(), &error);
    return error.error == QJsonParseError::NoError && document.object().value("configuration").isObject();
}

// The player's tables, in the order of their creation, each with what a row that a salvage
// carries must hold (a zeroed cell reads as a row of NULLs, and a server without its address or an
// object without its code signs in to nothing); and what a salvage carries: the sign-in only
// whole, the configuration only as a whole document, and every report that reads.
const DamagedFileSalvage::Schema kSchema = {
    {
        {"server",
         "CREATE TABLE server (id integer PRIMARY KEY NOT NULL, name VARCHAR(255), url VARCHAR(255), "
         "email VARCHAR(255), phone VARCHAR(255), privacy_policy_url VARCHAR(255), landing_url VARCHAR(255));",
         [](const DamagedFileSalvage::Cells& value) { return !value("url").toString().isEmpty(); }},
        {"playback_object",
         "CREATE TABLE playback_object (id integer PRIMARY KEY NOT NULL, name VARCHAR(255), address VARCHAR(255), "
         "code VARCHAR(255), contract_number VARCHAR(255), organization_name VARCHAR(255), image VARCHAR(255), "
         "logo VARCHAR(255), disable_player_control integer);",
         [](const DamagedFileSalvage::Cells& value) { return !value("code").toString().isEmpty(); }},
        {"playback_configuration", "CREATE TABLE playback_configuration (configuration TEXT);",
         IsWholeConfiguration},
        {"user", "CREATE TABLE user (login VARCHAR(255), password VARCHAR(255), token TEXT);",
         [](const DamagedFileSalvage::Cells& value) { return !value("login").isNull(); }},
        {"reports",
         "CREATE TABLE reports (track_id integer, shop_id integer, date VARCHAR(255), time VARCHAR(255), "
         "type VARCHAR(255), volume integer);",
         IsReport},
    },
    {
        {{"server", "playback_object", "user"}, false, "сохранённый вход", "сохранённый вход"},
        {{"playback_configuration"}, false, "сохранённая конфигурация", "сохранённая конфигурация"},
        {{"reports"}, true, "отчётов о проигрывании: %1", "отчёты о проигрывании с нечитаемых страниц файла"},
    },
};

const std::array<const char*, 5> kDropTables = {
    "DROP TABLE IF EXISTS server;",
    "DROP TABLE IF EXISTS playback_object;",
    "DROP TABLE IF EXISTS playback_configuration;",
    "DROP TABLE IF EXISTS user;",
    "DROP TABLE IF EXISTS reports;",
};

// Stops at the first statement that fails.
bool ExecAll(const std::array<const char*, 5>& statements)
{
    QSqlQuery query;
    for (const char* statement : statements) {
        if (!query.exec(statement))
            return false;
    }
    return true;
}

bool CreateTables()
{
    QSqlQuery query;
    for (const auto& table : kSchema.tables) {
        if (!query.exec(table.create))
            return false;
    }
    return true;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string TextColumn(const QSqlQuery& query, const char* column)
{
    return query.value(column).toString().toStdString();
}

Server ServerFromRow(const QSqlQuery& query)
{
    Server server;
    server.id = query.value("id").toInt();
    server.name = TextColumn(query, "name");
    server.url = TextColumn(query, "url");
    server.email = TextColumn(query, "email");
    server.phone = TextColumn(query, "phone");
    server.privacy_policy_url = TextColumn(query, "privacy_policy_url");
    server.landing_url = TextColumn(query, "landing_url");
    return server;
}

PlaybackObject PlaybackObjectFromRow(const QSqlQuery& query)
{
    PlaybackObject object;
    object.id = query.value("id").toInt();
    object.name = TextColumn(query, "name");
    object.address = TextColumn(query, "address");
    object.code = TextColumn(query, "code");
    object.contract_number = TextColumn(query, "contract_number");
    object.organization_name = TextColumn(query, "organization_name");
    object.image = TextColumn(query, "image");
    object.logo = TextColumn(query, "logo");
    object.disable_player_control = query.value("disable_player_control").toBool();
    return object;
}

bool InsertServer(const Server& server)
{
    QSqlQuery query;
    query.prepare("INSERT INTO server (id, name, url, email, phone, privacy_policy_url, landing_url) "
                  "VALUES (:id, :name, :url, :email, :phone, :privacy_policy_url, :landing_url);");
    query.bindValue(":id", server.id);
    query.bindValue(":name", Text(server.name));
    query.bindValue(":url", Text(server.url));
    query.bindValue(":email", Text(server.email));
    query.bindValue(":phone", Text(server.phone));
    query.bindValue(":privacy_policy_url", Text(server.privacy_policy_url));
    query.bindValue(":landing_url", Text(server.landing_url));
    return query.exec();
}

// The server and playback_object rows, through `query` on the open connection.
bool ReadPlaceRows(QSqlQuery& query, PlaybackObject& object, Server& server)
{
    if (!query.exec("SELECT * FROM server LIMIT 1;") || !query.next())
        return false;
    server = ServerFromRow(query);
    if (!query.exec("SELECT * FROM playback_object LIMIT 1;") || !query.next())
        return false;
    object = PlaybackObjectFromRow(query);
    return true;
}

// The user row's rowid names the slot of entries that hold its secrets: 1, as every earlier
// player's row has it, the first slot, 2 the second.
bool InsertUser(const std::string& login, Slot slot)
{
    QSqlQuery query;
    query.prepare("INSERT INTO user (rowid, login, password, token) VALUES (:rowid, :login, '', '');");
    query.bindValue(":rowid", slot == Slot::First ? 1 : 2);
    query.bindValue(":login", Text(login));
    return query.exec();
}

Slot OtherSlot(Slot slot)
{
    return slot == Slot::First ? Slot::Second : Slot::First;
}

// `done` gets whether the entry of `slot` holds `secret`.
void ReadsBack(Entry entry, Slot slot, const std::string& secret, const std::function<void(bool)>& done)
{
    CredentialStore::Read(
        entry, [secret, done](ReadResult read, std::string stored) { done(read == ReadResult::Found && stored == secret); },
        slot);
}

// `done` gets whether both entries of `slot` hold the given secrets.
void BothReadBack(Slot slot, const std::string& password, const std::string& token,
                  const std::function<void(bool)>& done)
{
    ReadsBack(Entry::Password, slot, password, [slot, token, done](bool passwordBack) {
        if (passwordBack)
            ReadsBack(Entry::Token, slot, token, done);
        else
            done(false);
    });
}

// BothReadBack, waited for.
bool BothReadBack(Slot slot, const std::string& password, const std::string& token)
{
    // Shared with the answer, which may come after a quit of the application ended the wait.
    const auto answer = std::make_shared<std::optional<bool>>();
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    BothReadBack(slot, password, token, [answer, waiting](bool back) {
        *answer = back;
        if (waiting)
            waiting->quit();
    });
    if (!*answer)
        loop.exec();
    return answer->value_or(false);
}

// Into the entry of `slot`, without waiting: the column's secret, unless the store holds one
// already, which is newer. `done` gets whether the entry now holds a secret that reads back;
// nothing is written once `current` says the sign-in was replaced.
void StoreClearText(Entry entry, Slot slot, const std::string& column, const std::function<bool()>& current,
                    const std::function<void(bool)>& done)
{
    CredentialStore::Read(
        entry,
        [entry, slot, column, current, done](ReadResult stored, std::string) {
            if (stored == ReadResult::Found || column.empty()) {
                done(true);
                return;
            }
            if (stored == ReadResult::Failed || !current()) {
                done(false);
                return;
            }
            CredentialStore::WriteWithoutWaiting(entry, column, slot, [entry, slot, column, done](bool written) {
                if (written)
                    ReadsBack(entry, slot, column, done);
                else
                    done(false);
            });
        },
        slot);
}

using AuthDataRead = DbManager::AuthDataRead;

// The first row of `statement`: NotSaved when its table is empty, RowsUnreadable when the statement
// fails (a file that another program holds among the causes).
AuthDataRead FirstRow(QSqlQuery& query, const char* statement)
{
    if (!query.exec(statement))
        return AuthDataRead::RowsUnreadable;
    if (query.next())
        return AuthDataRead::Read;
    return query.lastError().isValid() ? AuthDataRead::RowsUnreadable : AuthDataRead::NotSaved;
}

// Only tables that are missing, as before the first sign-in and after a sign-out, or empty say
// that no sign-in is saved.
AuthDataRead ReadAuthRowsOnOpenConnection(DbManager::AuthData& rows)
{
    QSqlQuery query;
    if (!query.exec("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                    "AND name IN ('server', 'playback_object', 'user');")
        || !query.next())
        return AuthDataRead::RowsUnreadable;
    if (query.value(0).toInt() < 3)
        return AuthDataRead::NotSaved;
    AuthDataRead read = FirstRow(query, "SELECT * FROM server LIMIT 1;");
    if (read != AuthDataRead::Read)
        return read;
    rows.server = ServerFromRow(query);
    read = FirstRow(query, "SELECT * FROM playback_object LIMIT 1;");
    if (read != AuthDataRead::Read)
        return read;
    rows.object = PlaybackObjectFromRow(query);
    read = FirstRow(query, "SELECT rowid, * FROM user LIMIT 1;");
    if (read != AuthDataRead::Read)
        return read;
    rows.slot = query.value(0).toLongLong() == 2 ? Slot::Second : Slot::First;
    rows.login = TextColumn(query, "login");
    rows.password = TextColumn(query, "password");
    rows.token = TextColumn(query, "token");
    return AuthDataRead::Read;
}

} // namespace

DbManager* DbManager::sInstance = nullptr;

DbManager* DbManager::GetInstance()
{
    if (!sInstance)
        sInstance = new DbManager();
    return sInstance;
}

// A send attempt may still hold the row ids of reports lost with a damaged file.
DbManager::DbManager()
    : mFile(QCoreApplication::applicationDirPath() + "/" + "db.sqlite", kSchema,
            [this] { mReportRowidFloor = mHighestReportRowid; })
{
}

QSqlDatabase& DbManager::GetDataBase()
{
    return mFile.Connection();
}

bool DbManager::InTransaction(const std::function<bool()>& statements)
{
    if (!mFile.Connection().transaction())
        return false;
    if (statements() && mFile.Connection().commit())
        return true;
    mFile.Connection().rollback();
    return false;
}

bool DbManager::InitEmptyDataBase()
{
    if (!ClearDataBase())
        return false;
    return mFile.WithOpenConnection(CreateTables);
}

bool DbManager::ClearDataBase()
{
    for (const Slot slot : {Slot::First, Slot::Second}) {
        CredentialStore::Remove(Entry::Password, slot);
        CredentialStore::Remove(Entry::Token, slot);
    }
    ++mTablesGeneration;
    ++mSignInChanges;
    mHighestReportRowid = 0;
    mReportRowidFloor = 0;
    return mFile.WithOpenConnection([] { return ExecAll(kDropTables); });
}

bool DbManager::SaveAuthData(const PlaybackObject& object, const Server& server, const std::string& login,
                             const std::string& password, const std::string& token)
{
    // The saved sign-in, rows and secrets, stays whole until its replacement is in: the new
    // secrets go into the slot of entries that the saved rows do not name, with the connection
    // closed (waiting for the secret service runs the event loop, where another operation may
    // open and close the connection), and must read back; then the rows are replaced in one
    // transaction, and name the new slot. A store that refuses or locks in between, or rows that
    // cannot be replaced, leave the saved rows and the secrets they name as they were.
    const std::optional<Slot> slot = FreeSlot();
    if (!slot)
        return false;
    const unsigned int changes = ++mSignInChanges;
    const bool stored = CredentialStore::Write(Entry::Password, password, *slot)
        && CredentialStore::Write(Entry::Token, token, *slot) && BothReadBack(*slot, password, token)
        && mSignInChanges == changes && mFile.WithOpenConnection([&] {
               return InTransaction([&] { return ReplaceAuthRows(object, server) && InsertUser(login, *slot); });
           });
    // The secrets that no rows name, removed only where no unlock dialog comes of it.
    if (CredentialStore::IsOpen()) {
        const Slot unnamed = stored ? OtherSlot(*slot) : *slot;
        CredentialStore::Remove(Entry::Password, unnamed);
        CredentialStore::Remove(Entry::Token, unnamed);
    }
    return stored;
}

bool DbManager::SaveAuthDataWithoutSecrets(const PlaybackObject& object, const Server& server)
{
    ++mSignInChanges;
    return mFile.WithOpenConnection([&] { return InTransaction([&] { return ReplaceAuthRows(object, server); }); });
}

DbManager::AuthDataRead DbManager::ReadAuthRows(AuthData& rows)
{
    AuthDataRead outcome = AuthDataRead::RowsUnreadable;
    AuthData read;
    mFile.WithOpenConnection([&] {
        read = AuthData();
        // A file that another program holds is read again by the callers, later; SQLite's wait
        // would stand the GUI thread still at every try.
        QSqlQuery("PRAGMA busy_timeout = 0;");
        outcome = ReadAuthRowsOnOpenConnection(read);
        return outcome != AuthDataRead::RowsUnreadable;
    });
    if (outcome == AuthDataRead::Read)
        rows = read;
    return outcome;
}

void DbManager::ReadAuthData(std::function<void(AuthDataRead, AuthData)> done)
{
    AuthData rows;
    const AuthDataRead rowsRead = ReadAuthRows(rows);
    if (rowsRead != AuthDataRead::Read) {
        done(rowsRead, AuthData());
        return;
    }
    CredentialStore::Read(
        Entry::Password,
        [rows, done](ReadResult passwordStored, std::string password) {
            CredentialStore::Read(
                Entry::Token,
                [rows, done, passwordStored, password](ReadResult tokenStored, std::string token) {
                    // A column value stands in for an entry the store does not give; an entry the store
                    // holds but cannot give yet is waited for, not taken as absent.
                    const bool unreadable = (passwordStored == ReadResult::Failed && rows.password.empty())
                        || (tokenStored == ReadResult::Failed && rows.token.empty());
                    if (unreadable) {
                        AuthData withoutSecrets = rows;
                        withoutSecrets.password.clear();
                        withoutSecrets.token.clear();
                        done(AuthDataRead::SecretsUnreadable, withoutSecrets);
                        return;
                    }
                    AuthData saved = rows;
                    if (passwordStored == ReadResult::Found)
                        saved.password = password;
                    if (tokenStored == ReadResult::Found)
                        saved.token = token;
                    if (saved.token.empty()) {
                        done(AuthDataRead::NotSaved, AuthData());
                        return;
                    }
                    // Used as they are for now: moving them may have to wait for the store to open.
                    saved.secretsInClear = !rows.password.empty() || !rows.token.empty();
                    done(AuthDataRead::Read, saved);
                },
                rows.slot);
        },
        rows.slot);
}

DbManager::AuthDataRead DbManager::SavedAuthData(AuthData& saved)
{
    // Shared with the answer, which may come after a quit of the application ended the wait.
    const auto answer = std::make_shared<std::optional<std::pair<AuthDataRead, AuthData>>>();
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    ReadAuthData([answer, waiting](AuthDataRead read, AuthData data) {
        *answer = std::make_pair(read, std::move(data));
        if (waiting)
            waiting->quit();
    });
    if (!*answer)
        loop.exec();
    // Ended by a quit before the store answered: the program is going, nothing is built from it.
    if (!*answer)
        return AuthDataRead::NotSaved;
    saved = (*answer)->second;
    return (*answer)->first;
}

bool DbManager::SavedAuthData(PlaybackObject& object, Server& server, std::string& login,
                              std::string& password, std::string& token)
{
    AuthData saved;
    if (SavedAuthData(saved) != AuthDataRead::Read)
        return false;
    object = saved.object;
    server = saved.server;
    login = saved.login;
    password = saved.password;
    token = saved.token;
    return true;
}

bool DbManager::SavedAuthDataWithoutSecrets(PlaybackObject& object, Server& server)
{
    PlaybackObject savedObject;
    Server savedServer;
    const bool read = mFile.WithOpenConnection([&] {
        QSqlQuery query;
        return ReadPlaceRows(query, savedObject, savedServer);
    });
    if (!read)
        return false;
    object = savedObject;
    server = savedServer;
    return true;
}

void DbManager::MoveClearTextSecrets(std::function<void(bool)> done)
{
    // A write into a locked collection would ask for the desktop's unlock dialog.
    if (!CredentialStore::IsOpen()) {
        done(false);
        return;
    }
    AuthData rows;
    const AuthDataRead read = ReadAuthRows(rows);
    if (read == AuthDataRead::RowsUnreadable) {
        done(false);
        return;
    }
    if (read == AuthDataRead::NotSaved || (rows.password.empty() && rows.token.empty())) {
        done(true);
        return;
    }
    const unsigned int changes = mSignInChanges;
    const std::function<bool()> current = [this, changes] { return mSignInChanges == changes; };
    StoreClearText(Entry::Password, rows.slot, rows.password, current, [this, rows, current, done](bool password) {
        if (!password) {
            done(false);
            return;
        }
        StoreClearText(Entry::Token, rows.slot, rows.token, current, [this, rows, current, done](bool token) {
            if (!token || !current()) {
                done(false);
                return;
            }
            const bool emptied = mFile.WithOpenConnection([&rows] {
                QSqlQuery query;
                query.prepare("UPDATE user SET password = '', token = '' WHERE password = :password AND token = :token;");
                query.bindValue(":password", Text(rows.password));
                query.bindValue(":token", Text(rows.token));
                return query.exec();
            });
            if (emptied)
                Logger::Log("Пароль и токен, которые прежняя версия плеера хранила в базе данных, перенесены в "
                            "хранилище паролей");
            done(emptied);
        });
    });
}

std::optional<Slot> DbManager::FreeSlot()
{
    AuthData rows;
    const AuthDataRead read = ReadAuthRows(rows);
    if (read == AuthDataRead::RowsUnreadable)
        return std::nullopt;
    return read == AuthDataRead::Read ? OtherSlot(rows.slot) : Slot::First;
}

bool DbManager::SavePlaybackObject(const PlaybackObject& object)
{
    return mFile.WithOpenConnection([&] {
        return DeleteAllFromTable("playback_object") && InsertPlaybackObjectQuery(object).exec();
    });
}

bool DbManager::SavePlaybackConfiguration(const PlaybackConfiguration& configuration)
{
    const QString text = Core::Networking::JsonConverter::PlaybackConfigurationToString(configuration);
    // One transaction: an offline player must never lose the only configuration it has.
    return mFile.WithOpenConnection([&] {
        return InTransaction([&] {
            if (!DeleteAllFromTable("playback_configuration"))
                return false;
            QSqlQuery query;
            query.prepare("INSERT INTO playback_configuration (configuration) VALUES (:configuration);");
            query.bindValue(":configuration", text);
            return query.exec();
        });
    });
}

bool DbManager::SavedPlaybackConfiguration(PlaybackConfiguration& configuration)
{
    QString text;
    const bool read = mFile.WithOpenConnection([&] {
        QSqlQuery query;
        if (!query.exec("SELECT configuration FROM playback_configuration LIMIT 1;") || !query.next())
            return false;
        text = query.value("configuration").toString();
        return true;
    });
    if (!read)
        return false;
    configuration = *Core::Networking::JsonConverter::PlaybackConfigurationFromStoredText(text);
    return true;
}

bool DbManager::RemovePlaybackConfiguration()
{
    return mFile.WithOpenConnection([] { return DeleteAllFromTable("playback_configuration"); });
}

bool DbManager::SaveReport(const Report& report, long long* rowid)
{
    return mFile.WithOpenConnection([&] { return InsertReport(report, rowid); });
}

bool DbManager::SaveReports(const std::vector<Report>& reports)
{
    return mFile.WithOpenConnection([&] {
        return InTransaction([&] {
            return std::all_of(reports.begin(), reports.end(),
                               [this](const Report& report) { return InsertReport(report, nullptr); });
        });
    });
}

bool DbManager::InsertReport(const Report& report, long long* rowid)
{
    QSqlQuery query;
    // SQLite's own choice of row id, but never at or below the floor that a salvage set.
    query.prepare("INSERT INTO reports (rowid, track_id, shop_id, date, time, type, volume) "
                  "VALUES ((SELECT max(ifnull(max(rowid), 0), :floor) + 1 FROM reports), "
                  ":track_id, :shop_id, :date, :time, :type, :volume);");
    query.bindValue(":floor", static_cast<qlonglong>(mReportRowidFloor));
    query.bindValue(":track_id", report.track_id);
    query.bindValue(":shop_id", report.shop_id);
    query.bindValue(":date", Text(report.date));
    query.bindValue(":time", Text(report.time));
    query.bindValue(":type", Text(report.type));
    query.bindValue(":volume", report.volume);
    if (!query.exec())
        return false;
    const long long stored = query.lastInsertId().toLongLong();
    mHighestReportRowid = std::max(mHighestReportRowid, stored);
    if (rowid)
        *rowid = stored;
    return true;
}

bool DbManager::SavedReports(std::vector<Report>& reports)
{
    mFile.PutWrittenSalvageInPlace();
    std::vector<Report> saved;
    const bool read = mFile.SalvageDeferred() ? ReadableReports(saved) : mFile.WithOpenConnection([&] {
        QSqlQuery query;
        if (!query.exec("SELECT rowid, track_id, shop_id, date, time, volume, type FROM reports"))
            return false;
        while (query.next()) {
            Report report;
            report.volume = query.value("volume").toInt();
            report.shop_id = query.value("shop_id").toInt();
            report.track_id = query.value("track_id").toInt();
            report.type = TextColumn(query, "type");
            report.date = TextColumn(query, "date");
            report.time = TextColumn(query, "time");
            report.rowid = query.value("rowid").toString().toLongLong(nullptr, 10);
            saved.push_back(report);
        }
        // A row that does not read is no end of the rows.
        return !query.lastError().isValid();
    });
    if (!read)
        return false;
    for (const Report& report : saved)
        mHighestReportRowid = std::max(mHighestReportRowid, report.rowid);
    if (!saved.empty())
        reports = saved;
    return true;
}

bool DbManager::ReadableReports(std::vector<Report>& reports)
{
    const auto rows = mFile.ReadableRows("reports", kReportColumns);
    if (!rows)
        return false;
    for (const QVariantList& row : *rows) {
        Report report;
        report.rowid = row.at(0).toLongLong();
        report.track_id = row.at(1).toInt();
        report.shop_id = row.at(2).toInt();
        report.date = row.at(3).toString().toStdString();
        report.time = row.at(4).toString().toStdString();
        report.volume = row.at(5).toInt();
        report.type = row.at(6).toString().toStdString();
        reports.push_back(report);
    }
    return true;
}

bool DbManager::RemoveAllReports()
{
    return mFile.WithOpenConnection([] { return DeleteAllFromTable("reports"); });
}

bool DbManager::RemoveReports(const std::vector<Report>& reports)
{
    std::vector<long long> rowids;
    for (const auto& report : reports)
        rowids.push_back(report.rowid);

    return mFile.WithOpenConnection([&] {
        return InTransaction([&] {
            QSqlQuery query;
            if (!query.prepare("DELETE FROM reports WHERE rowid = :rowid"))
                return false;
            for (long long rowid : rowids) {
                query.bindValue(":rowid", static_cast<qlonglong>(rowid));
                if (!query.exec())
                    return false;
            }
            return true;
        });
    });
}

unsigned int DbManager::TablesGeneration() const
{
    return mTablesGeneration;
}

bool DbManager::ReplaceAuthRows(const PlaybackObject& object, const Server& server)
{
    return DeleteAllFromTable("server") && DeleteAllFromTable("playback_object") && DeleteAllFromTable("user")
        && InsertServer(server) && InsertPlaybackObjectQuery(object).exec();
}

bool DbManager::DeleteAllFromTable(std::string table)
{
    // The name goes into the statement text, so only the known tables are accepted.
    static const std::set<std::string> kTables = {"server", "playback_object", "playback_configuration",
                                                  "user", "reports"};
    if (kTables.count(table) == 0)
        return false;
    QSqlQuery query;
    return query.exec(QString::fromStdString("DELETE FROM '" + table + "' WHERE 1;"));
}

QSqlQuery DbManager::InsertPlaybackObjectQuery(const PlaybackObject& object)
{
    QSqlQuery query;
    query.prepare("INSERT INTO playback_object (id, name, address, code, contract_number, "
                  "organization_name, image, logo, disable_player_control) VALUES (:id, :name, "
                  ":address, :code, :contract_number, :organization_name, :image, :logo, "
                  ":disable_player_control);");
    query.bindValue(":id", object.id);
    query.bindValue(":name", Text(object.name));
    query.bindValue(":address", Text(object.address));
    query.bindValue(":code", Text(object.code));
    query.bindValue(":contract_number", Text(object.contract_number));
    query.bindValue(":organization_name", Text(object.organization_name));
    query.bindValue(":image", Text(object.image));
    query.bindValue(":logo", Text(object.logo));
    query.bindValue(":disable_player_control", object.disable_player_control ? 1 : 0);
    return query;
}

} // namespace Core::DataBase
