// A setting read as the engine reads the crossfade length at every poll: reads per second through
// Core::Settings against the reference of the same run, a QSettings opened on the same file for
// every read (as each accessor once did). Rounds of each alternate; the medians are compared.
// Target: at least 5 times as many reads a second.

#include "core/settings/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kRoundMs = 300;
constexpr double kTargetRatio = 5.0;

double ReadsPerSecond(const std::function<int()>& read)
{
    QElapsedTimer clock;
    clock.start();
    long long reads = 0;
    int sum = 0;
    while (clock.elapsed() < kRoundMs) {
        for (int i = 0; i < 100; ++i)
            sum += read();
        reads += 100;
    }
    // Every read must have given the stored value.
    if (sum != reads * 7)
        return -1;
    return reads * 1000.0 / clock.elapsed();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QString::fromStdString(Core::Settings::SettingsFileName());
    QFile::remove(path);
    Core::Settings::SetCrossfadeIntervalSeconds(7);
    Core::Settings::SetUseCrossfade(true);
    Core::Settings::SetDarkTheme(false);
    const auto cached = [] { return Core::Settings::GetCrossfadeIntervalSeconds(); };
    const auto fresh = [&path] {
        return QSettings(path, QSettings::IniFormat).value("crossfade_interval").toInt();
    };
    std::vector<double> ours, reference;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(ReadsPerSecond(cached));
        reference.push_back(ReadsPerSecond(fresh));
        if (ours.back() < 0 || reference.back() < 0) {
            fprintf(stderr, "a read gave another value than the stored one\n");
            return 1;
        }
    }
    const double ratio = Median(ours) / Median(reference);
    printf("setting reads per second, median of %d rounds: Core::Settings %.0f, a QSettings per read %.0f, "
           "ratio %.1f (target at least %.0f)\n",
           kRounds, Median(ours), Median(reference), ratio, kTargetRatio);
    return ratio >= kTargetRatio ? 0 : 1;
}
