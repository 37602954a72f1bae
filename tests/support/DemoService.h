#pragma once

#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "support/StandInService.h"

#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace TestSupport {

// The demo service (demo_service.py, whose text describes the data): the stand-in with the demo's
// generated media, made in `folder`, served over HTTP and, with a certificate of its own, over TLS.
class DemoService : public StandInService {
public:
    // Periods of `periodMinutes` take turns for an hour from the current minute; an advertising
    // block comes every `adsEveryMinutes`, the first `firstAdMinutes` after that minute.
    struct Schedule {
        int periodMinutes = 5;
        int adsEveryMinutes = 2;
        int firstAdMinutes = 1;
    };

    DemoService(const QString& folder, const Schedule& schedule);

    // `environment` with what the program needs to reach the service: the host of the server list
    // (the TLS port) and the certificate to trust.
    QProcessEnvironment ProgramEnvironment(QProcessEnvironment environment) const;
    QString CertificateFile() const;

    // What the program keeps of a sign-in with the first object of the account, the one that the
    // choose-object screen selects first: the server of the list, the object and its token.
    Core::DataTypes::Auth::Server Server() const;
    Core::DataTypes::Auth::PlaybackObject Object() const;
    std::string Token() const;
    // Saves that sign-in in this process's database, as the program keeps it.
    bool SaveSignIn() const;

    // The configuration as served to that object.
    QJsonObject Configuration() const;
    // Of that configuration: the period that plays now, the tracks of a playlist in its order,
    // and a track of any kind by id.
    QJsonObject CurrentPeriod() const;
    QList<int> PlaylistTracks(int playlistId) const;
    QJsonObject Track(int trackId) const;
    // The frequency of a tone (its author reads "Демо-тон <n> Гц"); 0 for any other track.
    static int ToneHz(const QJsonObject& track);

    static constexpr const char* kLogin = "demo";
    static constexpr const char* kPassword = "demo";
    static constexpr const char* kObjectCode = "demo-cafe";

private:
    QString folder;
};

} // namespace TestSupport
