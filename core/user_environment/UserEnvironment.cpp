/*
 * Keeps the player's sign-in and ties it to the service connection, the database, the credential
 * store and the player. An environment is built from a new or a saved sign-in, shared through
 * sCurrentEnvironment and released from there. With its secrets it talks to the service at once;
 * without them it waits for the credential store, while the stored configuration can already be
 * played. Track events of the player become play reports, and configuration updates run one at a
 * time through a queue, into the database and from there to the player.
 */
#include "core/user_environment/UserEnvironment.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/database/CredentialStore.h"
#include "core/database/CredentialStoreUnlock.h"
#include "core/database/DbManager.h"
#include "core/networking/JsonConverter.h"
#include "core/networking/TestConnectHelper.h"
#include "core/settings/Settings.h"
#include "core/statistics/Manager.h"
#include "core/utilities/CitiesHelper.h"
#include "core/utilities/DeviceInfoHelper.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/utilities/Logger.h"
#include "core/utilities/PlaybackConfigurationLoader.h"
#include "core/utilities/StringUtils.h"
#include "core/utilities/TestBuildLimits.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace Core {

using Core::ContentPlaying::ContentFilesHelper;
using Core::ContentPlaying::Player;
using Core::DataBase::CredentialStore;
using Core::DataBase::DbManager;
using Core::DataTypes::Error;
using Core::DataTypes::NetworkError;
using Core::DataTypes::Auth::BusinessType;
using Core::DataTypes::Auth::MusicStyle;
using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::LikeStatus;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::Photo;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::DataTypes::Playback::Track;
using Core::DataTypes::Playback::UserFacingSchedule;
using Core::Networking::JsonConverter;
using Core::Networking::ServerConnection;
using Core::Networking::TestConnectHelper;
using Core::Statistics::Manager;
using Core::Statistics::Report;
using Core::Utilities::CitiesHelper;
using Core::Utilities::DeviceInfoHelper;
using Core::Utilities::LocalTimeHelper;
using Core::Utilities::Logger;
using Core::Utilities::PlaybackConfigurationLoader;
using Core::Utilities::StringUtils;
using Core::Utilities::TestBuildLimits;

namespace {

// Playing time after which a music track counts as played and its report is sent; other kinds do
// not wait for it.
const int kMusicReportHoldMs = 60000;
const int kCredentialStoreRetryMs = 5000;
// How often the saved sign-in is read again while another program holds the database.
const int kSavedSignInRetryMs = 1000;

const char kNotRememberedEntry[] =
    "Хранилище паролей заблокировано или не запущено: вход действует, пока плеер открыт, и не будет запомнен";

// The object and server of the saved sign-in, read without its secrets.
struct SavedPlace {
    PlaybackObject object;
    Server server;
};

// Leaves the credential store alone, so the object and server can be shown while the store is
// locked. The result is empty when the database does not deliver the rows.
std::optional<SavedPlace> ReadSavedPlace()
{
    SavedPlace saved;
    if (!DbManager::GetInstance()->SavedAuthDataWithoutSecrets(saved.object, saved.server))
        return std::nullopt;
    return saved;
}

// The connection's network errors reach the caller through the base of the error family.
ServerConnection::ErrorCallback Forwarded(UserEnvironment::ErrorCallback onError)
{
    // An empty onError is allowed: the failure then ends here without a word to the caller.
    return [onError](std::shared_ptr<NetworkError> error) {
        if (onError)
            onError(error);
    };
}

// A connection made for one request lives until its reply has been handled: both callbacks
// hold it.
template <typename Result>
std::function<void(Result)> HoldingConnection(const std::shared_ptr<ServerConnection>& connection,
                                              std::function<void(Result)> onSuccess)
{
    return [connection, onSuccess](Result result) {
        if (onSuccess)
            onSuccess(std::move(result));
    };
}

ServerConnection::ErrorCallback HoldingConnection(const std::shared_ptr<ServerConnection>& connection,
                                                  UserEnvironment::ErrorCallback onError)
{
    return [connection, forwarded = Forwarded(onError)](std::shared_ptr<NetworkError> error) { forwarded(error); };
}

// Every playlist of the configuration with the period's id for the kind; the last match wins,
// whatever its own kind.
std::map<Core::DataTypes::Playback::ContentType, Core::DataTypes::Playback::Playlist> PlaylistsOfPeriod(
    const PlaybackConfiguration& configuration, const Core::DataTypes::Playback::PlaybackPeriod& period)
{
    using namespace Core::DataTypes::Playback;
    std::map<ContentType, Playlist> playlists;
    for (ContentType kind : {Music, Video, Photo}) {
        // A kind without an entry, or with id 0, has no playlist in this period and gets no key in
        // the result. The same goes for an id that no playlist of the configuration carries, so
        // callers have to look a kind up rather than expect all three.
        const auto id = period.playlist_ids.find(kind);
        if (id == period.playlist_ids.end() || id->second == 0)
            continue;
        for (const Playlist& playlist : configuration.playlists) {
            if (playlist.id == id->second)
                playlists[kind] = playlist;
        }
    }
    return playlists;
}

// Turns the configuration's order, days with their periods, into schedules with their days. If
// schedule 7 has an equal period on days 1 and 2, the result holds one schedule with the days 1
// and 2 and that period once. Periods with schedule id -1 are left out. The map sorts by id, so
// the result comes in ascending order of schedule id, although the id itself is not handed on.
std::vector<UserFacingSchedule> SchedulesOfConfiguration(const PlaybackConfiguration& configuration)
{
    std::map<int32_t, UserFacingSchedule> schedules;
    for (const auto& day : configuration.schedule) {
        for (const auto& period : day.periods) {
            if (period.schedule_id == -1)
                continue;
            // try_emplace creates the schedule at its first period and finds it again later, so
            // the name is the one of the first period met; a differing name in a later period is
            // ignored.
            const auto [entry, added] = schedules.try_emplace(period.schedule_id);
            UserFacingSchedule& schedule = entry->second;
            if (added)
                schedule.name = period.schedule_name;
            auto& days = schedule.day_of_week_ids;
            if (std::find(days.begin(), days.end(), day.day_of_week_id) == days.end())
                days.push_back(day.day_of_week_id);
            // The playlists are resolved before the comparison, since PlaybackPeriodInfo is
            // compared as a whole: a period is left out when an equal entry is already listed for
            // this schedule.
            UserFacingSchedule::PlaybackPeriodInfo info{period, PlaylistsOfPeriod(configuration, period)};
            if (std::find(schedule.periods.begin(), schedule.periods.end(), info) == schedule.periods.end())
                schedule.periods.push_back(std::move(info));
        }
    }
    std::vector<UserFacingSchedule> result;
    for (auto& [id, schedule] : schedules)
        result.push_back(std::move(schedule));
    return result;
}

} // namespace

// The shared owner of the environment in use. BuildFrom and StoreNewEnvironment set it,
// ReleaseEnvironment resets it. Callers may hold copies beyond that, which is why a released
// environment also carries the cleared flag.
std::shared_ptr<UserEnvironment> UserEnvironment::sCurrentEnvironment;

