#pragma once

#include "core/data_types/PlaybackConfiguration.h"

#include <QString>

// Reply bodies around one JSON value and tables shared by the reader tests.
namespace Fixtures {

// {"configuration": <configuration>}
QString Configuration(const QString& configuration);
// A configuration whose one music entry holds the given track object.
QString WithMusicTrack(const QString& track);
// A configuration whose one day holds the given period object.
QString WithPeriod(const QString& period);

// The first music track of a configuration read from the body.
Core::DataTypes::Playback::Track FirstMusicTrack(const QString& body);

// Columns name, author, readName, readAuthor: what the name split makes of a track.
void AddNameSplitRows();

} // namespace Fixtures
