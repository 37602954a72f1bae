#pragma once

#include "core/data_types/Error.h"
#include "core/data_types/PlaybackConfiguration.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "core/data_types/Track.h"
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
#include <memory>
#include <string>
#include <vector>

namespace Core {

// The signed-in state of one playback object on one server, and the screens' one way into the
// core. At most one exists at a time, in sCurrentEnvironment; the screens reach it only through
// GetSignedInEnvironment. Its request handlers and timers never outlive it: a late answer to one
// of its requests calls nothing.
class UserEnvironment : public QObject,
                        public Core::UnauthorizedErrorListener,
                        public Core::ObjectExportedErrorListener {
    Q_OBJECT
public:
    // Registers itself for the account errors of its connection, arms the start timer after a
    // start at login and the update timer, reports the player version and sends the stored play
    // reports.
    UserEnvironment(const Core::DataTypes::Auth::Server& server,
                    const Core::DataTypes::Auth::PlaybackObject& object, const std::string& login,
                    const std::string& password, const std::string& token);
    ~UserEnvironment() override;

    // Whether a user environment exists or could be built from the saved sign-in data; builds it.
    static bool UserIsSignedIn();
    // Runs `callback` before returning with the current user environment (built from the saved
    // sign-in data when needed), or not at all when there is none.
    static void GetSignedInEnvironment(std::function<void(std::shared_ptr<UserEnvironment>)> callback);

    // A fresh copy of the saved playback object on every call; null when nothing is saved.
    std::shared_ptr<Core::DataTypes::Auth::PlaybackObject> CurrentPlaybackObject() const;

    void SetUnathorizedErrorListener(Core::UnauthorizedErrorListener* listener);
    void SetObjectExportedErrorListener(Core::ObjectExportedErrorListener* listener);
    void OnWrongTokenError() override;
    void OnAccountIsBlockedError() override;
    void OnObjectExportedError() override;

    void RunStartPlayerTimer();
    void CheckAutoStartEnabled();
    bool AppHasAutorunArgument() const;
    bool MainWindowShouldBeMinimized() const;
    void SendPlayerVersion();
    // A music track is reported once it has played for 60 seconds without another music track
    // starting or playback stopping; other tracks at once. A resumed track is not reported again.
    void HandleTrackStarted(const Core::DataTypes::Playback::Track& track, int volume, bool resumed);

    // One configuration update on this environment's connection. Updates run one at a time, in
    // the order asked for, so that an older answer never replaces a newer stored configuration.
    void LoadPlaybackConfiguration(std::function<void(bool, std::string)> onSuccess,
                                   std::function<void(std::shared_ptr<Core::DataTypes::Error>)> onError);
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

public slots:
    void UpdateTimerFired();

private:
    // Builds sCurrentEnvironment from the saved sign-in data; false when nothing is saved.
    static bool BuildFromSavedData();

    void RunConfigurationUpdate(Core::Utilities::PlaybackConfigurationLoader::Handlers handlers);
    void StartNextConfigurationUpdate();
    void NotifyConfigurationUpdated(bool updated, const std::string& updateTime);

    static std::shared_ptr<UserEnvironment> sCurrentEnvironment;

    Core::Networking::ServerConnection serverConnection;
    std::string login;
    std::string password;
    QTimer updateTimer;
    QTimer startPlayerTimer;
    QTimer reportTimer;
    Core::Statistics::Report pendingReport;
    Core::UnauthorizedErrorListener* unauthorizedErrorListener = nullptr;
    Core::ObjectExportedErrorListener* objectExportedErrorListener = nullptr;
    std::vector<Core::PlaybackConfigurationUpdatedObserver*> configurationUpdatedObservers;
    std::deque<Core::Utilities::PlaybackConfigurationLoader::Handlers> waitingConfigurationUpdates;
    bool configurationUpdateRunning = false;
};

} // namespace Core
