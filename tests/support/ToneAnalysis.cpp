#include "support/ToneAnalysis.h"

#include <cmath>

namespace TestSupport {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSilenceDb = -120;
// How far below the sound before and after it a notch must lie.
constexpr double kNotchDepthDb = 30;
// A tone counts as sounding only when it does so for 60 ms: a click splashes into every
// frequency for a few steps.
constexpr int kSteadySteps = 6;

} // namespace

ToneAnalysis::ToneAnalysis(const QVector<qint16>& recorded, int sampleRate)
    : sampleRate(sampleRate)
{
    samples.reserve(recorded.size());
    for (qint16 sample : recorded)
        samples.append(sample / 32768.0);
}

double ToneAnalysis::Seconds() const
{
    return samples.size() / static_cast<double>(sampleRate);
}

int ToneAnalysis::Steps() const
{
    const int window = static_cast<int>(kWindowSeconds * sampleRate);
    const int hop = static_cast<int>(kStepSeconds * sampleRate);
    return samples.size() < window ? 0 : (samples.size() - window) / hop + 1;
}

double ToneAnalysis::StepTime(int step) const
{
    return step * kStepSeconds + kWindowSeconds / 2;
}

double ToneAnalysis::LevelAtStep(int frequencyHz, int step) const
{
    return LevelOver(frequencyHz, step * static_cast<int>(kStepSeconds * sampleRate),
                     static_cast<int>(kWindowSeconds * sampleRate));
}

double ToneAnalysis::LevelOverAll(int frequencyHz) const
{
    return LevelOver(frequencyHz, 0, samples.size());
}

// One bin of a Hann-windowed Fourier transform at exactly the frequency, over `count` samples
// from `first` on.
double ToneAnalysis::LevelOver(int frequencyHz, int first, int count) const
{
    if (count < 2)
        return kSilenceDb;
    double re = 0;
    double im = 0;
    double weights = 0;
    for (int n = 0; n < count; ++n) {
        const double weight = 0.5 - 0.5 * std::cos(2 * kPi * n / (count - 1));
        const double phase = 2 * kPi * frequencyHz * (first + n) / sampleRate;
        re += samples[first + n] * weight * std::cos(phase);
        im -= samples[first + n] * weight * std::sin(phase);
        weights += weight;
    }
    const double amplitude = 2 * std::sqrt(re * re + im * im) / weights;
    return amplitude > 0 ? std::max(kSilenceDb, 20 * std::log10(amplitude)) : kSilenceDb;
}

double ToneAnalysis::LevelAt(int frequencyHz, double seconds) const
{
    const int step = static_cast<int>(std::lround((seconds - kWindowSeconds / 2) / kStepSeconds));
    if (step < 0 || step >= Steps())
        return kSilenceDb;
    return LevelAtStep(frequencyHz, step);
}

double ToneAnalysis::FirstAbove(int frequencyHz, double thresholdDb, double from, double to) const
{
    int run = 0;
    for (int step = 0; step < Steps() && StepTime(step) <= to; ++step) {
        run = StepTime(step) >= from && LevelAtStep(frequencyHz, step) > thresholdDb ? run + 1 : 0;
        if (run == kSteadySteps)
            return StepTime(step - kSteadySteps + 1);
    }
    return -1;
}

double ToneAnalysis::LastAbove(int frequencyHz, double thresholdDb, double from, double to) const
{
    double last = -1;
    int run = 0;
    for (int step = 0; step < Steps() && StepTime(step) <= to; ++step) {
        run = StepTime(step) >= from && LevelAtStep(frequencyHz, step) > thresholdDb ? run + 1 : 0;
        if (run >= kSteadySteps)
            last = StepTime(step);
    }
    return last;
}

double ToneAnalysis::NotchCentre(int frequencyHz, double from) const
{
    QVector<double> levels;
    for (int step = 0; step < Steps(); ++step)
        levels.append(LevelAtStep(frequencyHz, step));
    // The tone has to sound steadily for a tenth of a second on both sides: the edges of
    // another tone splash briefly into every frequency, and would look like a notch.
    const int reach = static_cast<int>(kWindowSeconds / kStepSeconds) + 1;
    const int steady = 2 * kSteadySteps;
    auto quietest = [&](int first) {
        double level = 0;
        for (int step = first; step < first + steady; ++step)
            level = std::min(level, levels[step]);
        return level;
    };
    for (int start = reach + steady; start + reach + steady < levels.size(); ++start) {
        if (StepTime(start) < from)
            continue;
        const double before = quietest(start - reach - steady);
        if (levels[start] > before - kNotchDepthDb)
            continue;
        int end = start;
        while (end + reach + steady + 1 < levels.size() && levels[end + 1] <= before - kNotchDepthDb)
            ++end;
        if (quietest(end + reach) > levels[end] + kNotchDepthDb)
            return (StepTime(start) + StepTime(end)) / 2;
        start = end;
    }
    return -1;
}

} // namespace TestSupport