// For a sign-in whose secrets are at hand: requests to the service go out from within the
// constructor.
UserEnvironment::UserEnvironment(const Server& server, const PlaybackObject& object, const std::string& login,
                                 const std::string& password, const std::string& token)
    : UserEnvironment(server, object, login, password, token, false)
{
}

// For a saved sign-in whose secrets could not be read: password and token stay empty, and nothing
// is sent to the service until CredentialStoreAnswered fills them in.
UserEnvironment::UserEnvironment(const Server& server, const PlaybackObject& object, const std::string& login)
    : UserEnvironment(server, object, login, std::string(), std::string(), true)
{
}

UserEnvironment::UserEnvironment(const Server& server, const PlaybackObject& object, const std::string& login,
                                 const std::string& password, const std::string& token,
                                 bool waitsForCredentialStore)
    : QObject(nullptr)
    , serverConnection(server, object, token)
    , login(login)
    , password(password)
    , waitingForCredentialStore(waitsForCredentialStore)
{
    // The listeners are registered before StartTalkingToService sends the first requests, so that
    // a token or account error in their replies already finds this environment.
    serverConnection.SetUnathorizedErrorListener(this);
    serverConnection.SetObjectExportedErrorListener(this);

    // Autostart is armed in both cases, because the player is built from the configuration in the
    // database and needs neither password nor token. Playback can thus begin while the credential
    // store is still closed.
    CheckAutoStartEnabled();
    if (waitingForCredentialStore)
        WaitForCredentialStore();
    else
        StartTalkingToService();
}

UserEnvironment::~UserEnvironment() = default;

// Needs a token in serverConnection and waitingForCredentialStore already false, since
// StartUpdateTimer returns without arming the timer while that flag is set. It runs from the
// constructor or, after a wait, from CredentialStoreAnswered.
void UserEnvironment::StartTalkingToService()
{
    StartUpdateTimer();
    SendPlayerVersion();
    Manager::TryToSendStoredReports(&serverConnection);
}

bool UserEnvironment::WaitsForCredentialStore() const
{
    return waitingForCredentialStore;
}

bool UserEnvironment::SignInRemembered() const
{
    return signInRemembered;
}

void UserEnvironment::WaitForCredentialStore()
{
    Logger::Log("Не удалось прочитать данные входа из хранилища паролей: оно заблокировано или ещё не запущено. "
                "Вход сохранён; плеер ждёт, пока хранилище откроется");
    // The timer and the store's change signal lead to the same slot. The signal brings a quick
    // answer when the store opens; the timer covers a store that opens without one, or a database
    // that was held during the last read.
    connect(&credentialStoreTimer, &QTimer::timeout, this, &UserEnvironment::AskCredentialStoreAgain);
    credentialStoreTimer.start(
        int(TestBuildLimits::Limit("PLAYER_CREDENTIAL_STORE_RETRY_MS", kCredentialStoreRetryMs)));
    // SLOT() passes the slot's name as text that Qt looks up at run time. Renaming
    // AskCredentialStoreAgain or taking it out of the slots would still compile, but the signal
    // would no longer arrive.
    Core::DataBase::CredentialStore::ConnectChanges(this, SLOT(AskCredentialStoreAgain()));
    // The desktop's dialog once per start; a person who cancelled it has the notice's button.
    static bool unlockAsked = false;
    if (!std::exchange(unlockAsked, true))
        Core::DataBase::CredentialStoreUnlock::Ask();
}

// The store's change signal still comes after the secrets were read; it is not a question then.
// A question is answered within seconds, whatever the store's dialog does.
void UserEnvironment::AskCredentialStoreAgain()
{
    // One read is out at a time: a timer tick or change signal that comes before its answer is
    // dropped, and the flag is lowered when the answer arrives. The repeating timer brings the
    // next question, so an unsuccessful answer needs no retry of its own.
    if (!waitingForCredentialStore || askingCredentialStore || cleared)
        return;
    askingCredentialStore = true;
    using Read = DbManager::AuthDataRead;
    // A weak pointer, so that a read under way does not keep an abandoned environment alive. It
    // can be locked only when the environment is owned by a shared_ptr, which is not yet so inside
    // the constructor; the first question therefore has to come from the event loop.
    const std::weak_ptr<UserEnvironment> waiting = weak_from_this();
    DbManager::GetInstance()->ReadAuthData([waiting](Read read, DbManager::AuthData saved) {
        // Held while it answers: without the sign-in it lets itself go. One replaced by a new
        // sign-in meanwhile has nothing to wait for.
        const std::shared_ptr<UserEnvironment> environment = waiting.lock();
        if (!environment || environment->cleared || environment != sCurrentEnvironment)
            return;
        environment->askingCredentialStore = false;
        // Only a read that found no sign-in ends the wait without it; a held database or a closed
        // store is asked again.
        if (read == Read::Read || read == Read::NotSaved)
            environment->CredentialStoreAnswered(read == Read::Read, saved);
    });
}

// Playback goes on as it is: a changed configuration reaches the player as a timed update's
// does, at the end of the track.
void UserEnvironment::CredentialStoreAnswered(bool signInFound, const DbManager::AuthData& saved)
{
    // The flag goes down before anything else, because StartTalkingToService and PlaybackObjects
    // both turn back while it is set.
    waitingForCredentialStore = false;
    credentialStoreTimer.stop();
    if (!signInFound) {
        Logger::Log("Хранилище паролей открылось, но сохранённого входа в нём нет");
        // Lets go of the running environment but, unlike ClearEnvironment, leaves the database,
        // the content files and the settings as they are. The signal after it can still be emitted
        // because the handler in AskCredentialStoreAgain holds a shared pointer until this method
        // returns.
        ReleaseEnvironment();
        emit CredentialStoreOpened(false);
        return;
    }
    Logger::Log("Хранилище паролей открылось, вход восстановлен");
    // Password and token are in place before the first request is made. The login needs no
    // restoring: the constructor received it together with the server and the object.
    password = saved.password;
    serverConnection.SetPlaybackObjectAndToken(saved.object, saved.token);
    StartTalkingToService();
    // The update timer just started fires for the first time after a full interval, so a check is
    // run now to catch up on what the wait has missed.
    RunTimedConfigurationUpdate();
    if (saved.secretsInClear)
        MoveClearTextSecretsOnceStoreOpens();
    // Emitted last, when the token is in use and the timer is armed, so that receivers find an
    // environment that is ready for requests.
    emit CredentialStoreOpened(true);
}

void UserEnvironment::MoveClearTextSecretsOnceStoreOpens()
{
    Logger::Log("Пароль и токен хранятся в базе данных открытым текстом, как их хранила прежняя версия плеера; "
                "они будут перенесены в хранилище паролей, как только оно будет открыто");
    connect(&clearTextSecretsTimer, &QTimer::timeout, this, &UserEnvironment::MoveClearTextSecrets);
    // Started before the first attempt is queued, because MoveClearTextSecrets reads the running
    // timer as the sign that there is still something to move.
    clearTextSecretsTimer.start(
        int(TestBuildLimits::Limit("PLAYER_CREDENTIAL_STORE_RETRY_MS", kCredentialStoreRetryMs)));
    Core::DataBase::CredentialStore::ConnectChanges(this, SLOT(MoveClearTextSecrets()));
    // The first attempt runs from the event loop, after the caller has returned; later ones follow
    // from the timer and the change signal.
    QTimer::singleShot(0, this, &UserEnvironment::MoveClearTextSecrets);
}

