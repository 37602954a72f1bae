/*
 * Checks how music passes from one period to the next, with real playback into a private audio
 * sink and a set clock. The executable has two roles: run plainly, it writes the media and runs
 * EngineHandOverTest, whose slots start probes by name and judge them by their exit code; run with
 * a probe name, it runs EngineHandOverProbes. A probe builds the periods, starts the first one and
 * lets the clock do the rest. It then compares the recorder's events with the stream volumes found
 * on the sink.
 */
#include "core/content_playing/AbstractContentBlock.h"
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
#include <QtTest>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

// Two music playlists of one long tone each: 17 with track 1, 18 with track 2.
PlaybackConfiguration MusicConfiguration(std::vector<Day> schedule)
{
    // Advertising track 5 is known here but no block uses it; nextDay adds its own block, so
    // handOver runs without advertising.
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.content[Music] = {MakeTrack(1, Music, "long1.mp3"), MakeTrack(2, Music, "long2.mp3")};
    configuration.content[Ads] = {MakeTrack(5, Ads, "ad1.mp3")};
    configuration.playlists = {MakePlaylist(17, Music, {1}), MakePlaylist(18, Music, {2})};
    configuration.schedule = std::move(schedule);
    return configuration;
}

// True only when the sink has exactly these volumes in this order. Paused streams count too, so an
// empty list means that no stream is left at all, not merely that the sound is silent.
bool StreamsAre(const PrivateSink& sink, const QList<int>& volumes)
{
    QList<int> found;
    for (const SinkStream& stream : SinkStreams(sink.Name()))
        found << stream.volumePercent;
    return found == volumes;
}

} // namespace

