// Track changes as they sound: the engine plays three marked tone tracks into a null sink, once
// one after the other and once crossfading, and the sink's recording tells the silent gap at
// each change, and with crossfade when the next track starts and is first heard compared with
// the planned point (I seconds before the end of the track) and how long both sound together.
// The reference of the same run is one file that holds two of the tones back to back: what the
// recording and its analysis read as a "gap" where there is none. Exits with 1 when it misses a
// target.

#include "core/content_playing/TrackListPlayer.h"
#include "core/content_playing/TrackListPlayerObserver.h"
#include "core/settings/Settings.h"
#include "core/vendor/VlcWrapper.h"
#include "support/EngineSound.h"
#include "support/ToneAnalysis.h"
#include "support/ToneFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <cstdio>
#include <vector>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using TestSupport::ToneAnalysis;
using TestSupport::ToneFiles;

namespace {

constexpr double kSeconds = 6;
constexpr int kInterval = 3;
constexpr int kTones[] = {500, 800, 1100};
// Louder than this (dB of full scale) a tone is heard: the marked tones lie near -9 dB, the
// first step of a fade-in near -52 dB, and a loud tone spreads to about -55 dB at its neighbours.
constexpr double kAudibleDb = -50;
constexpr double kTargetMs = 300;

class Quiet : public TrackListPlayerObserver {
public:
    void TrackListPlayerDidStartPlayingTrack(const Track&, bool) override {}
    void TrackListPlayerDidChangeProgress(double, double) override {}
    void TrackListPlayerDidFinishTrackList() override {}
    void TrackListPlayerDidFailWithError(const Track&) override {}
    void TrackListPlayerDoesntPlayNextTrack() override {}
};

std::vector<Track> Tracks()
{
    std::vector<Track> tracks;
    for (int i = 0; i < 3; ++i) {
        Track track;
        track.id = i + 1;
        track.path = "bench/tone" + std::to_string(i) + ".wav";
        track.content_type = Music;
        tracks.push_back(track);
    }
    return tracks;
}

ToneAnalysis Play(TestSupport::EngineSound& sound, bool crossfade, int milliseconds)
{
    Quiet observer;
    // Without crossfade the list ends after the third track; a crossfade needs a looping list.
    TrackListPlayer player(Tracks(), 100, &observer, crossfade, crossfade);
    player.Start();
    ToneAnalysis audio(sound.Record(milliseconds), TestSupport::EngineSound::SampleRate());
    player.Stop();
    return audio;
}

double Ms(double seconds)
{
    return seconds * 1000;
}

// The silence between the last sound of one tone and the first of the next.
double GapMs(const ToneAnalysis& audio, int before, int after)
{
    const double next = audio.FirstAbove(after, kAudibleDb);
    return Ms(next - audio.LastAbove(before, kAudibleDb, 0, next));
}

void Row(const char* what, double ms)
{
    std::printf("  %-44s %7.0f ms  (%.2f of the %.0f ms target)\n", what, ms, ms / kTargetMs,
                kTargetMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString music = QCoreApplication::applicationDirPath() + "/music";
    QDir().mkpath(music);
    for (int i = 0; i < 3; ++i)
        if (ToneFiles::MarkedTone(music, QString("tone%1.wav").arg(i), kSeconds, kTones[i])
                .isEmpty())
            return 1;
    TestSupport::EngineSound sound;
    if (!sound.IsReady()) {
        std::fprintf(stderr, "no sound output\n");
        return 1;
    }
    Core::Settings::SetCrossfadeIntervalSeconds(kInterval);

    // Reference: the first two tones in one file, which has no gap at all.
    const QString joined = QCoreApplication::applicationDirPath() + "/joined.wav";
    QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", music + "/tone0.wav",
                                 "-i", music + "/tone1.wav", "-filter_complex",
                                 "concat=n=2:v=0:a=1", joined});
    Core::Vendor::VlcWrapper reference(nullptr);
    Core::Settings::SetAudioOutputToPlayer(&reference);
    reference.SetMedia(QUrl::fromLocalFile(joined));
    reference.Play();
    const ToneAnalysis joinedAudio(sound.Record(static_cast<int>(Ms(2 * kSeconds) + 800)),
                                   TestSupport::EngineSound::SampleRate());
    reference.Stop();
    const double floorMs = GapMs(joinedAudio, kTones[0], kTones[1]);

    std::printf("crossfade benchmark: three %.0f s tones, crossfade interval %d s\n", kSeconds,
                kInterval);
    std::printf("reference (one file, no gap): analysis reads %.0f ms\n", floorMs);

    bool met = true;
    const ToneAnalysis plain = Play(sound, false, static_cast<int>(Ms(3 * kSeconds) + 1500));
    std::printf("without crossfade:\n");
    for (int k = 0; k < 2; ++k) {
        const double gap = GapMs(plain, kTones[k], kTones[k + 1]);
        Row(qPrintable(QString("gap at change %1 -> %2").arg(k + 1).arg(k + 2)), gap);
        met = met && gap < kTargetMs;
    }

    const ToneAnalysis faded =
        Play(sound, true, static_cast<int>(Ms(3 * kSeconds - 2 * kInterval) + 800));
    std::printf("with crossfade:\n");
    for (int k = 0; k < 2; ++k) {
        const double start = faded.NotchCentre(kTones[k]) - ToneFiles::kMarkCentre;
        const double planned = start + kSeconds - kInterval;
        const double nextStart = faded.NotchCentre(kTones[k + 1]) - ToneFiles::kMarkCentre;
        const double heard = faded.FirstAbove(kTones[k + 1], kAudibleDb, nextStart);
        const double overlap =
            faded.LastAbove(kTones[k], kAudibleDb, start, start + kSeconds + 1) - heard;
        std::printf(" change %d -> %d:\n", k + 1, k + 2);
        Row("next track starts after the planned point", Ms(nextStart - planned));
        Row("fade-in first heard after the planned point", Ms(heard - planned));
        std::printf("  %-44s %7.0f ms  (%.2f of the %d s interval)\n", "both tracks heard together",
                    Ms(overlap), overlap / kInterval, kInterval);
        met = met && qAbs(Ms(nextStart - planned)) < kTargetMs;
    }
    std::printf("targets (gap < 300 ms, next track within 300 ms of the planned point): %s\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
