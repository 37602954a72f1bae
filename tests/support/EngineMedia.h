#pragma once

#include "core/data_types/ContentType.h"

#include <QString>

namespace TestSupport {

// Writes a media file into the folder of its kind beside the executable: a stereo tone, for a
// name ending in ".mp4" a video clip (ToneFiles), for a photo a picture of one colour (its hue
// the frequency). False when it could not be made.
bool WriteMediaFile(Core::DataTypes::Playback::ContentType kind, const QString& fileName, double seconds,
                    int frequencyHz = 440);

// Writes a file of that name into the folder of its kind that libVLC cannot play (it reports
// it as ended without playing it); false when it could not be written.
bool WriteUnplayableFile(Core::DataTypes::Playback::ContentType kind, const QString& fileName);

// Makes the sink the player's audio output, once libVLC lists it; false when it never does.
bool UseAudioOutput(const QString& sinkName);

} // namespace TestSupport
