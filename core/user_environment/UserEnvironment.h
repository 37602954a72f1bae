#pragma once

#include "core/data_types/BusinessType.h"
#include "core/data_types/CataloguePlaylist.h"
#include "core/data_types/CatalogueTrack.h"
#include "core/data_types/Error.h"
#include "core/data_types/LikeAction.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/MusicStyle.h"
#include "core/data_types/PlaybackConfiguration.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/PlaylistContentType.h"
#include "core/data_types/PlaylistsSettings.h"
#include "core/data_types/RecommendedPlaylist.h"
#include "core/data_types/Server.h"
#include "core/data_types/Track.h"
#include "core/data_types/UserFacingSchedule.h"
#include "core/database/DbManager.h"
#include "core/networking/ObjectExportedErrorListener.h"
#include "core/networking/ServerConnection.h"
#include "core/networking/UnauthorizedErrorListener.h"
#include "core/statistics/Report.h"
#include "core/user_environment/PlaybackConfigurationUpdatedObserver.h"
#include "core/utilities/PlaybackConfigurationLoader.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::ContentPlaying {
class Player;
} // namespace Core::ContentPlaying

namespace Core {

// The signed-in state of one playback object on one server, and the screens' one way into the
// core. At most one exists at a time, in sCurrentEnvironment; the screens reach it only through
// GetSignedInEnvironment. Its request handlers and timers never outlive it, nor act once it has
// been cleared: a late answer to one of its requests calls nothing. Every user environment is
// made with std::make_shared.
class UserEnvironment : public QObject,
                        public Core::UnauthorizedErrorListener,
                        public Core::ObjectExportedErrorListener,
                        public std::enable_shared_from_this<UserEnvironment> {
    Q_OBJECT
public:
    using ErrorCallback = std::function<void(std::shared_ptr<Core::DataTypes::Error>)>;
    using ServerList = std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>>;
    using PlaybackObjectList = std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>>;

    // Registers itself for the account errors of its connection, arms the start timer after a
    // start at login and the update timer, reports the player version and sends the stored play
    // reports.
    UserEnvironment(const Core::DataTypes::Auth::Server& server,
                    const Core::DataTypes::Auth::PlaybackObject& object, const std::string& login,
                    const std::string& password, const std::string& token);
    // From a saved sign-in whose password and token the credential store cannot give yet: it
    // plays the stored configuration and sends the service nothing that needs the token. It
    // asks the store again every few seconds and when the store reports a change; once the
    // secrets are read it does what the other constructor does, and checks the configuration as
    // a timed update would.
    UserEnvironment(const Core::DataTypes::Auth::Server& server,
                    const Core::DataTypes::Auth::PlaybackObject& object, const std::string& login);
    ~UserEnvironment() override;

    // Whether a user environment exists or could be built from the saved sign-in data; builds it.
    // Waits for the credential store when it has to read the saved data.
    static bool UserIsSignedIn();
    // The answer of RestoreFromSavedData. StoreUnreadable: a sign-in is saved, but the credential
    // store cannot give its secrets yet (locked, or not running); the user environment has been
    // built without them and waits for the store; the saved data stay as they are.
    enum class SavedSignIn { None, Restored, StoreUnreadable };
    // As UserIsSignedIn, without waiting: `done` runs before this returns when an environment
    // exists or nothing is saved, else from the event loop once the credential store answered.
    // While another program holds the database the rows are read again every second, and
    // `waitsForDatabase` runs once, when the first read meets the held file.
    static void RestoreFromSavedData(std::function<void(SavedSignIn)> done,
                                     std::function<void()> waitsForDatabase = nullptr);
    // Runs `callback` before returning with the current user environment (built from the saved
    // sign-in data when needed), or not at all when there is none.
    static void GetSignedInEnvironment(std::function<void(std::shared_ptr<UserEnvironment>)> callback);

    // Until the credential store has given the password and the token.
    bool WaitsForCredentialStore() const;
    // False for a sign-in made while the credential store could not keep its secrets: it holds
    // for this run, and the next start finds no sign-in. A switch of the object saved since
    // remembers it.
    bool SignInRemembered() const;

    // Before sign-in: the regional servers, from the service or from the built-in list.
    static void ServersFromApi(std::function<void(ServerList)> onSuccess, ErrorCallback onError,
                               bool englishLanguage, bool plainHttp);
    static void Servers(std::function<void(ServerList)> onSuccess, ErrorCallback onError);
    // Exactly one callback answers: the server's url is no "https:" address, or it answers a
    // probe, or it does not (within the probe's time-out).
    static void CheckServerIsHttpsAndAvailable(const Core::DataTypes::Auth::Server& server,
                                               std::function<void()> onNotHttps,
                                               std::function<void()> onAvailable,
                                               std::function<void()> onUnavailable);

    // Signing in and registering. Each request goes through a connection of its own that knows
    // only the server; the two CreateAndStoreEnvironment start the database afresh, save the
    // sign-in (for this run only when the credential store is locked or not running) and make
    // the new current user environment.
    static void PlaybackObjects(const Core::DataTypes::Auth::Server& server, const std::string& login,
                                const std::string& password, std::function<void(PlaybackObjectList)> onSuccess,
                                ErrorCallback onError);
    static void CreateAndStoreEnvironment(const Core::DataTypes::Auth::Server& server,
                                          const Core::DataTypes::Auth::PlaybackObject& object,
                                          const std::string& login, const std::string& password,
                                          std::function<void(std::shared_ptr<UserEnvironment>)> onSuccess,
                                          ErrorCallback onError);
    static void SendConfirmationCode(const Core::DataTypes::Auth::Server& server, std::string phone,
                                     std::function<void(std::string)> onSuccess, ErrorCallback onError);
    static void CreateAndStoreEnvironment(const Core::DataTypes::Auth::Server& server, const std::string& phone,
                                          const std::string& city,
                                          std::function<void(std::shared_ptr<UserEnvironment>)> onSuccess,
                                          ErrorCallback onError);
    static void BusinessTypes(const Core::DataTypes::Auth::Server& server,
                              std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Auth::BusinessType>>)> onSuccess,
                              ErrorCallback onError);
    static void MusicStyles(const Core::DataTypes::Auth::Server& server,
                            std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>>)> onSuccess,
                            ErrorCallback onError);
    static std::vector<std::string> SuitableCities(std::string prefix);

    // A fresh copy of the saved playback object on every call; null when nothing is saved. This and
    // the two queries of the saved server never ask the credential store.
    std::shared_ptr<Core::DataTypes::Auth::PlaybackObject> CurrentPlaybackObject() const;

    // Ending the signed-in state: the timers and the player stop, the current user environment
    // is released, the database, the media folders and the settings are emptied. With
    // callbacks, a failed request changes nothing and reaches onError; SignOut() clears in any
    // case.
    void SignOut(std::function<void()> onSuccess, ErrorCallback onError);
    void SignOut();
    void DeleteAccount(std::function<void()> onSuccess, ErrorCallback onError);
    void ClearStoredEnvironmentWithoutSigningOut();

    void SetUnathorizedErrorListener(Core::UnauthorizedErrorListener* listener);
    void SetObjectExportedErrorListener(Core::ObjectExportedErrorListener* listener);
    // For a listener that goes away: the current user environment forgets each of the two that
    // is the one it holds, and keeps a listener registered since. Builds no user environment from
    // the saved data; a cleared one calls no listener any more.
    static void RemoveErrorListeners(Core::UnauthorizedErrorListener* unauthorized,
                                     Core::ObjectExportedErrorListener* objectExported);
    void OnWrongTokenError() override;
    void OnAccountIsBlockedError() override;
    void OnObjectExportedError() override;
    void StopAndClearPlayer();

    // The player, built from the stored configuration on first demand; null while nothing is
    // stored. Not started here.
    std::shared_ptr<Core::ContentPlaying::Player> GetContentPlayer();

    // The other playback objects of the account, and the switch to one of them; after the switch
    // the player is stopped and holds the new object's configuration. Once the new sign-in is
    // stored, no timed configuration update of the old object is heard or stored any more. While
    // the credential store could not save the new sign-in, the switch is refused before it asks
    // the service anything.
    void PlaybackObjects(std::function<void(PlaybackObjectList)> onSuccess, ErrorCallback onError);
    void ChoosePlaybackObject(const Core::DataTypes::Auth::PlaybackObject& object, std::function<void()> onSuccess,
                              ErrorCallback onError);
    // From the saved sign-in; false, with the strings untouched, when nothing is saved.
    bool GetServerInfo(std::string& email, std::string& phone, std::string& landingUrl);
    // The scheme and host of the saved server; empty when nothing is saved.
    std::string PersonalAccountPageUrl() const;

    // The stored configuration regrouped by schedule, in ascending schedule id.
    void UserFacingSchedules(
        std::function<void(std::vector<Core::DataTypes::Playback::UserFacingSchedule>)> onSuccess,
        ErrorCallback onError);

    // The catalogue of the service, for the signed-in object.
    void Playlists(const Core::DataTypes::Playlists::PlaylistContentType& section,
                   std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Playlists::Playlist>>)> onSuccess,
                   ErrorCallback onError);
    void TracksOfPlaylist(const Core::DataTypes::Playlists::PlaylistContentType& section,
                          const Core::DataTypes::Playlists::Playlist& playlist,
                          std::function<void(std::shared_ptr<std::vector<Core::DataTypes::Playlists::Track>>)> onSuccess,
                          ErrorCallback onError);
    void LoadPlaylistsSettings(
        std::function<void(std::shared_ptr<Core::DataTypes::Playlists::PlaylistsSettings>)> onSuccess,
        ErrorCallback onError);
    void SetPlaylistAsActive(const Core::DataTypes::Playlists::PlaylistContentType& section,
                             const Core::DataTypes::Playlists::Playlist& playlist, std::function<void()> onSuccess,
                             ErrorCallback onError);
    void SetPlaylistAsActiveForPeriods(const Core::DataTypes::Playlists::PlaylistContentType& section,
                                       const Core::DataTypes::Playlists::Playlist& playlist, bool morning, bool day,
                                       bool evening, bool night, std::function<void()> onSuccess,
                                       ErrorCallback onError);
    void DeactivatePlaylist(const Core::DataTypes::Playlists::PlaylistContentType& section,
                            const Core::DataTypes::Playlists::Playlist& playlist, std::function<void()> onSuccess,
                            ErrorCallback onError);
    void LoadCertifcate(std::function<void(std::string)> onSuccess, ErrorCallback onError);
    void RecommendedPlaylists(
        const Core::DataTypes::Auth::BusinessType& businessType, const Core::DataTypes::Auth::MusicStyle& musicStyle,
        std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Playlists::RecommendedPlaylist>>)> onSuccess,
        ErrorCallback onError);
    void SetBusinessType(const Core::DataTypes::Auth::BusinessType& businessType, std::function<void()> onSuccess,
                         ErrorCallback onError);
    void SetMusicStyles(std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> musicStyles,
                        std::function<void()> onSuccess, ErrorCallback onError);

    // Ratings: the status the service answers goes into the stored configuration.
    void SendLikeAction(Core::LikeAction action, long trackId,
                        std::function<void(Core::DataTypes::Playback::LikeStatus)> onSuccess, ErrorCallback onError);
    void UpdateLikeStatusForTrack(long trackId, Core::DataTypes::Playback::LikeStatus status,
                                  std::function<void(Core::DataTypes::Playback::LikeStatus)> onSuccess,
                                  ErrorCallback onError);
    // The player only: it applies the status while it plays.
    void UpdateLikeStatusForTrackInPlayer(long trackId, Core::DataTypes::Playback::LikeStatus status);

    void RunStartPlayerTimer();
    void StartPlayerTimerFired();
    void CheckAutoStartEnabled();
    bool AppHasAutorunArgument() const;
    bool MainWindowShouldBeMinimized() const;
    void SendPlayerVersion();
    // A track is reported once it really plays: a music track once libVLC's position in it has
    // passed 60 seconds (a pause holds the position, and a track that ends, fails, stops or is
    // replaced before gets no report), a video or an advertisement at its first position past
    // the start, a photo when it shows (its block tells the start then). A resumed track is not
    // reported again.
    void HandleTrackStarted(const Core::DataTypes::Playback::Track& track, int volume, bool resumed);
    void HandleTrackProgress(Core::DataTypes::Playback::ContentType type, double playedSeconds);

    // One configuration update on this environment's connection. Updates run one at a time, in
    // the order asked for, so that an older answer never replaces a newer stored configuration.
    void LoadPlaybackConfiguration(std::function<void(bool, std::string)> onSuccess,
                                   std::function<void(std::shared_ptr<Core::DataTypes::Error>)> onError,
                                   Core::Utilities::PlaybackConfigurationLoader::VersionFailure versionFailure
                                   = Core::Utilities::PlaybackConfigurationLoader::VersionFailure::Unchanged);
    void StoredPlaybackConfiguration(
        std::function<void(Core::DataTypes::Playback::PlaybackConfiguration)> onSuccess,
        std::function<void(std::shared_ptr<Core::DataTypes::Error>)> onError);
    // The timed configuration checks; RefreshUpdateTimer starts the countdown over with the
    // interval read anew from the settings.
    void RefreshUpdateTimer();
    void StartUpdateTimer();
    void StopUpdateTimer();
    void AddConfigurationUpdatedObserver(Core::PlaybackConfigurationUpdatedObserver* observer);
    void RemoveConfigurationUpdatedObserver(Core::PlaybackConfigurationUpdatedObserver* observer);