// The store's change signal comes after the move too; the stopped timer says it is done.
void UserEnvironment::MoveClearTextSecrets()
{
    // ReleaseEnvironment does not stop this timer, so the cleared flag is what keeps an
    // environment that a caller still holds from moving secrets. The middle condition drops a tick
    // that comes while a move is under way.
    if (!clearTextSecretsTimer.isActive() || movingClearTextSecrets || cleared)
        return;
    movingClearTextSecrets = true;
    const std::weak_ptr<UserEnvironment> moving = weak_from_this();
    DbManager::GetInstance()->MoveClearTextSecrets([moving](bool moved) {
        const std::shared_ptr<UserEnvironment> environment = moving.lock();
        if (!environment)
            return;
        // A move that failed leaves the timer running, and the next tick or change signal tries
        // again. The timer stops at the first success.
        environment->movingClearTextSecrets = false;
        if (moved)
            environment->clearTextSecretsTimer.stop();
    });
}

// More than a question: with no environment yet, it builds one from the saved sign-in, which can
// arm autostart and send requests. The answer is also true while that environment still waits for
// the credential store.
bool UserEnvironment::UserIsSignedIn()
{
    return sCurrentEnvironment || BuildFromSavedData();
}

// Without a sign-in the callback is not called at all, so a caller that has to react to that case
// must ask UserIsSignedIn. With one it is called before this method returns.
void UserEnvironment::GetSignedInEnvironment(std::function<void(std::shared_ptr<UserEnvironment>)> callback)
{
    if (!callback)
        return;
    if (sCurrentEnvironment || BuildFromSavedData())
        callback(sCurrentEnvironment);
}

// Unlike UserIsSignedIn, this waits for a database that another program holds. waitsForDatabase
// tells the caller once that the wait has begun, and done gets the result when the rows have been
// read or found missing; if an environment exists already, done is called before this returns.
void UserEnvironment::RestoreFromSavedData(std::function<void(SavedSignIn)> done,
                                           std::function<void()> waitsForDatabase)
{
    ReadSavedSignIn(std::move(done), std::move(waitsForDatabase), false);
}

void UserEnvironment::ReadSavedSignIn(std::function<void(SavedSignIn)> done, std::function<void()> waitsForDatabase,
                                      bool waitedForDatabase)
{
    // Checked at the start of each round, so a sign-in made during the wait for the database ends
    // the wait with that environment, and no further read is made.
    if (sCurrentEnvironment) {
        done(sCurrentEnvironment->WaitsForCredentialStore() ? SavedSignIn::StoreUnreadable : SavedSignIn::Restored);
        return;
    }
    DbManager::GetInstance()->ReadAuthData([done, waitsForDatabase, waitedForDatabase](DbManager::AuthDataRead read,
                                                                                     DbManager::AuthData saved) {
        // Rows that another program holds are no lost sign-in: they are read again.
        if (read == DbManager::AuthDataRead::RowsUnreadable) {
            // waitedForDatabase is false in the first round only. A database held for ten seconds
            // thus gives one log entry and one call of waitsForDatabase, about ten reads, and then
            // a single done.
            if (!waitedForDatabase) {
                Logger::Log("База данных плеера (db.sqlite) занята другой программой или не открывается: плеер "
                            "ждёт её и читает сохранённый вход снова каждую секунду");
                if (waitsForDatabase)
                    waitsForDatabase();
            }
            // No environment exists yet that the timer could be tied to, so the callbacks travel
            // along as copies and have to stay valid until the database can be read.
            QTimer::singleShot(kSavedSignInRetryMs, [done, waitsForDatabase] {
                ReadSavedSignIn(done, waitsForDatabase, true);
            });
            return;
        }
        if (waitedForDatabase)
            Logger::Log("База данных плеера снова читается: сохранённый вход прочитан");
        done(BuildFrom(read, saved));
    });
}

// The variant that does not wait: rows that another program holds give None here as well, so the
// caller sees no sign-in, while ReadSavedSignIn would read them again.
bool UserEnvironment::BuildFromSavedData()
{
    DbManager::AuthData saved;
    const DbManager::AuthDataRead read = DbManager::GetInstance()->SavedAuthData(saved);
    return BuildFrom(read, saved) != SavedSignIn::None;
}

// Waiting for the credential store runs the event loop, where another caller may have built it.
UserEnvironment::SavedSignIn UserEnvironment::BuildFrom(DbManager::AuthDataRead read, const DbManager::AuthData& saved)
{
    using Read = DbManager::AuthDataRead;
    // Without the rows nothing can be built.
    if (read == Read::NotSaved || read == Read::RowsUnreadable)
        return SavedSignIn::None;
    // With rows and secrets the environment starts in full; with the rows alone, in the branch
    // below, it starts waiting for the credential store. An environment that exists already is
    // kept, whatever was read, since replacing it would cut off its player and its requests.
    if (!sCurrentEnvironment && read == Read::Read) {
        sCurrentEnvironment = std::make_shared<UserEnvironment>(saved.server, saved.object, saved.login,
                                                                saved.password, saved.token);
        if (saved.secretsInClear)
            sCurrentEnvironment->MoveClearTextSecretsOnceStoreOpens();
    } else if (!sCurrentEnvironment)
        sCurrentEnvironment = std::make_shared<UserEnvironment>(saved.server, saved.object, saved.login);
    // The state is taken from the environment, not from the read: one that another caller built
    // meanwhile may have its secrets although this read did not get them, or the reverse.
    return sCurrentEnvironment->WaitsForCredentialStore() ? SavedSignIn::StoreUnreadable : SavedSignIn::Restored;
}

void UserEnvironment::ServersFromApi(std::function<void(ServerList)> onSuccess, ErrorCallback onError,
                                     bool englishLanguage, bool plainHttp)
{
    ServerConnection::Servers(onSuccess, Forwarded(onError), englishLanguage, plainHttp);
}

