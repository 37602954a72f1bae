#include "core/content_playing/PlayablePeriod.h"
#include "core/content_playing/PlayablePeriodBuilder.h"
#include "core/settings/Settings.h"
#include "support/ConfigurationParts.h"
#include "support/EngineMedia.h"
#include "support/FakePeriod.h"
#include "support/PeriodEventRecorder.h"
#include "support/PrivateSink.h"
#include "support/SelfProbe.h"
#include "support/SinkStreams.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <cmath>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

const std::string kToday = "05.03.2026";

// Music 17: track 1 of 40 s; music 18: tracks 2 and 3 of 3 s each; music 19: tracks 8 and 9,
// files that libVLC cannot play; video 20: clip 4 of 20 s.
// Advertising tracks 5 and 6 are tones of 2 s and 1.5 s, 7 a clip of 5 s.
PlaybackConfiguration Configuration(const PlaybackPeriod& period, std::vector<AdBlock> ads)
{
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.content[Music] = {MakeTrack(1, Music, "long.mp3"), MakeTrack(2, Music, "short1.mp3"),
                                    MakeTrack(3, Music, "short2.mp3"), MakeTrack(8, Music, "junk1.mp3"),
                                    MakeTrack(9, Music, "junk2.mp3")};
    configuration.content[Video] = {MakeTrack(4, Video, "content.mp4")};
    configuration.content[Ads] = {MakeTrack(5, Ads, "ad1.mp3"), MakeTrack(6, Ads, "ad2.mp3"),
                                  MakeTrack(7, Ads, "clip.mp4")};
    configuration.playlists = {MakePlaylist(17, Music, {1}), MakePlaylist(18, Music, {2, 3}),
                               MakePlaylist(19, Music, {8, 9}), MakePlaylist(20, Video, {4})};
    configuration.schedule = {MakeDay(kToday, {period})};
    configuration.ads = std::move(ads);
    return configuration;
}

AdBlock Ad(const std::string& name, bool interrupts, std::vector<int64_t> tracks)
{
    std::vector<std::pair<int64_t, std::string>> entries;
    for (int64_t id : tracks)
        entries.emplace_back(id, kToday);
    return MakeAdBlock(name, "10:01", interrupts, entries);
}

// The stream volumes of the sink, the paused ones marked with a "p".
QStringList Streams(const PrivateSink& sink)
{
    QStringList streams;
    for (const SinkStream& stream : SinkStreams(sink.Name()))
        streams << QString::number(stream.volumePercent) + (stream.corked ? "p" : "");
    return streams;
}

// The first progress of the kind reported at least `afterMs` after the event.
double ProgressAfter(const PeriodEventRecorder& recorder, ContentType type, const QString& event, qint64 afterMs)
{
    const qint64 from = recorder.TimeOf(event) + afterMs;
    for (const auto& report : recorder.progress) {
        if (report.type == type && report.atMs >= from)
            return report.progress;
    }
    return -1;
}

double LastProgress(const PeriodEventRecorder& recorder, ContentType type)
{
    for (auto report = recorder.progress.rbegin(); report != recorder.progress.rend(); ++report) {
        if (report->type == type)
            return report->progress;
    }
    return -1;
}

QImage Screenshot(const QWidget& widget)
{
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return widget.screen()->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height()).toImage();
}

struct Engine {
    explicit Engine(const PlaybackConfiguration& configuration)
        : periods(PlayablePeriodBuilder::BuildPlayablePeriods(configuration))
    {
        periods.front()->SetObserverForSequence(&recorder);
    }
    std::vector<std::shared_ptr<PlayablePeriod>> periods;
    PeriodEventRecorder recorder;
};

} // namespace

