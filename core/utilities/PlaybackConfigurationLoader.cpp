/*
 * Runs an update as a chain of reply handlers, each step starting the next or ending the run
 * through one of the caller's callbacks. The database is asked first: a stored configuration leads
 * to a version request, an empty database straight to the download. A downloaded configuration is
 * saved before success is reported. The handlers carry their own copies of the callbacks, but
 * refer to the connection, which must still exist when a reply runs.
 */
#include "core/utilities/PlaybackConfigurationLoader.h"

#include "core/data_types/PlaybackConfiguration.h"
#include "core/database/DbManager.h"
#include "core/networking/ServerConnection.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/utilities/Logger.h"

#include <utility>

namespace Core::Utilities {

using Core::DataBase::DbManager;
using Core::DataTypes::Error;
using Core::DataTypes::NetworkError;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::Networking::ServerConnection;

namespace {

// The reply handler `step`, run only while the connection still names the playback object that
// the request was built for.
template <typename Step>
auto ForTheSameObject(ServerConnection& connection, Step step)
{
    // The object code is copied when the handler is built, which is before the request is sent,
    // and compared with the current one when the reply arrives. The generic parameter pack lets
    // the same wrapper serve version, configuration and error replies.
    return [&connection, objectCode = connection.GetObjectCode(), step](auto... reply) {
        if (connection.GetObjectCode() == objectCode)
            step(std::move(reply)...);
    };
}

} // namespace

void PlaybackConfigurationLoader::UpdatePlaybackConfiguration(
    ServerConnection& connection, std::function<void(bool, std::string)> onSuccess,
    std::function<void(std::shared_ptr<Error>)> onError, VersionFailure versionFailure)
{
    // Bundled so that the later steps can capture the callbacks by value; references to these
    // parameters would dangle once this function returns.
    Handlers handlers {std::move(onSuccess), std::move(onError), versionFailure};
    Logger::Log("Начало обновления конфигурации воспроизведения");
    Logger::Log("\tЗапрос версии конфигурации воспроизведения из локальной базы данных");
    PlaybackConfiguration stored;
    // The contents of `stored` are used only when this returns true.
    if (DbManager::GetInstance()->SavedPlaybackConfiguration(stored)) {
        Logger::Log("\tВ локальной базе есть сохраненная конфигурация воспроизведения с версией "
                    + std::to_string(stored.version));
        GetPlaybackConfigurationVersionFromApi(connection, handlers, static_cast<long>(stored.version));
        return;
    }
    Logger::Log("\tВ локальной базе нет сохраненной конфигурации воспроизведения");
    // With no version to compare, the version request is skipped, and a later failure has no
    // stored configuration to mention.
    LoadPlaybackConfigurationFromApi(connection, handlers, std::nullopt);
}

// Called as a run ends, so the text shows when the outcome was known and not when the update
// began.
std::string PlaybackConfigurationLoader::UserFacingUpdateTime()
{
    // One reading of the clock, so that time and date belong together also around midnight.
    const long now = LocalTimeHelper::GetDeviceLocalTimeStamp();
    return LocalTimeHelper::TimeStringFromSeconds(now, "%H:%M") + " "
        + LocalTimeHelper::TimeStringFromSeconds(now, "%d.%m.%Y");
}

void PlaybackConfigurationLoader::GetPlaybackConfigurationVersionFromApi(ServerConnection& connection,
                                                                         Handlers handlers, long storedVersion)
{
    Logger::Log("\tНачинаем запрос версии конфигурации с сервера");
    connection.PlaybackConfigurationVersion(
        ForTheSameObject(connection, [&connection, handlers, storedVersion](long version) {
            Logger::Log("\tПолучена версия конфигурации воспроизведения с сервера: " + std::to_string(version));
            // Only equality counts: with version 7 stored, a 5 from the service leads to a
            // download just as an 8 does.
            if (version == storedVersion) {
                Logger::Log("\tВерсия сохраненной конфигурации совпадает с версией на сервере");
                Logger::Log("\tПроцесс обновления конфигурации окончен");
                handlers.onSuccess(false, UserFacingUpdateTime());
                return;
            }
            Logger::Log("\tВерсия сохраненной конфигурации НЕ совпадает с версией на сервере");
            // This builds new guarded handlers, which take the object code again; the guard around
            // this handler has just found it unchanged.
            LoadPlaybackConfigurationFromApi(connection, handlers, storedVersion);
        }),
        ForTheSameObject(connection, [handlers](std::shared_ptr<NetworkError> error) {
            Logger::Log("\tОшибка при получении версии конфигурации воспроизведения с сервера: " + error->message);
            Logger::Log("\tИспользуем локальную конфигурации воспроизведения, завершение процесса обновления "
                        "конфигурации");
            // Either way the run ends here without a download. By default the caller sees the same
            // result as for an unchanged version, and only VersionFailure::Error passes the
            // failure on.
            if (handlers.versionFailure == VersionFailure::Error)
                handlers.onError(error);
            else
                handlers.onSuccess(false, UserFacingUpdateTime());
        }));
}

void PlaybackConfigurationLoader::LoadPlaybackConfigurationFromApi(ServerConnection& connection, Handlers handlers,
                                                                   std::optional<long> storedVersion)
{
    // Shared by a failed download and a failed save, so both log the fallback alike before
    // onError. The error must not be null when a version is stored, since its message is read.
    const auto fail = [handlers, storedVersion](std::shared_ptr<Error> error) {
        if (storedVersion)
            Logger::Log("\tИспользуем сохраненную конфигурацию воспроизведения с версией "
                        + std::to_string(*storedVersion) + ": " + error->message);
        handlers.onError(error);
    };
    Logger::Log("Начинаем загрузку конфигурации воспроизведения с сервера");
    connection.GetPlaybackConfiguration(
        ForTheSameObject(connection, [handlers, fail](std::shared_ptr<PlaybackConfiguration> configuration) {
            Logger::Log("\tКонфигурация воспроизведения успешно получена с сервера (версия "
                        + std::to_string(configuration->version) + ")");
            Logger::Log("\tСохранение конфигурации воспроизведения в локальную базу данных");
            // Saving comes before onSuccess, so that true is reported only for a configuration the
            // database has accepted. A failed save ends in onError although the download
            // succeeded.
            if (!DbManager::GetInstance()->SavePlaybackConfiguration(*configuration)) {
                Logger::Log("\tОшибка при сохранении конфигурации воспроизведения в локальную базу данных, вызов "
                            "обработчика ошибки");
                fail(Error::CreateDataBaseError());
                return;
            }
            Logger::Log("\tКонфигурация воспроизведения успешно сохранена в локальную базу данных");
            Logger::Log("\tПроцесс обновления конфигурации окончен");
            handlers.onSuccess(true, UserFacingUpdateTime());
        }),
        ForTheSameObject(connection, [fail](std::shared_ptr<NetworkError> error) {
            Logger::Log("\tОшибка получения конфигурации воспроизведения с сервера, вызов обработчика ошибки");
            fail(error);
        }));
}

} // namespace Core::Utilities