signals:
    // The credential store has answered a user environment that waited for it, once. Without the
    // sign-in in the store, the user environment has ended (the saved data stay) before this.
    void CredentialStoreOpened(bool signInFound);

public slots:
    void UpdateTimerFired();

private slots:
    void AskCredentialStoreAgain();
    void MoveClearTextSecrets();

private:
    UserEnvironment(const Core::DataTypes::Auth::Server& server,
                    const Core::DataTypes::Auth::PlaybackObject& object, const std::string& login,
                    const std::string& password, const std::string& token, bool waitsForCredentialStore);

    // Builds sCurrentEnvironment from the saved sign-in data; false when nothing is saved.
    static bool BuildFromSavedData();
    // RestoreFromSavedData; `waitedForDatabase` once a read has met the held database.
    static void ReadSavedSignIn(std::function<void(SavedSignIn)> done, std::function<void()> waitsForDatabase,
                                bool waitedForDatabase);
    // Makes sCurrentEnvironment from saved data that were read, unless one was made meanwhile;
    // without their secrets, one that waits for the credential store.
    static SavedSignIn BuildFrom(Core::DataBase::DbManager::AuthDataRead read,
                                 const Core::DataBase::DbManager::AuthData& saved);
    // After the server accepted a sign-in or registration.
    static void StoreNewEnvironment(const Core::DataTypes::Auth::Server& server,
                                    const Core::DataTypes::Auth::PlaybackObject& object, const std::string& login,
                                    const std::string& password, const std::string& token,
                                    const std::function<void(std::shared_ptr<UserEnvironment>)>& onSuccess,
                                    const ErrorCallback& onError);

    void ClearEnvironment();
    // Stops everything the environment runs and lets it go as the current one; nothing saved
    // is touched.
    void ReleaseEnvironment();
    // What needs the token: the timed configuration checks, the version report and the stored
    // play reports.
    void StartTalkingToService();
    void WaitForCredentialStore();
    void CredentialStoreAnswered(bool signInFound, const Core::DataBase::DbManager::AuthData& saved);
    // For secrets read from the clear-text columns of an older player's database: they are moved
    // into the credential store once it is open, asked every few seconds and when it reports a
    // change, never on the way to playing.
    void MoveClearTextSecretsOnceStoreOpens();
    void RunTimedConfigurationUpdate();
    // A reply handler that clears the environment, then calls `then` when it is set.
    std::function<void()> ClearingHandler(std::function<void()> then);
    void ChoosePlaybackObjectAfterSigningOut(const Core::DataTypes::Auth::PlaybackObject& object,
                                             std::function<void()> onSuccess, ErrorCallback onError);

    // A configuration update waiting or running; a timed one is the update timer's.
    struct ConfigurationUpdate {
        Core::Utilities::PlaybackConfigurationLoader::Handlers handlers;
        bool timed = false;
    };
    void RunConfigurationUpdate(Core::Utilities::PlaybackConfigurationLoader::Handlers handlers, bool timed);
    void StartNextConfigurationUpdate();
    // When the playback object changes: the timed updates, waiting or running, are dropped
    // unheard; one that a screen asked for runs again for the new object when the next update is
    // asked for, so that it is answered all the same.
    void AbandonConfigurationUpdatesOfOldObject();
    void NotifyConfigurationUpdated(bool updated, const std::string& updateTime);

    static std::shared_ptr<UserEnvironment> sCurrentEnvironment;

    Core::Networking::ServerConnection serverConnection;
    std::string login;
    std::string password;
    std::shared_ptr<Core::ContentPlaying::Player> player;
    QTimer updateTimer;
    QTimer startPlayerTimer;
    QTimer credentialStoreTimer;
    bool waitingForCredentialStore = false;
    bool signInRemembered = true;
    // One question at a time.
    bool askingCredentialStore = false;
    // Runs until the clear-text secrets are moved; one move at a time.
    QTimer clearTextSecretsTimer;
    bool movingClearTextSecrets = false;
    // The report of each kind's track that has started but not yet played long enough.
    std::map<Core::DataTypes::Playback::ContentType, Core::Statistics::Report> unplayedReports;
    Core::UnauthorizedErrorListener* unauthorizedErrorListener = nullptr;
    Core::ObjectExportedErrorListener* objectExportedErrorListener = nullptr;
    std::vector<Core::PlaybackConfigurationUpdatedObserver*> configurationUpdatedObservers;
    std::deque<ConfigurationUpdate> waitingConfigurationUpdates;
    std::optional<ConfigurationUpdate> runningConfigurationUpdate;
    // Counts the changes of the playback object; an update that was running before the last one
    // is not heard any more.
    unsigned objectChanges = 0;
    // Set by ClearEnvironment: an operation that ran the event loop meanwhile ends quietly.
    bool cleared = false;
};

} // namespace Core
