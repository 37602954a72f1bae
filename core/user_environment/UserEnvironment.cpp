#include "core/user_environment/UserEnvironment.h"

#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/statistics/Manager.h"
#include "core/utilities/DeviceInfoHelper.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/utilities/Logger.h"
#include "core/utilities/PlaybackConfigurationLoader.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace Core {

using Core::DataBase::DbManager;
using Core::DataTypes::Error;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::DataTypes::Playback::Track;
using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;
using Core::Statistics::Manager;
using Core::Statistics::Report;
using Core::Utilities::DeviceInfoHelper;
using Core::Utilities::LocalTimeHelper;
using Core::Utilities::Logger;
using Core::Utilities::PlaybackConfigurationLoader;

namespace {

struct SavedSignIn {
    PlaybackObject object;
    Server server;
    std::string login;
    std::string password;
    std::string token;
};

std::optional<SavedSignIn> ReadSavedSignIn()
{
    SavedSignIn saved;
    if (!DbManager::GetInstance()->SavedAuthData(saved.object, saved.server, saved.login, saved.password,
                                                 saved.token))
        return std::nullopt;
    return saved;
}

} // namespace

std::shared_ptr<UserEnvironment> UserEnvironment::sCurrentEnvironment;

UserEnvironment::UserEnvironment(const Server& server, const PlaybackObject& object, const std::string& login,
                                 const std::string& password, const std::string& token)
    : QObject(nullptr)
    , serverConnection(server, object, token)
    , login(login)
    , password(password)
{
    serverConnection.SetUnathorizedErrorListener(this);
    serverConnection.SetObjectExportedErrorListener(this);

    CheckAutoStartEnabled();
    StartUpdateTimer();

    SendPlayerVersion();
    Manager::TryToSendStoredReports(&serverConnection);

    reportTimer.setSingleShot(true);
    connect(&reportTimer, &QTimer::timeout, this,
            [this] { Manager::TryToSendReport(&serverConnection, pendingReport); });
}

UserEnvironment::~UserEnvironment() = default;

bool UserEnvironment::UserIsSignedIn()
{
    return sCurrentEnvironment || BuildFromSavedData();
}

void UserEnvironment::GetSignedInEnvironment(std::function<void(std::shared_ptr<UserEnvironment>)> callback)
{
    if (!callback)
        return;
    if (sCurrentEnvironment || BuildFromSavedData())
        callback(sCurrentEnvironment);
}

bool UserEnvironment::BuildFromSavedData()
{
    const auto saved = ReadSavedSignIn();
    if (!saved)
        return false;
    // Reading the credential store runs the event loop, where another caller may have built it.
    if (!sCurrentEnvironment)
        sCurrentEnvironment = std::make_shared<UserEnvironment>(saved->server, saved->object, saved->login,
                                                                saved->password, saved->token);
    return true;
}

std::shared_ptr<PlaybackObject> UserEnvironment::CurrentPlaybackObject() const
{
    const auto saved = ReadSavedSignIn();
    return saved ? std::make_shared<PlaybackObject>(saved->object) : nullptr;
}

void UserEnvironment::SetUnathorizedErrorListener(Core::UnauthorizedErrorListener* listener)
{
    unauthorizedErrorListener = listener;
}

void UserEnvironment::SetObjectExportedErrorListener(Core::ObjectExportedErrorListener* listener)
{
    objectExportedErrorListener = listener;
}

// The account error would come again with every timed check, so the checks end here.
void UserEnvironment::OnWrongTokenError()
{
    StopUpdateTimer();
    if (unauthorizedErrorListener)
        unauthorizedErrorListener->OnWrongTokenError();
}

void UserEnvironment::OnAccountIsBlockedError()
{
    StopUpdateTimer();
    if (unauthorizedErrorListener)
        unauthorizedErrorListener->OnAccountIsBlockedError();
}

void UserEnvironment::OnObjectExportedError()
{
    if (objectExportedErrorListener)
        objectExportedErrorListener->OnObjectExportedError();
}

void UserEnvironment::RunStartPlayerTimer()
{
    const unsigned int delay = Settings::GetDelayValueSeconds();
    Logger::Log("Автозапуск - включен таймер запуска плеера (" + std::to_string(delay) + " сек.)");
    startPlayerTimer.setSingleShot(true);
    startPlayerTimer.setInterval(static_cast<int>(delay) * 1000);
    // Armed again, the timer still fires one handler.
    disconnect(&startPlayerTimer, &QTimer::timeout, this, nullptr);
    connect(&startPlayerTimer, &QTimer::timeout, this, [] { Logger::Log("Сработал таймер запуска плеера"); });
    startPlayerTimer.start();
}