// Takes the server list from the resources built into the program, so it works without a network.
// One of the callbacks is called before this returns; both have to be set, as they are called
// without a check.
void UserEnvironment::Servers(std::function<void(ServerList)> onSuccess, ErrorCallback onError)
{
    QFile file(QStringLiteral(":/jsons/servers.json"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        onError(Error::CreateReadFileError());
        return;
    }
    QByteArray bytes = file.readAll();
    file.close();
    // The text ends at the first zero byte, as a C string would; bytes from there on do not reach
    // the JSON converter.
    if (bytes.contains('\0'))
        bytes.truncate(bytes.indexOf('\0'));
    onSuccess(JsonConverter::ServersFromResponse(QString::fromUtf8(bytes)));
}

void UserEnvironment::CheckServerIsHttpsAndAvailable(const Server& server, std::function<void()> onNotHttps,
                                                     std::function<void()> onAvailable,
                                                     std::function<void()> onUnavailable)
{
    // A server address without https is not looked up at all: onNotHttps is then the only callback
    // that runs.
    if (!StringUtils::StringStartsWith(server.url, "https:")) {
        if (onNotHttps)
            onNotHttps();
        return;
    }
    // One helper serves all lookups and lives as long as the process, so a lookup does not depend
    // on the caller staying around.
    static const auto helper = std::make_shared<TestConnectHelper>();
    helper->LookUp(server.url, onAvailable, onUnavailable);
}

void UserEnvironment::PlaybackObjects(const Server& server, const std::string& login, const std::string& password,
                                      std::function<void(PlaybackObjectList)> onSuccess, ErrorCallback onError)
{
    // No environment is needed for this, so the request gets a connection of its own. No error
    // listener is registered on it: a failed sign-in attempt goes to onError and does not disturb
    // an environment that is in use.
    const auto connection = std::make_shared<ServerConnection>(server);
    connection->PlaybackObjects(login, password, HoldingConnection(connection, onSuccess),
                                HoldingConnection(connection, onError));
}

void UserEnvironment::CreateAndStoreEnvironment(const Server& server, const PlaybackObject& object,
                                                const std::string& login, const std::string& password,
                                                std::function<void(std::shared_ptr<UserEnvironment>)> onSuccess,
                                                ErrorCallback onError)
{
    // This connection serves the sign-in request only. The environment built by
    // StoreNewEnvironment makes its own connection from the server, the object and the token
    // received here.
    const auto connection = std::make_shared<ServerConnection>(server);
    connection->SignIn(
        login, password, object,
        [connection, server, object, login, password, onSuccess, onError](std::string token) {
            StoreNewEnvironment(server, object, login, password, token, onSuccess, onError);
        },
        HoldingConnection(connection, onError));
}

void UserEnvironment::SendConfirmationCode(const Server& server, std::string phone,
                                           std::function<void(std::string)> onSuccess, ErrorCallback onError)
{
    const auto connection = std::make_shared<ServerConnection>(server);
    connection->SendConfirmationCode(phone, HoldingConnection(connection, onSuccess),
                                     HoldingConnection(connection, onError));
}

void UserEnvironment::CreateAndStoreEnvironment(const Server& server, const std::string& phone,
                                                const std::string& city,
                                                std::function<void(std::shared_ptr<UserEnvironment>)> onSuccess,
                                                ErrorCallback onError)
{
    const auto connection = std::make_shared<ServerConnection>(server);
    connection->SignUp(
        phone, city,
        [connection, server, onSuccess, onError](std::shared_ptr<PlaybackObject> object, std::string token) {
            // Signing up by phone yields an object and a token but no login or password, so both
            // are stored and kept empty.
            StoreNewEnvironment(server, *object, std::string(), std::string(), token, onSuccess, onError);
        },
        HoldingConnection(connection, onError));
}

void UserEnvironment::BusinessTypes(const Server& server,
                                    std::function<void(std::vector<std::shared_ptr<BusinessType>>)> onSuccess,
                                    ErrorCallback onError)
{
    const auto connection = std::make_shared<ServerConnection>(server);
    connection->BusinessTypes(HoldingConnection(connection, onSuccess), HoldingConnection(connection, onError));
}

void UserEnvironment::MusicStyles(const Server& server,
                                  std::function<void(std::vector<std::shared_ptr<MusicStyle>>)> onSuccess,
                                  ErrorCallback onError)
{
    const auto connection = std::make_shared<ServerConnection>(server);
    connection->MusicStyles(HoldingConnection(connection, onSuccess), HoldingConnection(connection, onError));
}

std::vector<std::string> UserEnvironment::SuitableCities(std::string prefix)
{
    return CitiesHelper::GetInstance()->SuitableCities(prefix);
}

// A credential store that is locked or not running keeps no secret: the sign-in then holds for
// this run only, and the next start asks for it again.
void UserEnvironment::StoreNewEnvironment(const Server& server, const PlaybackObject& object, const std::string& login,
                                          const std::string& password, const std::string& token,
                                          const std::function<void(std::shared_ptr<UserEnvironment>)>& onSuccess,
                                          const ErrorCallback& onError)
{
    DbManager* db = DbManager::GetInstance();
    // The failure exits all come before sCurrentEnvironment is replaced, so after an error the
    // environment that was in use is still the current one.
    if (!db->InitEmptyDataBase()) {
        onError(Error::CreateDataBaseError());
        return;
    }
    // Asked once: each question waits for the secret service's answer.
    const bool storeOpen = CredentialStore::IsOpen();
    // With the store closed, SaveAuthData is skipped and the rows are written without secrets.
    // With the store open, a failed save is an error at once. So an open store and a good save
    // give a remembered sign-in, a closed store and good rows give one for this run, and the other
    // combinations end in onError.
    const bool remembered = storeOpen && db->SaveAuthData(object, server, login, password, token);
    if (!remembered) {
        // With the store open, it was the database that failed.
        if (storeOpen || !db->SaveAuthDataWithoutSecrets(object, server)) {
            onError(Error::CreateDataBaseError());
            return;
        }
        Logger::Log(kNotRememberedEntry);
    }
    // An environment that was waiting for the credential store is replaced here without being
    // cleared. If its answer still comes, AskCredentialStoreAgain drops it, because it is no
    // longer the current one.
    sCurrentEnvironment = std::make_shared<UserEnvironment>(server, object, login, password, token);
    sCurrentEnvironment->signInRemembered = remembered;
    onSuccess(sCurrentEnvironment);
}

std::shared_ptr<PlaybackObject> UserEnvironment::CurrentPlaybackObject() const
{
    // Read from the database at each call rather than from serverConnection, so the result is null
    // when the saved rows cannot be read, even though an environment is running.
    const auto saved = ReadSavedPlace();
    return saved ? std::make_shared<PlaybackObject>(saved->object) : nullptr;
}

void UserEnvironment::SignOut(std::function<void()> onSuccess, ErrorCallback onError)
{
    // Local data is cleared once the service has confirmed the sign-out. After an error everything
    // stays, and the user can try again.
    serverConnection.SignOut(ClearingHandler(onSuccess), Forwarded(onError));
}

// For callers that do not wait for an outcome: the local data goes whether the service accepts the
// sign-out or the request fails, so leaving works without a network too.
void UserEnvironment::SignOut()
{
    const auto clear = ClearingHandler({});
    serverConnection.SignOut(clear, [clear](std::shared_ptr<NetworkError>) { clear(); });
}

// The account stays on the server when the request fails, so nothing is cleared then.
void UserEnvironment::DeleteAccount(std::function<void()> onSuccess, ErrorCallback onError)
{
    serverConnection.DeleteAccount(ClearingHandler(onSuccess), Forwarded(onError));
}

// The handler holds the user environment while it runs: the clearing releases the last owner,
// and the handler still has work to do after that.
std::function<void()> UserEnvironment::ClearingHandler(std::function<void()> then)
{
    // The shared pointer is taken when the handler runs, not when it is made. Captured earlier, it
    // would keep the environment alive for as long as anything holds the handler.
    return [this, then] {
        const auto keepAlive = weak_from_this().lock();
        ClearEnvironment();
        if (then)
            then();
    };
}

void UserEnvironment::ClearStoredEnvironmentWithoutSigningOut()
{
    ClearEnvironment();
}

void UserEnvironment::ClearEnvironment()
{
    // Comes before the content files are dropped, since it stops the player that may be playing
    // them. What follows goes through other classes and touches no member.
    ReleaseEnvironment();
    // `this` may be gone from here on.
    DbManager::GetInstance()->ClearDataBase();
    ContentFilesHelper::DropContentFiles();
    Settings::SwitchToDefault();
}

void UserEnvironment::ReleaseEnvironment()
{
    // Set first, so that whatever the steps below set off, and any answer that arrives later,
    // already finds the environment cleared.
    cleared = true;
    StopUpdateTimer();
    StopAndClearPlayer();
    // Nothing of a cleared environment acts any more, also while a caller still holds it.
    startPlayerTimer.stop();
    credentialStoreTimer.stop();
    unplayedReports.clear();
    // Many handlers given to serverConnection capture a raw this. Their replies are abandoned
    // while the environment still exists, before the reset below may destroy it.
    serverConnection.AbandonRepliesInFlight();
    // The last owner may go here; from now on no member is touched.
    sCurrentEnvironment.reset();
}

void UserEnvironment::SetUnathorizedErrorListener(Core::UnauthorizedErrorListener* listener)
{
    // The listener is not owned. Its owner has to take it back, with a null pointer or through
    // RemoveErrorListeners, before it is destroyed.
    unauthorizedErrorListener = listener;
}

void UserEnvironment::SetObjectExportedErrorListener(Core::ObjectExportedErrorListener* listener)
{
    objectExportedErrorListener = listener;
}

void UserEnvironment::RemoveErrorListeners(Core::UnauthorizedErrorListener* unauthorized,
                                           Core::ObjectExportedErrorListener* objectExported)
{
    if (!sCurrentEnvironment)
        return;
    // The pointers are compared, so that a screen being closed takes back its own listener and not
    // one that a newer screen has registered since.
    if (sCurrentEnvironment->unauthorizedErrorListener == unauthorized)
        sCurrentEnvironment->unauthorizedErrorListener = nullptr;
    if (sCurrentEnvironment->objectExportedErrorListener == objectExported)
        sCurrentEnvironment->objectExportedErrorListener = nullptr;
}

// The listener may clear the environment before it returns. The account error would come again
// with every timed check, so the checks end here.
void UserEnvironment::OnWrongTokenError()
{
    // Holds the environment until the listener has returned, since clearing it there may release
    // the last other owner. Playback and timer are stopped first, so the listener finds the player
    // silent.
    const auto keepAlive = weak_from_this().lock();
    StopAndClearPlayer();
    StopUpdateTimer();
    if (unauthorizedErrorListener)
        unauthorizedErrorListener->OnWrongTokenError();
}

// As with a wrong token, playback and the timed checks end, but the saved sign-in and the stored
// data stay unless the listener clears them.
void UserEnvironment::OnAccountIsBlockedError()
{
    const auto keepAlive = weak_from_this().lock();
    StopAndClearPlayer();
    StopUpdateTimer();
    if (unauthorizedErrorListener)
        unauthorizedErrorListener->OnAccountIsBlockedError();
}

// Unlike the two account errors, this one leaves the player and the update timer running; what
// happens next is up to the listener.
void UserEnvironment::OnObjectExportedError()
{
    const auto keepAlive = weak_from_this().lock();
    if (objectExportedErrorListener)
        objectExportedErrorListener->OnObjectExportedError();
}

void UserEnvironment::PlaybackObjects(std::function<void(PlaybackObjectList)> onSuccess, ErrorCallback onError)
{
    // The list is asked for with the password, which the store has not given yet.
    if (waitingForCredentialStore) {
        if (onError)
            onError(ServerConnection::CreateNoTokenError());
        return;
    }
    serverConnection.PlaybackObjects(login, password, onSuccess, Forwarded(onError));
}

// The switch signs the old object out on the service, so it begins only when the new sign-in
// can be saved.
void UserEnvironment::ChoosePlaybackObject(const PlaybackObject& object, std::function<void()> onSuccess,
                                           ErrorCallback onError)
{
    // Nothing has been sent at this point, so with a closed store the old object simply stays in
    // use.
    if (!CredentialStore::IsOpen()) {
        onError(Error::CreateCredentialStoreLockedError());
        return;
    }
    serverConnection.SignOut(
        [this, object, onSuccess, onError] { ChoosePlaybackObjectAfterSigningOut(object, onSuccess, onError); },
        Forwarded(onError));
}

void UserEnvironment::ChoosePlaybackObjectAfterSigningOut(const PlaybackObject& object,
                                                          std::function<void()> onSuccess, ErrorCallback onError)
{
    // serverConnection keeps the old object and token until the new token has arrived and the
    // attempt to save it is over; they are replaced together further down.
    serverConnection.SignIn(
        login, password, object,
        [this, object, onSuccess, onError](std::string token) {
            // Saving the secrets runs the event loop, where the environment may be cleared.
            const auto keepAlive = weak_from_this().lock();
            DbManager* db = DbManager::GetInstance();
            const bool saved = db->SaveAuthData(object, *serverConnection.GetServer(), login, password, token);
            // An environment cleared during the save gets no new token, and neither onSuccess nor
            // onError is called for it.
            if (cleared)
                return;
            // The old object is signed out on the service already: whether the store locked since
            // the switch began or the database refused the save, the new sign-in holds for this
            // run, as one from the sign-in screen does. Its rows without secrets, where they can
            // be written, make the next start ask for a sign-in rather than try the revoked token.
            if (!saved) {
                Logger::Log(kNotRememberedEntry);
                db->SaveAuthDataWithoutSecrets(object, *serverConnection.GetServer());
            }
            signInRemembered = saved;
            // Without the new sign-in saved, a configuration that stays stored is no reason to
            // stay with the revoked token: the loader compares its version with the new object's.
            if (!db->RemovePlaybackConfiguration() && saved) {
                onError(Error::CreateDataBaseError());
                return;
            }
            // Must come before the load below: an update of the old object would otherwise occupy
            // the queue, and its configuration could be stored for the new one.
            AbandonConfigurationUpdatesOfOldObject();
            // The player is stopped but not discarded. It gets the new object's configuration at
            // the end of the switch, so screens that hold it can go on using it.
            if (player)
                player->Stop(true);
            // Object and token change together, before the version and the configuration requests
            // go out, so that both are made for the new object.
            serverConnection.SetPlaybackObjectAndToken(object, token);
            SendPlayerVersion();
            // The loader hands a changed configuration to the player already; it is read back
            // anyway, so that the player holds the new object's configuration also when the
            // loader saw no change.
            LoadPlaybackConfiguration(
                [this, onSuccess, onError](bool, std::string) {
                    StoredPlaybackConfiguration(
                        [this, onSuccess](PlaybackConfiguration configuration) {
                            if (player)
                                player->UpdateConfiguration(configuration, false);
                            onSuccess();
                        },
                        onError);
                },
                onError);
        },
        Forwarded(onError));
}

bool UserEnvironment::GetServerInfo(std::string& email, std::string& phone, std::string& landingUrl)
{
    const auto saved = ReadSavedPlace();
    // On false the three output strings keep what they held before.
    if (!saved)
        return false;
    email = saved->server.email;
    phone = saved->server.phone;
    landingUrl = saved->server.landing_url;
    return true;
}

std::string UserEnvironment::PersonalAccountPageUrl() const
{
    const auto saved = ReadSavedPlace();
    if (!saved)
        return std::string();
    const std::string& url = saved->server.url;
    // Keeps the scheme and the host name: an https server on port 8443 with the path /api gives
    // its host after the https scheme, without port and path. For a scheme other than http or
    // https the bare host is returned, and without saved rows an empty string.
    const std::string host = QUrl(QString::fromStdString(url)).host(QUrl::FullyDecoded).toStdString();
    if (StringUtils::StringStartsWith(url, "https:"))
        return "https://" + host;
    if (StringUtils::StringStartsWith(url, "http:"))
        return "http://" + host;
    return host;
}

void UserEnvironment::UserFacingSchedules(std::function<void(std::vector<UserFacingSchedule>)> onSuccess,
                                          ErrorCallback onError)
{
    // Built from the configuration in the database, so it works offline and shows what was last
    // stored, not what the service may hold by now. The callback runs before this returns.
    StoredPlaybackConfiguration(
        [onSuccess](const PlaybackConfiguration& configuration) { onSuccess(SchedulesOfConfiguration(configuration)); },
        onError);
}

void UserEnvironment::Playlists(const DataTypes::Playlists::PlaylistContentType& section,
                                std::function<void(std::vector<std::shared_ptr<DataTypes::Playlists::Playlist>>)> onSuccess,
                                ErrorCallback onError)
{
    serverConnection.Playlists(section, onSuccess, Forwarded(onError));
}

void UserEnvironment::TracksOfPlaylist(const DataTypes::Playlists::PlaylistContentType& section,
                                       const DataTypes::Playlists::Playlist& playlist,
                                       std::function<void(std::shared_ptr<std::vector<DataTypes::Playlists::Track>>)> onSuccess,
                                       ErrorCallback onError)
{
    serverConnection.TracksOfPlaylist(section, playlist, onSuccess, Forwarded(onError));
}

void UserEnvironment::LoadPlaylistsSettings(
    std::function<void(std::shared_ptr<DataTypes::Playlists::PlaylistsSettings>)> onSuccess, ErrorCallback onError)
{
    serverConnection.LoadPlaylistsSettings(onSuccess, Forwarded(onError));
}

void UserEnvironment::SetPlaylistAsActive(const DataTypes::Playlists::PlaylistContentType& section,
                                          const DataTypes::Playlists::Playlist& playlist,
                                          std::function<void()> onSuccess, ErrorCallback onError)
{
    // Changes the choice at the service. Neither the stored configuration nor the player is
    // touched here; they follow when a later configuration update brings a new version.
    serverConnection.SetPlaylistAsActive(section, playlist, onSuccess, Forwarded(onError));
}

void UserEnvironment::SetPlaylistAsActiveForPeriods(const DataTypes::Playlists::PlaylistContentType& section,
                                                    const DataTypes::Playlists::Playlist& playlist, bool morning,
                                                    bool day, bool evening, bool night,
                                                    std::function<void()> onSuccess, ErrorCallback onError)
{
    serverConnection.SetPlaylistAsActiveForPeriods(section, playlist, morning, day, evening, night, onSuccess,
                                                   Forwarded(onError));
}

void UserEnvironment::DeactivatePlaylist(const DataTypes::Playlists::PlaylistContentType& section,
                                         const DataTypes::Playlists::Playlist& playlist,
                                         std::function<void()> onSuccess, ErrorCallback onError)
{
    serverConnection.DeactivatePlaylist(section, playlist, onSuccess, Forwarded(onError));
}

void UserEnvironment::LoadCertifcate(std::function<void(std::string)> onSuccess, ErrorCallback onError)
{
    serverConnection.LoadCertificate(onSuccess, Forwarded(onError));
}

void UserEnvironment::RecommendedPlaylists(
    const BusinessType& businessType, const MusicStyle& musicStyle,
    std::function<void(std::vector<std::shared_ptr<DataTypes::Playlists::RecommendedPlaylist>>)> onSuccess,
    ErrorCallback onError)
{
    serverConnection.RecommendedPlaylists(businessType, musicStyle, onSuccess, Forwarded(onError));
}

void UserEnvironment::SetBusinessType(const BusinessType& businessType, std::function<void()> onSuccess,
                                      ErrorCallback onError)
{
    serverConnection.SetBusinessType(businessType, onSuccess, Forwarded(onError));
}

void UserEnvironment::SetMusicStyles(std::vector<std::shared_ptr<MusicStyle>> musicStyles,
                                     std::function<void()> onSuccess, ErrorCallback onError)
{
    serverConnection.SetMusicStyles(musicStyles, onSuccess, Forwarded(onError));
}

void UserEnvironment::SendLikeAction(Core::LikeAction action, long trackId, std::function<void(LikeStatus)> onSuccess,
                                     ErrorCallback onError)
{
    // The status that the service answers with, not the requested action, is what the player and
    // the database take over. When the request fails, both stay as they were.
    serverConnection.SendLikeAction(
        trackId, action,
        [this, trackId, onSuccess, onError](LikeStatus status) {
            // The player comes first, so it shows the new status even if the stored configuration
            // cannot be changed and onError is called.
            UpdateLikeStatusForTrackInPlayer(trackId, status);
            UpdateLikeStatusForTrack(trackId, status, onSuccess, onError);
        },
        Forwarded(onError));
}

void UserEnvironment::UpdateLikeStatusForTrackInPlayer(long trackId, LikeStatus status)
{
    // GetContentPlayer may build a player here if there is none. It then starts from the
    // configuration not yet changed, and the refresh brings the new status into it.
    if (const std::shared_ptr<Player> current = GetContentPlayer())
        current->RefreshTrackLikeStatus(Music, static_cast<int>(trackId), status);
}

void UserEnvironment::UpdateLikeStatusForTrack(long trackId, LikeStatus status,
                                               std::function<void(LikeStatus)> onSuccess, ErrorCallback onError)
{
    DbManager* db = DbManager::GetInstance();
    PlaybackConfiguration configuration;
    if (!db->SavedPlaybackConfiguration(configuration)) {
        onError(Error::CreateDataBaseError());
        return;
    }
    // The whole configuration is read, changed and written back. A track can stand in the lists of
    // several kinds or more than once in one, so the loop goes on after a match. With no match the
    // configuration is saved unchanged and onSuccess is still called.
    for (auto& [kind, tracks] : configuration.content) {
        for (auto& track : tracks) {
            if (track.id == trackId)
                track.liked = status;
        }
    }
    if (!db->SavePlaybackConfiguration(configuration)) {
        onError(Error::CreateDataBaseError());
        return;
    }
    onSuccess(status);
}

void UserEnvironment::StopAndClearPlayer()
{
    if (!player)
        return;
    // Stopped explicitly, because a screen may hold the same player: dropping this pointer alone
    // would let it play on.
    player->Stop(true);
    player.reset();
}

// The handlers may outlive the environment in a player that a screen still holds; then they
// do nothing.
std::shared_ptr<Player> UserEnvironment::GetContentPlayer()
{
    if (player)
        return player;
    // The player is made at the first request for it. Without a stored configuration the result is
    // null and nothing is remembered, so a later call tries again; callers have to check for null.
    PlaybackConfiguration configuration;
    if (!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration))
        return nullptr;
    player = std::make_shared<Player>(configuration);
    // A QPointer turns null by itself when the QObject is destroyed, and unlike a shared pointer
    // it does not keep the environment alive from within its own player.
    const QPointer<UserEnvironment> environment(this);
    player->SetTrackStartedHandler([environment](const Track& track, int volume, bool resumed) {
        if (environment)
            environment->HandleTrackStarted(track, volume, resumed);
    });
    player->SetTrackProgressHandler([environment](ContentType type, double playedSeconds) {
        if (environment)
            environment->HandleTrackProgress(type, playedSeconds);
    });
    // A stop discards the reports still waiting: a play that was ended before it counted is not
    // reported.
    player->SetPlaybackStopHandler([environment] {
        if (environment)
            environment->unplayedReports.clear();
    });
    return player;
}

