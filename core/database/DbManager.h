#pragma once

#include "core/data_types/PlaybackConfiguration.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "core/database/CredentialStore.h"
#include "core/database/DatabaseFile.h"
#include "core/statistics/Report.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Core::DataBase {

// The player's SQLite file "db.sqlite" beside the executable: the sign-in state (its password and
// token live in the CredentialStore), the stored configuration and the unsent play reports.
// Every operation runs its statements with bound values through the DatabaseFile, which replaces a
// file that SQLite cannot read as a sound database by a new one that holds what of it still
// reads, so that the player goes on without a person.
class DbManager {
public:
    static DbManager* GetInstance();
    QSqlDatabase& GetDataBase();

    bool InitEmptyDataBase();
    bool ClearDataBase();

    // Replaces the saved sign-in, rows and secrets, only once the new secrets are in the
    // CredentialStore and read back, beside the saved ones; when the store refuses them or the
    // rows cannot be replaced, the saved sign-in stays as it was.
    bool SaveAuthData(const Core::DataTypes::Auth::PlaybackObject& object,
                      const Core::DataTypes::Auth::Server& server, const std::string& login,
                      const std::string& password, const std::string& token);
    // For a sign-in whose secrets the CredentialStore cannot keep: the object and server alone,
    // which SavedAuthDataWithoutSecrets gives, and no saved sign-in for ReadAuthData.
    bool SaveAuthDataWithoutSecrets(const Core::DataTypes::Auth::PlaybackObject& object,
                                    const Core::DataTypes::Auth::Server& server);
    // The saved sign-in state, its password and token from the CredentialStore.
    struct AuthData {
        Core::DataTypes::Auth::PlaybackObject object;
        Core::DataTypes::Auth::Server server;
        std::string login;
        std::string password;
        std::string token;
        // The entries of the CredentialStore that the rows name.
        CredentialStore::Slot slot = CredentialStore::Slot::First;
        // The user row still holds secrets in the clear, as an older player wrote them; they are
        // used until MoveClearTextSecrets has put them in the store and emptied the row.
        bool secretsInClear = false;
    };
    // NotSaved only when the rows or the store were read and hold no sign-in. SecretsUnreadable:
    // a sign-in is saved, but the CredentialStore cannot give its secrets yet (its collection is
    // locked, or the service is not running); nothing of it is dropped, and the answer carries
    // the saved data with both secrets empty. RowsUnreadable: the file did not give the rows (held
    // by another program, which is not waited for, or not to be opened), so whether a sign-in is
    // saved is not known; the answer carries nothing.
    enum class AuthDataRead { Read, NotSaved, SecretsUnreadable, RowsUnreadable };
    // Reads the rows at once and the secrets without waiting for the store: `done` runs before
    // this returns when the rows hold no sign-in or cannot be read, else from the event loop once
    // the store answered, within seconds.
    void ReadAuthData(std::function<void(AuthDataRead, AuthData)> done);
    // ReadAuthData, waited for; `saved` is what its answer carries.
    AuthDataRead SavedAuthData(AuthData& saved);
    // The same; all five out-parameters change only when the result is true.
    bool SavedAuthData(Core::DataTypes::Auth::PlaybackObject& object,
                       Core::DataTypes::Auth::Server& server, std::string& login,
                       std::string& password, std::string& token);
    // Moves the secrets of the user row into the CredentialStore, without waiting and only while
    // the store is open, so that no unlock dialog comes; the row is emptied only once both read
    // back from the store. `done` runs with true when nothing is left to move, else false (the
    // store closed or refusing, the file not to be read): the row stays as it was, to try later.
    void MoveClearTextSecrets(std::function<void(bool)> done);
    // The saved object and server alone, also of a sign-in saved without secrets; the store is
    // not asked. Both change only when the result is true.
    bool SavedAuthDataWithoutSecrets(Core::DataTypes::Auth::PlaybackObject& object,
                                     Core::DataTypes::Auth::Server& server);
    bool SavePlaybackObject(const Core::DataTypes::Auth::PlaybackObject& object);

    bool SavePlaybackConfiguration(const Core::DataTypes::Playback::PlaybackConfiguration& configuration);
    bool SavedPlaybackConfiguration(Core::DataTypes::Playback::PlaybackConfiguration& configuration);
    bool RemovePlaybackConfiguration();

    // `rowid`, when given, receives the row id of the stored report.
    bool SaveReport(const Core::Statistics::Report& report, long long* rowid = nullptr);
    // All of them in one transaction, or none.
    bool SaveReports(const std::vector<Core::Statistics::Report>& reports);
    bool SavedReports(std::vector<Core::Statistics::Report>& reports);
    bool RemoveAllReports();
    bool RemoveReports(const std::vector<Core::Statistics::Report>& reports);

    // Counts the times this process dropped the tables. Rebuilt tables number their rows from 1
    // again, so a row id read under one count may name another report under the next; a damaged
    // file's salvage keeps the row ids.
    unsigned int TablesGeneration() const;

private:
    DbManager();

    // The reports of the damaged file that read, while it waits for its salvage.
    bool ReadableReports(std::vector<Core::Statistics::Report>& reports);
    // Commits what `statements` did only when they all succeeded.
    bool InTransaction(const std::function<bool()>& statements);
    // The three rows of the sign-in; the user row's password and token columns as they stand.
    // NotSaved when a table is missing or empty; `rows` is filled only when Read.
    AuthDataRead ReadAuthRows(AuthData& rows);
    // The slot of entries that a new sign-in's secrets go to: the one the saved rows do not name.
    // Nothing when the rows cannot be read, and which slot is free is not known.
    std::optional<CredentialStore::Slot> FreeSlot();

    // Empties the three tables of the sign-in and writes its server and playback_object rows, on
    // the open connection.
    static bool ReplaceAuthRows(const Core::DataTypes::Auth::PlaybackObject& object,
                                const Core::DataTypes::Auth::Server& server);
    // Accepts only the names of the player's own tables.
    static bool DeleteAllFromTable(std::string table);
    // On the open connection.
    bool InsertReport(const Core::Statistics::Report& report, long long* rowid);
    static QSqlQuery InsertPlaybackObjectQuery(const Core::DataTypes::Auth::PlaybackObject& object);

    static DbManager* sInstance;
    DatabaseFile mFile;
    unsigned int mTablesGeneration = 0;
    // Counts the changes of the saved sign-in, so that a save, or a move of clear-text secrets,
    // that waited for the store gives up on a sign-in replaced meanwhile.
    unsigned int mSignInChanges = 0;
    // The highest report row id this process has seen in the current tables. Once a salvage has
    // lost rows, new reports take row ids above it: a send attempt may hold the lost ones, and
    // the removal of that batch must not delete a new report.
    long long mHighestReportRowid = 0;
    long long mReportRowidFloor = 0;
};

} // namespace Core::DataBase
