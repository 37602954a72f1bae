#include "Fixtures.h"

#include "core/database/DbManager.h"
#include "core/networking/JsonConverter.h"
#include "core/utilities/PlaybackConfigurationLoader.h"
#include "support/ServedConfiguration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Core::DataBase::DbManager;
using Core::Networking::JsonConverter;

QJsonObject ConfigurationJson(int version)
{
    // Version 5 gives tracks 105 and 205, so a track number tells which configuration is in use.
    const auto track = [version](int id) {
        return QJsonObject{{"id", id + version}, {"name", "Song"}, {"author", "Artist"},
                           {"path", "a.mp3"},    {"md5", ""},      {"file_size_bytes", 10}};
    };
    return {{"version", version},
            {"domains", QJsonArray{"http://127.0.0.1:1/media/"}},
            {"schedule", QJsonArray()},
            {"playlists", QJsonArray()},
            {"ads", QJsonArray()},
            {"content", QJsonArray{QJsonObject{{"type", "music"}, {"tracks", QJsonArray{track(100)}}},
                                   QJsonObject{{"type", "clip"}, {"tracks", QJsonArray{track(200)}}}}}};
}

void ServeConfiguration(StandInService& service, const QJsonObject& configuration)
{
    service.SetState(TestSupport::StateServing(configuration));
}

bool StoreConfiguration(int version)
{
    // The JSON is wrapped as in a reply and parsed by JsonConverter, so the database receives a
    // parsed object and not hand-filled fields.
    const QString body = QJsonDocument(QJsonObject{{"configuration", ConfigurationJson(version)}}).toJson();
    return DbManager::GetInstance()->SavePlaybackConfiguration(
        *JsonConverter::PlaybackConfigurationFromResponse(body));
}

long StoredVersion()
{
    Core::DataTypes::Playback::PlaybackConfiguration configuration;
    if (!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration))
        return -1;
    return static_cast<long>(configuration.version);
}

std::function<void(bool, std::string)> UpdateOutcome::OnSuccess()
{
    // Holds a bare pointer to this outcome, which therefore has to outlive any update that may
    // still call back.
    return [this](bool updated, std::string time) {
        calls << (updated ? "updated" : "unchanged");
        updateTime = QString::fromStdString(time);
    };
}

std::function<void(std::shared_ptr<Core::DataTypes::Error>)> UpdateOutcome::OnError()
{
    return [this](std::shared_ptr<Core::DataTypes::Error> failure) {
        calls << "error";
        error = failure;
    };
}

int RequestsEndingWith(const StandInService& service, const QByteArray& suffix)
{
    int count = 0;
    for (const auto& request : service.Requests())
        count += request.Path().endsWith(suffix);
    return count;
}

QString UpdateTimeNow()
{
    return QString::fromStdString(Core::Utilities::PlaybackConfigurationLoader::UserFacingUpdateTime());
}

void VerifyUpdateTimeBetween(const QString& time, const QString& before, const QString& after)
{
    // A failure here returns from this helper alone; the calling test is marked as failed but runs
    // on.
    QVERIFY2(time == before || time == after,
             qPrintable(QString("update time \"%1\", the clock read \"%2\" before and \"%3\" after")
                            .arg(time, before, after)));
}