void UserEnvironment::RunStartPlayerTimer()
{
    const unsigned int delay = Settings::GetDelayValueSeconds();
    Logger::Log("Автозапуск - включен таймер запуска плеера (" + std::to_string(delay) + " сек.)");
    startPlayerTimer.setSingleShot(true);
    startPlayerTimer.setInterval(static_cast<int>(delay) * 1000);
    // Armed again, the timer still fires one handler.
    disconnect(&startPlayerTimer, &QTimer::timeout, this, nullptr);
    connect(&startPlayerTimer, &QTimer::timeout, this, [this] {
        Logger::Log("Сработал таймер запуска плеера");
        StartPlayerTimerFired();
    });
    startPlayerTimer.start();
}

void UserEnvironment::StartPlayerTimerFired()
{
    // With no configuration stored yet, the pointer is null and the timer passes without effect.
    if (const std::shared_ptr<Player> started = GetContentPlayer())
        started->Start();
}

void UserEnvironment::CheckAutoStartEnabled()
{
    // Both are needed: the setting switched on and the argument on the command line. A player
    // opened by hand, without the argument, does not start by itself.
    if (Settings::AutoRunEnabled() && AppHasAutorunArgument())
        RunStartPlayerTimer();
}

bool UserEnvironment::AppHasAutorunArgument() const
{
    const std::string autorun = Settings::AutoRunArgumentName();
    for (const QString& argument : QCoreApplication::arguments()) {
        if (argument.toUtf8().toStdString() == autorun)
            return true;
    }
    return false;
}

