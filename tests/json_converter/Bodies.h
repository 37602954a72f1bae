#pragma once

#include "core/data_types/PlaybackConfiguration.h"

#include <QString>

// Reply bodies around one JSON value, for the reader tests.
namespace Bodies {

// {"configuration": <configuration>}
QString Configuration(const QString& configuration);
// A configuration whose one music entry holds the given track object.
QString WithMusicTrack(const QString& track);
// A configuration whose one day holds the given period object.
QString WithPeriod(const QString& period);

// The first music track of a configuration read from the body.
Core::DataTypes::Playback::Track FirstMusicTrack(const QString& body);

} // namespace Bodies
