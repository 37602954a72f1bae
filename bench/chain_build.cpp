// Builds the chain of periods of a large configuration (14 days of 6 periods, music playlists of
// 3,000 tracks, 40 advertising blocks a day) and prints the build time as a ratio to reading the
// same configuration from its text, measured in this run, and the peak memory the build adds.
// Exits with 1 when it misses a target.

#include "core/content_playing/PlayablePeriod.h"
#include "core/content_playing/PlayablePeriodBuilder.h"
#include "core/networking/JsonConverter.h"
#include "support/LargeConfiguration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>

using namespace Core::DataTypes::Playback;
using Core::ContentPlaying::PlayablePeriodBuilder;
using Core::Networking::JsonConverter;

namespace {

constexpr int kRounds = 5;
constexpr double kTargetRatio = 2.0;
constexpr double kMemoryLimitMb = 300.0;

// The best of several rounds, in milliseconds. What the work made is released after the
// measurement, so that only the making is timed.
template <typename Work>
double BestMilliseconds(Work work)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const auto made = work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// A line of /proc/self/status such as "VmRSS:", in kilobytes.
long StatusKb(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Sets the peak resident size back to the present one.
void ResetPeakMemory()
{
    QFile clearRefs("/proc/self/clear_refs");
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestSupport::LargeConfigurationShape shape;
    shape.musicPlaylists = 6;
    shape.videoTracks = 100;
    shape.photoTracks = 300;
    const PlaybackConfiguration configuration = TestSupport::LargeConfiguration(shape);
    const QString text = JsonConverter::PlaybackConfigurationToString(configuration);
    std::printf("configuration: %zu periods, %zu music tracks, %zu advertising blocks, text %.1f MB\n",
                configuration.schedule.size() * configuration.schedule.front().periods.size(),
                configuration.content.at(Music).size(), configuration.ads.size(), text.toUtf8().size() / 1e6);

    const long baseKb = StatusKb("VmRSS:");
    ResetPeakMemory();
    const size_t periods = PlayablePeriodBuilder::BuildPlayablePeriods(configuration).size();
    const double addedMb = (StatusKb("VmHWM:") - baseKb) / 1024.0;

    const double reading = BestMilliseconds([&] { return JsonConverter::PlaybackConfigurationFromResponse(text); });
    const double building = BestMilliseconds([&] { return PlayablePeriodBuilder::BuildPlayablePeriods(configuration); });

    const double ratio = building / reading;
    const bool fastEnough = ratio <= kTargetRatio;
    const bool smallEnough = addedMb < kMemoryLimitMb;
    std::printf("BuildPlayablePeriods %8.2f ms  PlaybackConfigurationFromResponse %8.2f ms  ratio %5.2f  "
                "(target %.2f) %s\n",
                building, reading, ratio, kTargetRatio, fastEnough ? "ok" : "MISSED");
    std::printf("peak memory added by the build %8.1f MB  (limit %.0f MB) %s\n", addedMb, kMemoryLimitMb,
                smallEnough ? "ok" : "MISSED");
    return periods > 0 && fastEnough && smallEnough ? 0 : 1;
}