// Real music blocks through libVLC, handed over between periods by the clock.
class EngineHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Core::Settings::SetShuffle(Music, false);
        // A 40 s track begun at about 10:00:56 ends near 10:01:36, so no track end falls into
        // handOver, and a new track event there can only come from the change of period.
        QVERIFY(WriteMediaFile(Music, "long1.mp3", 40.0, 440));
        QVERIFY(WriteMediaFile(Music, "long2.mp3", 40.0, 660));
        QVERIFY(WriteMediaFile(Ads, "ad1.mp3", 2.0, 1000));
    }

    void handOver_data()
    {
        QTest::addColumn<int>("nextPlaylist");
        QTest::newRow("same playlist") << 17;
        QTest::newRow("other playlist") << 18;
        // With playlist 0 the second period is expected to have no music block at all.
        QTest::newRow("no music") << 0;
    }

    void handOver()
    {
        QFETCH(int, nextPlaylist);
        // A probe slot takes no arguments, so the row's value travels in the environment and must
        // be set before the probe starts.
        qputenv("NEXT_PLAYLIST", QByteArray::number(nextPlaylist));
        // Four seconds before the boundary at 10:01: enough for the first track to be heard, and
        // within the 6 s the probe waits for P2.
        const ProbeRun run = RunProbeFrom("handOver", "2026-03-05 10:00:56");
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    void nextDayPeriodStartsAtItsTime()
    {
        // From here to the end of P2 at 00:02:00 are 123 s of the probe's clock, about 12 s at ten
        // times the speed.
        const ProbeRun run = RunProbeFrom("nextDay", "2026-03-05 23:59:57", 10);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

class EngineHandOverProbes : public QObject {
    Q_OBJECT

private slots:
    // The block of the same playlist goes on with its track at the new volume; another playlist
    // or none stops it.
    void handOver()
    {
        const int nextPlaylist = qEnvironmentVariableIntValue("NEXT_PLAYLIST");
        PrivateSink sink;
        QVERIFY(sink.IsLoaded());
        QVERIFY(UseAudioOutput(sink.Name()));
        // P1 ends at the minute P2 begins, so there is no gap between them. The volumes 40 and 70
        // differ to tell which period a stream belongs to.
        const auto periods = PlayablePeriodBuilder::BuildPlayablePeriods(MusicConfiguration(
            {MakeDay("05.03.2026", {MakePeriod("P1", "10:00", "10:01", 17, 0, 0, 40),
                                    MakePeriod("P2", "10:01", "10:02", nextPlaylist, 0, 0, 70)})}));
        PeriodEventRecorder recorder;
        periods.front()->SetObserverForSequence(&recorder);
        periods.front()->FindAndStartCurrent();
        QVERIFY(recorder.WaitFor("track P1 music 40 1 0", 3000));
        QTRY_VERIFY_WITH_TIMEOUT(StreamsAre(sink, {40}), 3000);
        // Holding the block keeps it alive, so a new block cannot get the same address and pass
        // the comparison below by chance.
        const std::shared_ptr<AbstractContentBlock> first = periods.front()->GetBlock(Music);

        QVERIFY(recorder.WaitFor("started P2", 6000));
        QVERIFY(recorder.WallClockOf("started P2") >= At("05.03.2026 10:01:00"));
        if (nextPlaylist == 17) {
            QTRY_VERIFY_WITH_TIMEOUT(StreamsAre(sink, {70}), 2000);
            // The same object, not an equal one: the block itself moved to P2.
            QCOMPARE(periods[1]->GetBlock(Music), first);
        } else if (nextPlaylist == 18) {
            QVERIFY(recorder.WaitFor("track P2 music 70 2 0", 2000));
            QTRY_VERIFY_WITH_TIMEOUT(StreamsAre(sink, {70}), 3000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(StreamsAre(sink, {}), 3000);
            QVERIFY(!periods[1]->HasBlock(Music));
        }
        // Gives a late or repeated track event time to arrive; without the wait a count of 0 would
        // prove little.
        QTest::qWait(500);
        // A block that goes on does not report its track again, so only playlist 18 gives an event
        // under P2.
        QCOMPARE(recorder.TextsStartingWith("track P2 music").size(), nextPlaylist == 18 ? 1 : 0);
    }

    // The last period of a day and a period of the next day that starts at 00:01: the music stops
    // at midnight, and the next period starts at 00:01 as the current one, its advertising first,
    // then its own music, and ends by its own timer. The clock runs ten times as fast.
    void nextDay()
    {
        PrivateSink sink;
        QVERIFY(sink.IsLoaded());
        QVERIFY(UseAudioOutput(sink.Name()));
        PlaybackConfiguration configuration = MusicConfiguration(
            {MakeDay("05.03.2026", {MakePeriod("P1", "23:59", "00:00", 17, 0, 0, 40)}),
             MakeDay("06.03.2026", {MakePeriod("P2", "00:01", "00:02", 17, 0, 0, 40)})});
        configuration.ads = {MakeAdBlock("Утро", "00:01", false, {{5, "06.03.2026"}})};
        const auto periods = PlayablePeriodBuilder::BuildPlayablePeriods(configuration);
        PeriodEventRecorder recorder;
        periods.front()->SetObserverForSequence(&recorder);
        periods.front()->FindAndStartCurrent();
        QVERIFY(recorder.WaitFor("track P1 music 40 1 0", 10000));

        // Five seconds into the empty minute between the periods, late enough for P1 to have ended
        // and well before P2 is due.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= At("06.03.2026 00:00:05"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(StreamsAre(sink, {}), 20000);
        // Neither an end of the sequence nor an early start of P2 may be reported while the gap
        // lasts.
        QCOMPARE(recorder.Texts(), QStringList({"started P1", "track P1 music 40 1 0"}));

        QVERIFY(recorder.WaitFor("last finished P2", 200000));
        // The 40 s track may begin once more before the period's end.
        QCOMPARE(recorder.Texts().mid(0, 6), QStringList({"started P1", "track P1 music 40 1 0", "started P2",
                                                          "track P2 clip 99 5 0", "ad finished P2",
                                                          "track P2 music 40 1 0"}));
        QCOMPARE(recorder.Texts().last(), QString("last finished P2"));
        QVERIFY(recorder.WallClockOf("started P2") >= At("06.03.2026 00:01:00"));
        // Five seconds of this clock are only half a second of real time.
        QVERIFY(recorder.WallClockOf("started P2") < At("06.03.2026 00:01:05"));
        QVERIFY(recorder.WallClockOf("last finished P2") >= At("06.03.2026 00:02:00"));
        // Both periods use playlist 17, yet P2 has its own block: across the gap nothing is handed
        // over, unlike in handOver.
        QVERIFY(periods[1]->GetBlock(Music) != periods[0]->GetBlock(Music));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!ProbeName().isEmpty()) {
        EngineHandOverProbes probes;
        return ExecProbeTest(&probes);
    }
    EngineHandOverTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EngineHandOverTest.moc"
