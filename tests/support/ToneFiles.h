#pragma once

#include <QString>

namespace TestSupport {

// Media files made with ffmpeg for tests that play through libVLC.
// Each function writes into `dir` and returns the file's path, or an empty text on failure.
class ToneFiles {
public:
    ToneFiles() = delete;

    // A stereo sine tone; the format follows the suffix of `fileName` (".mp3", ".flac", ".wav").
    static QString Tone(const QString& dir, const QString& fileName, double seconds,
                        int frequencyHz = 440);

    // A louder sine tone (half of full scale) with a silent notch of kMarkSeconds from
    // kMarkStart on: the notch tells where the track began in a recording, also when the track
    // began silently. WAV, so that no encoder pads or trims the start.
    static QString MarkedTone(const QString& dir, const QString& fileName, double seconds,
                              int frequencyHz);
    static constexpr double kMarkStart = 1.0;
    static constexpr double kMarkSeconds = 0.1;
    static constexpr double kMarkCentre = kMarkStart + kMarkSeconds / 2;

    // A 320x240 H.264 clip at 25 frames a second with a 440 Hz tone. Every frame is red with a
    // blue band over rows 0-49 and a green band over rows 190-239, so a screenshot tells how the
    // picture was scaled and cut.
    static QString VideoClip(const QString& dir, const QString& fileName, double seconds);

    static constexpr int kClipWidth = 320;
    static constexpr int kClipHeight = 240;
    static constexpr int kClipBandHeight = 50;
};

} // namespace TestSupport