bool UserEnvironment::MainWindowShouldBeMinimized() const
{
    return Settings::AutoRunEnabled() && Settings::MinimizeOnAutoRun() && AppHasAutorunArgument();
}

// Sent when talking to the service begins and again after a switch of the object. A failure is
// only logged. The callbacks hold copies of the texts and no pointer to the environment, so they
// do not depend on it when the reply comes.
void UserEnvironment::SendPlayerVersion()
{
    const std::string version = QCoreApplication::applicationVersion().toUtf8().toStdString();
    // The operating system this player is built for, as the device information names it.
    const std::string os = DeviceInfoHelper::GetOsInfo();
    const std::string platformInfo = DeviceInfoHelper::GetPlatformInfo();
    serverConnection.SendPlayerVersion(
        version, os, platformInfo,
        [version, os, platformInfo] {
            Logger::Log("Версия плеера успешно отправлена на сервер (" + os + " " + version + " " + platformInfo
                        + ")");
        },
        [](std::shared_ptr<Core::DataTypes::NetworkError> error) {
            Logger::Log("Ошибка отправки версии плеера:" + error->message);
        });
}

void UserEnvironment::HandleTrackStarted(const Track& track, int volume, bool resumed)
{
    // The first start of the track has already made its report; another one at a resume would
    // count the play twice.
    if (resumed)
        return;
    // Time and date of one reading of the clock, so that a play at midnight keeps its day.
    const long now = LocalTimeHelper::GetDeviceLocalTimeStamp();
    // Time and date are fixed at the start of the track, although the report may leave much later:
    // a song begun at 23:59:30 and reported after midnight belongs to the day it began.
    const Report report(track, volume, LocalTimeHelper::TimeStringFromSeconds(now, "%H:%M:%S"),
                        LocalTimeHelper::TimeStringFromSeconds(now, "%d.%m.%Y"));
    // A photo counts as shown as soon as it starts. Other kinds wait for HandleTrackProgress, one
    // report per kind; the next track of the same kind replaces a waiting report, so a track
    // skipped too early is not reported.
    if (track.content_type == Photo)
        Manager::TryToSendReport(&serverConnection, report);
    else
        unplayedReports.insert_or_assign(track.content_type, report);
}

