#pragma once

#include <QVector>

namespace TestSupport {

// Reads tones out of a recording: how loud one frequency is at each moment, and the short silent
// notch that marks a known position inside a marked tone (ToneFiles::MarkedTone), so that the
// moment a track started can be told even when it started silently.
class ToneAnalysis {
public:
    ToneAnalysis(const QVector<qint16>& samples, int sampleRate);

    double Seconds() const;
    // The level of the frequency around the moment, in dB of full scale: a full-scale sine reads
    // 0, silence about -120.
    double LevelAt(int frequencyHz, double seconds) const;
    // The level of the frequency over the whole recording: over a second or more, tones a few
    // hertz apart are told apart.
    double LevelOverAll(int frequencyHz) const;
    // The first and the last moment between `from` and `to` (seconds of the recording) at which
    // the frequency is steadily louder than `thresholdDb`; -1 when it never is.
    double FirstAbove(int frequencyHz, double thresholdDb, double from = 0, double to = 1e9) const;
    double LastAbove(int frequencyHz, double thresholdDb, double from = 0, double to = 1e9) const;
    // The middle of the first silent notch of the frequency from `from` on (the tone sounds
    // before and after it); -1 when there is none.
    double NotchCentre(int frequencyHz, double from = 0) const;

    static constexpr double kStepSeconds = 0.01;
    static constexpr double kWindowSeconds = 0.04;

private:
    int Steps() const;
    double LevelAtStep(int frequencyHz, int step) const;
    double LevelOver(int frequencyHz, int first, int count) const;
    double StepTime(int step) const;

    QVector<double> samples;
    int sampleRate;
};

} // namespace TestSupport
