/*
 * Starts demo_service.py with the folder and the schedule as command-line arguments, and turns the
 * state it reports into the program's own data types. Server(), Object() and Token() read that
 * state through State() and together form the sign-in that SaveSignIn() stores. CurrentPeriod(),
 * PlaylistTracks() and Track() search what Configuration() returns. Absent data shows as zeros and
 * empty values, since Qt's JSON getters return defaults.
 */
#include "support/DemoService.h"

#include "core/database/DbManager.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

namespace TestSupport {

// In the base's arguments `folder` is the parameter: the base is built before the member of that
// name.
DemoService::DemoService(const QString& folder, const Schedule& schedule)
    : StandInService(QStringLiteral("demo_service.py"),
                     {folder, "--period-minutes", QString::number(schedule.periodMinutes), "--ads-every-minutes",
                      QString::number(schedule.adsEveryMinutes), "--first-ad-minutes",
                      QString::number(schedule.firstAdMinutes)})
    , folder(folder)
{
}

QProcessEnvironment DemoService::ProgramEnvironment(QProcessEnvironment environment) const
{
    environment.insert("PLAYER_SERVER_LIST_HOST", QStringLiteral("127.0.0.1:%1").arg(TlsPort()));
    environment.insert("PLAYER_EXTRA_CA_CERTIFICATE", CertificateFile());
    return environment;
}

QString DemoService::CertificateFile() const
{
    return QDir(folder).filePath("tls/certificate.pem");
}

Core::DataTypes::Auth::Server DemoService::Server() const
{
    // An empty list gives an undefined first value, so the server then has id 0 and empty texts.
    const QJsonObject record = State()["servers"].toArray().first().toObject();
    Core::DataTypes::Auth::Server server;
    server.id = record["id"].toInt();
    server.name = record["name"].toString().toStdString();
    server.url = record["url"].toString().toStdString();
    server.phone = record["phone"].toString().toStdString();
    server.landing_url = record["landing_url"].toString().toStdString();
    return server;
}

Core::DataTypes::Auth::PlaybackObject DemoService::Object() const
{
    const QJsonObject record = State()["objects"].toObject()[kObjectCode].toObject()["record"].toObject();
    Core::DataTypes::Auth::PlaybackObject object;
    object.id = record["id"].toInt();
    object.name = record["name"].toString().toStdString();
    object.address = record["address"].toString().toStdString();
    object.code = record["code"].toString().toStdString();
    return object;
}

std::string DemoService::Token() const
{
    // The token lies beside "record" in the object's entry, not inside it.
    return State()["objects"].toObject()[kObjectCode].toObject()["token"].toString().toStdString();
}

bool DemoService::SaveSignIn() const
{
    return Core::DataBase::DbManager::GetInstance()->SaveAuthData(Object(), Server(), kLogin, kPassword, Token());
}

QJsonObject DemoService::Configuration() const
{
    return State()["objects"].toObject()[kObjectCode].toObject()["configuration"].toObject();
}

QJsonObject DemoService::CurrentPeriod() const
{
    // Read once, so that date and time belong together even when midnight passes during the
    // search.
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = now.toString("dd.MM.yyyy");
    const QString time = now.toString("HH:mm");
    for (const QJsonValue& day : Configuration()["schedule"].toArray()) {
        if (day["date"].toString() != date)
            continue;
        for (const QJsonValue& period : day["periods"].toArray()) {
            const QString end = period["end_time_str"].toString();
            // Zero-padded HH:mm texts sort like times. The end is exclusive: at 10:05 a period
            // 10:00-10:05 is over and 10:05-10:10 plays. No text time is less than "00:00", so
            // without its own case a period 23:55-00:00 would not be found at 23:57.
            if (period["start_time_str"].toString() <= time && (time < end || end == "00:00"))
                return period.toObject();
        }
    }
    return QJsonObject();
}

QList<int> DemoService::PlaylistTracks(int playlistId) const
{
    QList<int> tracks;
    for (const QJsonValue& playlist : Configuration()["playlists"].toArray()) {
        if (playlist["id"].toInt() != playlistId)
            continue;
        for (const QJsonValue& track : playlist["tracks"].toArray())
            tracks << track.toInt();
    }
    return tracks;
}

QJsonObject DemoService::Track(int trackId) const
{
    // Tracks are grouped by kind, so each group is searched in turn; an unknown id gives an empty
    // object, for which ToneHz() returns 0.
    for (const QJsonValue& kind : Configuration()["content"].toArray()) {
        for (const QJsonValue& track : kind["tracks"].toArray()) {
            if (track["id"].toInt() == trackId)
                return track.toObject();
        }
    }
    return QJsonObject();
}

int DemoService::ToneHz(const QJsonObject& track)
{
    // Anchored at both ends: "Демо-тон 440 Гц" gives 440, the same text with anything added gives
    // 0.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Демо-тон (\\d+) Гц$")).match(track["author"].toString());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace TestSupport