void UserEnvironment::HandleTrackProgress(ContentType type, double playedSeconds)
{
    // Once a report has gone out, the entry is missing and further progress calls return here,
    // which gives at most one report per start. Zero seconds do not count as playing.
    const auto unplayed = unplayedReports.find(type);
    if (unplayed == unplayedReports.end() || playedSeconds <= 0)
        return;
    // The seconds are compared as milliseconds. With a limit of 60000, 59.9 seconds give 59900 and
    // the report waits; at 60 seconds it goes out. A video is reported at its first progress above
    // zero.
    if (type == Music
        && playedSeconds * 1000 < TestBuildLimits::Limit("PLAYER_MUSIC_REPORT_HOLD_MS", kMusicReportHoldMs))
        return;
    // Copied before the entry is erased, as a reference into the map would no longer be valid. The
    // erasing comes before the sending, so the report cannot be picked up a second time.
    const Report report = unplayed->second;
    unplayedReports.erase(unplayed);
    Manager::TryToSendReport(&serverConnection, report);
}

void UserEnvironment::LoadPlaybackConfiguration(std::function<void(bool, std::string)> onSuccess,
                                                std::function<void(std::shared_ptr<Error>)> onError,
                                                PlaybackConfigurationLoader::VersionFailure versionFailure)
{
    // The loader says only whether a new configuration was stored; its content is read back from
    // the database and given to the player before onSuccess. The closing false marks the update as
    // asked for by a caller, who is owed an answer, so it survives a switch of the object.
    RunConfigurationUpdate({[this, onSuccess, onError](bool updated, std::string updateTime) {
                                if (!updated) {
                                    onSuccess(false, updateTime);
                                    return;
                                }
                                PlaybackConfiguration configuration;
                                if (!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration)) {
                                    onError(Error::CreateDataBaseError());
                                    return;
                                }
                                if (player)
                                    player->UpdateConfiguration(configuration, false);
                                onSuccess(true, updateTime);
                            },
                            onError, versionFailure},
                           false);
}

void UserEnvironment::StoredPlaybackConfiguration(std::function<void(PlaybackConfiguration)> onSuccess,
                                                  std::function<void(std::shared_ptr<Error>)> onError)
{
    // Reads the database directly, without the update queue, and answers before it returns.
    PlaybackConfiguration configuration;
    if (!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration)) {
        onError(Error::CreateDataBaseError());
        return;
    }
    onSuccess(configuration);
}