void UserEnvironment::CheckAutoStartEnabled()
{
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
    if (resumed)
        return;
    const Report report(track, volume, LocalTimeHelper::GetLocalTimeString(), LocalTimeHelper::GetLocalDateString());
    if (track.content_type == Core::DataTypes::Playback::Music) {
        pendingReport = report;
        reportTimer.start(60000);
        return;
    }
    Manager::TryToSendReport(&serverConnection, report);
}

void UserEnvironment::LoadPlaybackConfiguration(std::function<void(bool, std::string)> onSuccess,
                                                std::function<void(std::shared_ptr<Error>)> onError)
{
    RunConfigurationUpdate({[onSuccess, onError](bool updated, std::string updateTime) {
                                if (!updated) {
                                    onSuccess(false, updateTime);
                                    return;
                                }
                                PlaybackConfiguration configuration;
                                if (!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration)) {
                                    onError(Error::CreateDataBaseError());
                                    return;
                                }
                                onSuccess(true, updateTime);
                            },
                            onError});
}

void UserEnvironment::StoredPlaybackConfiguration(std::function<void(PlaybackConfiguration)> onSuccess,
                                                  std::function<void(std::shared_ptr<Error>)> onError)
{
    PlaybackConfiguration configuration;
    if (!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration)) {
        onError(Error::CreateDataBaseError());
        return;
    }
    onSuccess(configuration);
}

void UserEnvironment::RefreshUpdateTimer()
{
    StopUpdateTimer();
    StartUpdateTimer();
}

void UserEnvironment::StartUpdateTimer()
{
    updateTimer.setSingleShot(false);
    connect(&updateTimer, SIGNAL(timeout()), this, SLOT(UpdateTimerFired()));
    updateTimer.start(static_cast<int>(Settings::GetUpdateIntervalMinutes()) * 60000);
}

void UserEnvironment::StopUpdateTimer()
{
    updateTimer.disconnect();
    updateTimer.stop();
}

void UserEnvironment::AddConfigurationUpdatedObserver(PlaybackConfigurationUpdatedObserver* observer)
{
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
    Manager::RetryStoredReports(&serverConnection);
    const auto failure = [](std::shared_ptr<Error> error) {
        Logger::Log("\tОбновление по времени: ошибка загрузки конфигурации воспроизведения :" + error->message);
    };
    RunConfigurationUpdate({[this, failure](bool updated, std::string updateTime) {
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
                            },
                            failure});
}

// The next update starts from the event loop, after the caller's callback of the previous one
// has returned; it is dropped with the environment.
void UserEnvironment::RunConfigurationUpdate(PlaybackConfigurationLoader::Handlers handlers)
{
    waitingConfigurationUpdates.push_back(std::move(handlers));
    StartNextConfigurationUpdate();
}

void UserEnvironment::StartNextConfigurationUpdate()
{
    if (configurationUpdateRunning || waitingConfigurationUpdates.empty())
        return;
    const PlaybackConfigurationLoader::Handlers handlers = waitingConfigurationUpdates.front();
    waitingConfigurationUpdates.pop_front();
    configurationUpdateRunning = true;
    const auto finished = [this] {
        configurationUpdateRunning = false;
        QTimer::singleShot(0, this, [this] { StartNextConfigurationUpdate(); });
    };
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(
        serverConnection,
        [handlers, finished](bool updated, std::string updateTime) {
            finished();
            handlers.onSuccess(updated, updateTime);
        },
        [handlers, finished](std::shared_ptr<Error> error) {
            finished();
            handlers.onError(error);
        });
}

// An observer that a previous one removed is not called any more.
void UserEnvironment::NotifyConfigurationUpdated(bool updated, const std::string& updateTime)
{
    const auto observers = configurationUpdatedObservers;
    for (PlaybackConfigurationUpdatedObserver* observer : observers) {
        if (std::find(configurationUpdatedObservers.begin(), configurationUpdatedObservers.end(), observer)
            != configurationUpdatedObservers.end())
            observer->PlaybackConfigurationUpdated(updated, updateTime);
    }
}

} // namespace Core
