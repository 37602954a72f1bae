#pragma once

#include "core/data_types/Error.h"
#include "core/data_types/PlaybackConfiguration.h"
#include "support/StandInService.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

// A configuration as the service sends it, without periods: the version given, a music track
// numbered 100 + version and an advertisement numbered 200 + version.
QJsonObject ConfigurationJson(int version);

// The stand-in serves `configuration` to the playback object of TestSupport::StandInState().
void ServeConfiguration(StandInService& service, const QJsonObject& configuration);

// Stores the configuration of ConfigurationJson(version) as the service would have sent it.
bool StoreConfiguration(int version);
// The stored version, or -1 when nothing can be read.
long StoredVersion();

// The calls of one configuration update, in the order they came.
struct UpdateOutcome {
    std::function<void(bool, std::string)> OnSuccess();
    std::function<void(std::shared_ptr<Core::DataTypes::Error>)> OnError();

    QStringList calls; // "updated", "unchanged" or "error"
    QString updateTime;
    std::shared_ptr<Core::DataTypes::Error> error;
};

// The update-time text of the clock now.
QString UpdateTimeNow();
// Fails unless `time` is one of the texts read just before and just after the update: a minute
// may end between two readings of the clock.
void VerifyUpdateTimeBetween(const QString& time, const QString& before, const QString& after);

// The requests of the stand-in whose path ends with `suffix`.
int RequestsEndingWith(const StandInService& service, const QByteArray& suffix);