void UserEnvironment::RefreshUpdateTimer()
{
    // Stopping first also removes the old connection. Started twice without it, the timer would
    // call UpdateTimerFired twice per tick. The start then reads the interval from the settings
    // again, so a changed value takes effect here.
    StopUpdateTimer();
    StartUpdateTimer();
}

// A user environment waiting for the credential store arms it once the token is there.
void UserEnvironment::StartUpdateTimer()
{
    if (waitingForCredentialStore)
        return;
    updateTimer.setSingleShot(false);
    // Adds a connection at each call, so StopUpdateTimer has to run before the timer is started
    // again. The slot is named as text and must keep this name.
    connect(&updateTimer, SIGNAL(timeout()), this, SLOT(UpdateTimerFired()));
    // The setting is in minutes, the timer takes milliseconds: 30 minutes give 1800000.
    updateTimer.start(int(TestBuildLimits::Limit("PLAYER_UPDATE_INTERVAL_MS",
                                                 qint64(Settings::GetUpdateIntervalMinutes()) * 60000)));
}

void UserEnvironment::StopUpdateTimer()
{
    // Removes all connections of the timer, not just this object's, which leaves it as new for the
    // next StartUpdateTimer.
    updateTimer.disconnect();
    updateTimer.stop();
}

void UserEnvironment::AddConfigurationUpdatedObserver(PlaybackConfigurationUpdatedObserver* observer)
{
    // An observer added twice is kept once, so it is told once and a single removal is enough. The
    // pointers are not owned: an observer has to remove itself before it is destroyed.
    if (std::find(configurationUpdatedObservers.begin(), configurationUpdatedObservers.end(), observer)
        == configurationUpdatedObservers.end())
        configurationUpdatedObservers.push_back(observer);
}

void UserEnvironment::RemoveConfigurationUpdatedObserver(PlaybackConfigurationUpdatedObserver* observer)
{
    configurationUpdatedObservers.erase(
        std::remove(configurationUpdatedObservers.begin(), configurationUpdatedObservers.end(), observer),
        configurationUpdatedObservers.end());
}

void UserEnvironment::UpdateTimerFired()
{
    Logger::Log("Сработал таймер обновления по времени");
    // The stored reports depend on this timer for their later attempts as well, so its interval
    // and each restart of it affect them just as they do the configuration check.
    Manager::RetryStoredReports(&serverConnection);
    RunTimedConfigurationUpdate();
}

void UserEnvironment::RunTimedConfigurationUpdate()
{
    const auto failure = [](std::shared_ptr<Error> error) {
        Logger::Log("\tОбновление по времени: ошибка загрузки конфигурации воспроизведения :" + error->message);
    };
    RunConfigurationUpdate({[this, failure](bool updated, std::string updateTime) {
                                // Observers are told of a check that found nothing new too, and
                                // before the player gets a changed configuration. A check that
                                // fails does not reach them; it is only logged.
                                NotifyConfigurationUpdated(updated, updateTime);
                                if (!updated) {
                                    Logger::Log("\tОбновление по времени: версия конфигурации воспроизведения не "
                                                "изменилась");
                                    return;
                                }
                                Logger::Log("\tОбновление по времени: успешно обновлено до новой версии");
                                PlaybackConfiguration configuration;
                                if (!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration))
                                    failure(Error::CreateDataBaseError());
                                else if (player)
                                    player->UpdateConfiguration(configuration, false);
                            },
                            failure},
                           true);
}

// The next update starts from the event loop, after the caller's callback of the previous one
// has returned; it is dropped with the environment.
void UserEnvironment::RunConfigurationUpdate(PlaybackConfigurationLoader::Handlers handlers, bool timed)
{
    // Updates are queued because each one stores its configuration in the same database, from
    // where its handler reads it back; two at once could mix up whose configuration is read.
    waitingConfigurationUpdates.push_back({std::move(handlers), timed});
    StartNextConfigurationUpdate();
}

void UserEnvironment::StartNextConfigurationUpdate()
{
    // Does nothing while an update is running, so it may be called at any time. The queue moves on
    // when the running update has finished.
    if (runningConfigurationUpdate || waitingConfigurationUpdates.empty())
        return;
    runningConfigurationUpdate = waitingConfigurationUpdates.front();
    waitingConfigurationUpdates.pop_front();
    // A copy of its own, since finished() empties runningConfigurationUpdate before the handlers
    // are called.
    const PlaybackConfigurationLoader::Handlers handlers = runningConfigurationUpdate->handlers;
    // False for an update of an object that is no longer played.
    const auto finished = [this, changes = objectChanges] {
        // objectChanges is captured at the start. If the update began at 0 and the object was
        // switched meanwhile, the counter stands at 1 and the late answer is dropped. It must not
        // reset runningConfigurationUpdate then, as that may already belong to an update of the
        // new object.
        if (changes != objectChanges)
            return false;
        // Emptied before the handler runs, so that an update the handler asks for is not held up
        // by this one. If that starts the queue already, the call posted below finds an update
        // running and returns.
        runningConfigurationUpdate.reset();
        QTimer::singleShot(0, this, [this] { StartNextConfigurationUpdate(); });
        return true;
    };
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(
        serverConnection,
        [handlers, finished](bool updated, std::string updateTime) {
            if (finished())
                handlers.onSuccess(updated, updateTime);
        },
        [handlers, finished](std::shared_ptr<Error> error) {
            if (finished())
                handlers.onError(error);
        },
        handlers.versionFailure);
}

void UserEnvironment::AbandonConfigurationUpdatesOfOldObject()
{
    // A running update that a caller asked for goes back to the front, to be run again for the new
    // object with its callbacks intact. With A running, and a timed T and a requested B waiting, A
    // and B remain, in that order. Timed ones are dropped, as the timer brings new ones.
    if (runningConfigurationUpdate && !runningConfigurationUpdate->timed)
        waitingConfigurationUpdates.push_front(*runningConfigurationUpdate);
    runningConfigurationUpdate.reset();
    // Raising the counter makes the abandoned update's answer void. The queue is not started here:
    // the switch does that with its own load, after the new object and token are set.
    ++objectChanges;
    waitingConfigurationUpdates.erase(std::remove_if(waitingConfigurationUpdates.begin(),
                                                     waitingConfigurationUpdates.end(),
                                                     [](const ConfigurationUpdate& update) { return update.timed; }),
                                      waitingConfigurationUpdates.end());
}

// An observer that a previous one removed is not called any more.
void UserEnvironment::NotifyConfigurationUpdated(bool updated, const std::string& updateTime)
{
    // The round runs over a copy, because an observer may add or remove observers while it is
    // called, which would invalidate the iterators of the member. One added during the round is
    // first told at the next check.
    const auto observers = configurationUpdatedObservers;
    for (PlaybackConfigurationUpdatedObserver* observer : observers) {
        if (std::find(configurationUpdatedObservers.begin(), configurationUpdatedObservers.end(), observer)
            != configurationUpdatedObservers.end())
            observer->PlaybackConfigurationUpdated(updated, updateTime);
    }
}

} // namespace Core
