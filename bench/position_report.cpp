// The cost of one position report of the player reaching two observers, each of which takes the
// state by value as the screens do: with 9,000 downloaded music tracks against 9, in this run.
// Prints both and their ratio; misses its target when the ratio is above 2.

#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "support/LargeConfiguration.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Core::DataTypes::Playback;
using Core::ContentPlaying::ContentFilesHelper;
using Core::ContentPlaying::Player;
using Core::ContentPlaying::PlayerObserver;
using Core::ContentPlaying::PlayerState;

namespace {

constexpr int kManyTracks = 9000;
constexpr int kFewTracks = 9;
constexpr int kReports = 2000;
constexpr int kRounds = 7;
constexpr double kTargetRatio = 2.0;

class Screen : public PlayerObserver {
public:
    void PlayerDidChangeState(const Player&, PlayerState state) override
    {
        shown += state.playbackStates.at(Music).progress;
    }

    double shown = 0;
};

PlaybackConfiguration MusicConfiguration(int tracks)
{
    TestSupport::LargeConfigurationShape shape;
    shape.days = 1;
    shape.periodsPerDay = 1;
    shape.tracksPerMusicPlaylist = tracks;
    shape.videoTracks = 0;
    shape.photoTracks = 0;
    shape.adBlocksPerDay = 0;
    shape.adTracks = 0;
    return TestSupport::LargeConfiguration(shape);
}

// Every music track of the configuration gets a file of its size, so that the player counts it as
// downloaded: a sparse one, which takes no room.
bool WriteFiles(const PlaybackConfiguration& configuration)
{
    for (const Track& track : configuration.content.at(Music)) {
        const QString name = QString::fromStdString(ContentFilesHelper::FilenameForTrack(track));
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(track.file_size_bytes))
            return false;
    }
    return true;
}

// Microseconds per report, one round of kReports reports.
double ReportMicroseconds(Player& player)
{
    QElapsedTimer timer;
    timer.start();
    for (int report = 0; report < kReports; ++report)
        player.PeriodChangedProgress(nullptr, Music, double(report) / kReports, 200.0);
    return timer.nsecsElapsed() / 1e3 / kReports;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const PlaybackConfiguration many = MusicConfiguration(kManyTracks);
    if (!WriteFiles(many)) {
        std::fprintf(stderr, "cannot write the media files\n");
        return 1;
    }
    // The few tracks are the first of the many: the second player, which drops every file it does
    // not need, is made after the first has counted its files.
    Player manyPlayer(many);
    Player fewPlayer(MusicConfiguration(kFewTracks));
    const int counted = manyPlayer.CurrentState().downloadsInfos.at(Music).downloaded;
    if (counted != kManyTracks || fewPlayer.CurrentState().downloadsInfos.at(Music).downloaded != kFewTracks) {
        std::fprintf(stderr, "the players counted %d and %d downloaded tracks\n", counted,
                     fewPlayer.CurrentState().downloadsInfos.at(Music).downloaded);
        return 1;
    }
    Screen first, second;
    for (Player* player : {&manyPlayer, &fewPlayer}) {
        player->AddObserver(&first);
        player->AddObserver(&second);
    }

    double manyBest = 1e300;
    double fewBest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        manyBest = std::min(manyBest, ReportMicroseconds(manyPlayer));
        fewBest = std::min(fewBest, ReportMicroseconds(fewPlayer));
    }
    ContentFilesHelper::DropContentFiles();

    const double ratio = manyBest / fewBest;
    std::printf("one position report to two observers, best of %d rounds of %d:\n", kRounds, kReports);
    std::printf("  %d downloaded tracks: %10.2f us\n", kManyTracks, manyBest);
    std::printf("  %d downloaded tracks:    %10.2f us\n", kFewTracks, fewBest);
    std::printf("ratio %d / %d tracks: %.2f (target <= %.2f) %s\n", kManyTracks, kFewTracks, ratio, kTargetRatio,
                ratio <= kTargetRatio ? "ok" : "MISSED");
    return ratio <= kTargetRatio ? 0 : 1;
}