// Advertising over real music and video blocks, by the clock.
class EngineAdvertisingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Core::Settings::SetShuffle(Music, false);
        Core::Settings::SetShuffle(Video, false);
        QVERIFY(WriteMediaFile(Music, "long.mp3", 40.0, 440));
        QVERIFY(WriteMediaFile(Music, "short1.mp3", 3.0, 550));
        QVERIFY(WriteMediaFile(Music, "short2.mp3", 3.0, 660));
        QVERIFY(WriteMediaFile(Video, "content.mp4", 20.0));
        QVERIFY(WriteMediaFile(Ads, "ad1.mp3", 2.0, 1000));
        QVERIFY(WriteMediaFile(Ads, "ad2.mp3", 1.5, 1500));
        QVERIFY(WriteMediaFile(Ads, "clip.mp4", 5.0));
        QVERIFY(WriteUnplayableFile(Music, "junk1.mp3"));
        QVERIFY(WriteUnplayableFile(Music, "junk2.mp3"));
    }

    void byTheClock_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("clock");
        QTest::newRow("interrupting audio over music") << "audioOverMusic" << "2026-03-05 10:00:56";
        QTest::newRow("interrupting video over video") << "videoOverVideo" << "2026-03-05 10:00:52";
        QTest::newRow("waiting for the end of the track") << "politeAd" << "2026-03-05 10:00:58";
        QTest::newRow("two blocks due together") << "twoBlocksAsOne" << "2026-03-05 10:00:57";
        QTest::newRow("waiting for music that has failed") << "politeAdOverFailedMusic" << "2026-03-05 10:00:57";
    }

    void byTheClock()
    {
        QFETCH(QString, probe);
        QFETCH(QString, clock);
        const ProbeRun run = RunProbeFrom(probe, clock);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

class EngineAdvertisingProbes : public QObject {
    Q_OBJECT

private slots:
    // The music pauses, the block plays at the period's advertising volume, the music resumes
    // where it paused.
    void audioOverMusic()
    {
        PrivateSink sink;
        QVERIFY(sink.IsLoaded());
        QVERIFY(UseAudioOutput(sink.Name()));
        Engine engine(Configuration(MakePeriod("P", "10:00", "10:02", 17, 0, 0, 40, 90),
                                    {Ad("Реклама", true, {5})}));
        PeriodEventRecorder& recorder = engine.recorder;
        engine.periods.front()->FindAndStartCurrent();
        QVERIFY(recorder.WaitFor("track P music 40 1 0", 3000));
        QTRY_COMPARE_WITH_TIMEOUT(Streams(sink), QStringList{"40"}, 3000);

        QVERIFY(recorder.WaitFor("track P clip 99 5 0", 6000));
        QVERIFY(recorder.WallClockOf("track P clip 99 5 0") >= At("05.03.2026 10:01:00"));
        QTRY_COMPARE_WITH_TIMEOUT(Streams(sink), QStringList({"40p", "90"}), 5000);
        const double paused = recorder.ProgressBefore(Music, recorder.TimeOf("track P clip 99 5 0"));

        QVERIFY(recorder.WaitFor("ad finished P", 5000));
        QVERIFY(recorder.WaitFor("track P music 40 1 1", 2000));
        QTRY_COMPARE_WITH_TIMEOUT(Streams(sink), QStringList{"40"}, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(ProgressAfter(recorder, Music, "track P music 40 1 1", 250) >= 0, 3000);
        const double resumed = ProgressAfter(recorder, Music, "track P music 40 1 1", 250);
        QVERIFY2(paused > 0.05 && std::abs(resumed - paused) * 40.0 < 1.0,
                 qPrintable(QString("paused at %1, resumed at %2").arg(paused).arg(resumed)));
    }

    // A video block pauses under a video advertisement, which shows on the period's surface; the
    // video then goes on from where it paused.
    void videoOverVideo()
    {
        PrivateSink sink;
        QVERIFY(sink.IsLoaded());
        QVERIFY(UseAudioOutput(sink.Name()));
        QWidget surface;
        surface.setGeometry(100, 100, 320, 240);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        Engine engine(Configuration(MakePeriod("P", "10:00", "10:02", 0, 20, 0, 40, 90), {Ad("Ролик", true, {7})}));
        PeriodEventRecorder& recorder = engine.recorder;
        engine.periods.front()->SetVideoWidgetForSequence(&surface);
        engine.periods.front()->FindAndStartCurrent();
        QVERIFY(recorder.WaitFor("track P video 40 4 0", 3000));

        QVERIFY(recorder.WaitFor("track P clip 99 7 0", 10000));
        const double paused = recorder.ProgressBefore(Video, recorder.TimeOf("track P clip 99 7 0"));
        // Only the advertisement plays, and its picture is on the surface. On a busy machine
        // libVLC may hold its stream corked for seconds at its start.
        QTRY_COMPARE_WITH_TIMEOUT(Streams(sink).replaceInStrings("p", ""), QStringList{"90"}, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(Screenshot(surface).pixelColor(160, 120).red() > 190, 4000);

        QVERIFY(recorder.WaitFor("ad finished P", 8000));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.TextsStartingWith("track P video").size(), 2, 3000);
        // The advertisement's stream is gone; the video's may wait a moment for its pictures on a
        // busy machine, its progress below shows it plays.
        QTRY_COMPARE_WITH_TIMEOUT(Streams(sink).replaceInStrings("p", ""), QStringList{"40"}, 5000);
        // The first position told after the advertisement is where the video paused, however long
        // libVLC took to open it again, and it plays on from there.
        QTRY_VERIFY_WITH_TIMEOUT(ProgressAfter(recorder, Video, "ad finished P", 0) >= 0, 5000);
        const double resumed = ProgressAfter(recorder, Video, "ad finished P", 0);
        QVERIFY2(paused > 0.2 && resumed >= paused && (resumed - paused) * 20.0 < 1.0,
                 qPrintable(QString("paused at %1, resumed at %2").arg(paused).arg(resumed)));
        QTRY_VERIFY_WITH_TIMEOUT(LastProgress(recorder, Video) > resumed + 0.01, 3000);
    }

    // Due while a track plays, the block waits for its end; the music then goes on with the next
    // track.
    void politeAd()
    {
        Engine engine(Configuration(MakePeriod("P", "10:00", "10:02", 18, 0, 0, 40, 90), {Ad("Вежливый", false, {6})}));
        PeriodEventRecorder& recorder = engine.recorder;
        engine.periods.front()->FindAndStartCurrent();
        QVERIFY(recorder.WaitFor("track P music 40 2 0", 3000));
        QVERIFY(recorder.WaitFor("ad finished P", 10000));
        QVERIFY(recorder.WaitFor("track P music 40 3 0", 3000));
        QCOMPARE(recorder.Texts(), QStringList({"started P", "track P music 40 2 0", "should play next P",
                                                "track P clip 99 6 0", "ad finished P", "track P music 40 3 0"}));
        QVERIFY(recorder.WallClockOf("should play next P") >= At("05.03.2026 10:01:00"));
        QVERIFY(recorder.TimeOf("track P clip 99 6 0") - recorder.TimeOf("track P music 40 2 0") >= 2800);
    }

    // Every music file has failed: no track end is to come, and the block plays at its time.
    void politeAdOverFailedMusic()
    {
        Engine engine(Configuration(MakePeriod("P", "10:00", "10:02", 19, 0, 0, 40, 90), {Ad("Вежливый", false, {6})}));
        PeriodEventRecorder& recorder = engine.recorder;
        engine.periods.front()->FindAndStartCurrent();
        QVERIFY(recorder.WaitFor("track P music 40 9 0", 3000));
        QVERIFY(recorder.WaitFor("track P clip 99 6 0", 6000));
        const QDateTime due = At("05.03.2026 10:01:00");
        QVERIFY(recorder.WallClockOf("track P clip 99 6 0") >= due);
        QVERIFY(recorder.WallClockOf("track P clip 99 6 0") < due.addMSecs(1000));
        // Then the music tries its files again.
        QVERIFY(recorder.WaitFor("ad finished P", 4000));
        QTest::qWait(1500);
        QCOMPARE(recorder.Texts(), QStringList({"started P", "track P music 40 8 0", "failed P music 8",
                                                "track P music 40 9 0", "failed P music 9", "track P clip 99 6 0",
                                                "ad finished P", "track P music 40 9 0", "failed P music 9",
                                                "track P music 40 8 0", "failed P music 8"}));
    }

    void twoBlocksAsOne()
    {
        Engine engine(Configuration(MakePeriod("P", "10:00", "10:02", 17, 0, 0, 40, 90),
                                    {Ad("А", true, {5}), Ad("Б", true, {6})}));
        PeriodEventRecorder& recorder = engine.recorder;
        engine.periods.front()->FindAndStartCurrent();
        QVERIFY(recorder.WaitFor("ad finished P", 10000));
        QVERIFY(recorder.WaitFor("track P music 40 1 1", 2000));
        QTest::qWait(300);
        QCOMPARE(recorder.Texts(), QStringList({"started P", "track P music 40 1 0", "track P clip 99 5 0",
                                                "track P clip 99 6 0", "ad finished P", "track P music 40 1 1"}));
        QVERIFY(recorder.TimeOf("track P clip 99 6 0") - recorder.TimeOf("track P clip 99 5 0") >= 1800);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!ProbeName().isEmpty()) {
        EngineAdvertisingProbes probes;
        return ExecProbeTest(&probes);
    }
    EngineAdvertisingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EngineAdvertisingTest.moc"
