#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/PlayableBlockBuilder.h"
#include "core/content_playing/PlayablePeriod.h"
#include "core/content_playing/PlayablePeriodBuilder.h"
#include "core/settings/Settings.h"
#include "support/ConfigurationParts.h"
#include "support/EngineMedia.h"
#include "support/PeriodEventRecorder.h"
#include "support/SelfProbe.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

const std::string kToday = "05.03.2026";

// Music 17 of two 2 s tones, photos 30 of two pictures; one advertising tone of 1 s.
PlaybackConfiguration Configuration(std::vector<PlaybackPeriod> periods)
{
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.content[Music] = {MakeTrack(1, Music, "one.mp3"), MakeTrack(2, Music, "two.mp3")};
    configuration.content[Photo] = {MakeTrack(3, Photo, "one.png"), MakeTrack(4, Photo, "two.png")};
    configuration.content[Ads] = {MakeTrack(5, Ads, "ad.mp3")};
    configuration.playlists = {MakePlaylist(17, Music, {1, 2}), MakePlaylist(30, Photo, {3, 4})};
    configuration.schedule = {MakeDay(kToday, std::move(periods))};
    return configuration;
}

// Stands in for the player: holds the chain and drops it at the event the test names, after
// stopping its current period, as a restart or a stop from inside a notification does.
struct Holder {
    explicit Holder(const PlaybackConfiguration& configuration)
        : configuration(configuration)
    {
        Start();
        recorder.reaction = [this](const QString& text) {
            if (text != dropAt || !head)
                return;
            ++drops;
            if (const auto current = recorder.current.lock())
                current->FindAndStopCurrent();
            head.reset();
            if (restart) {
                Start();
                head->FindAndStartCurrent();
            }
        };
    }
    void Start()
    {
        head = PlayablePeriodBuilder::BuildPlayablePeriods(configuration).front();
        first = head;
        head->SetObserverForSequence(&recorder);
    }

    PlaybackConfiguration configuration;
    PeriodEventRecorder recorder;
    std::shared_ptr<PlayablePeriod> head;
    std::weak_ptr<PlayablePeriod> first;
    QString dropAt;
    bool restart = false;
    int drops = 0;
};

} // namespace

// The listener drops the chain of real blocks from inside their notifications: nothing that is
// still running may be freed under it (the engine's tests also run under AddressSanitizer).
class EngineLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Core::Settings::SetShuffle(Music, false);
        Core::Settings::SetShuffle(Photo, false);
        Core::Settings::SetPhotosDurationSeconds(1);
        QVERIFY(WriteMediaFile(Music, "one.mp3", 2.0, 440));
        QVERIFY(WriteMediaFile(Photo, "one.png", 0, 0));
        QVERIFY(WriteMediaFile(Photo, "two.png", 0, 120));
        QVERIFY(WriteMediaFile(Music, "two.mp3", 2.0, 660));
        QVERIFY(WriteMediaFile(Ads, "ad.mp3", 1.0, 1000));
    }

    void byTheClock_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::newRow("restart when a track ends") << "restartAtTheEndOfATrack";
        QTest::newRow("stop at a track start") << "stopAtATrackStart";
        QTest::newRow("stop when the next photo shows") << "stopAtTheNextPhoto";
        QTest::newRow("stop when an advertising block ends") << "stopWhenAnAdEnds";
        QTest::newRow("stop when the last period ends") << "stopWhenTheLastPeriodEnds";
        QTest::newRow("stop at a hand-over") << "stopAtAHandOver";
    }

    void byTheClock()
    {
        QFETCH(QString, probe);
        const ProbeRun run = RunProbeFrom(probe, "2026-03-05 10:00:57");
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

class EngineLifetimeProbes : public QObject {
    Q_OBJECT

private slots:
    // As the player restarts for a new configuration once the track has ended.
    void restartAtTheEndOfATrack()
    {
        Holder holder(Configuration({MakePeriod("P", "10:00", "10:02", 17)}));
        holder.dropAt = "should play next P";
        holder.restart = true;
        holder.recorder.playNextTrack = false;
        const std::weak_ptr<PlayablePeriod> old = holder.first;
        holder.head->FindAndStartCurrent();
        holder.head->DontPlayNextAudioTrack();
        QVERIFY(holder.recorder.WaitFor("should play next P", 5000));
        QTRY_VERIFY(old.expired());
        QTRY_COMPARE_WITH_TIMEOUT(holder.recorder.TextsStartingWith("track P music 50 1 0").size(), 2, 3000);
        QCOMPARE(holder.drops, 1);
    }

    void stopAtATrackStart()
    {
        Holder holder(Configuration({MakePeriod("P", "10:00", "10:02", 17)}));
        holder.dropAt = "track P music 50 1 0";
        holder.head->FindAndStartCurrent();
        QVERIFY(holder.recorder.WaitFor("track P music 50 1 0", 3000));
        QTRY_VERIFY(holder.first.expired());
        QTest::qWait(2500);
        QCOMPARE(holder.recorder.Texts(), QStringList({"started P", "track P music 50 1 0"}));
    }

    // The slideshow's timer shows the next photo and goes on with it after telling the period.
    void stopAtTheNextPhoto()
    {
        QWidget surface;
        surface.resize(64, 48);
        Holder holder(Configuration({MakePeriod("P", "10:00", "10:02", 0, 0, 30)}));
        holder.head->SetPhotoWidgetForSequence(&surface);
        holder.dropAt = "track P photo 0 4 0";
        holder.head->FindAndStartCurrent();
        QVERIFY(holder.recorder.WaitFor("track P photo 0 4 0", 3000));
        QTRY_VERIFY(holder.first.expired());
        QCOMPARE(holder.recorder.Texts(), QStringList({"started P", "track P photo 0 3 0", "track P photo 0 4 0"}));
    }

    // The block's finish handler and its track-list player are on the stack when the listener
    // stops; the content must not start again afterwards.
    void stopWhenAnAdEnds()
    {
        PlaybackConfiguration configuration = Configuration({MakePeriod("P", "10:00", "10:02", 17)});
        configuration.ads = {MakeAdBlock("Реклама", "10:01", true, {{5, kToday}})};
        Holder holder(configuration);
        holder.dropAt = "ad finished P";
        holder.head->FindAndStartCurrent();
        QVERIFY(holder.recorder.WaitFor("ad finished P", 8000));
        QTRY_VERIFY(holder.first.expired());
        QTest::qWait(500);
        QCOMPARE(holder.recorder.Texts().last(), QString("ad finished P"));
    }

    void stopWhenTheLastPeriodEnds()
    {
        Holder holder(Configuration({MakePeriod("P", "10:00", "10:01", 17)}));
        holder.dropAt = "last finished P";
        holder.head->FindAndStartCurrent();
        QVERIFY(holder.recorder.WaitFor("last finished P", 6000));
        QTRY_VERIFY(holder.first.expired());
    }

    // The ending period's finish timer is firing while the next period reports its start.
    void stopAtAHandOver()
    {
        Holder holder(Configuration({MakePeriod("P1", "10:00", "10:01", 17), MakePeriod("P2", "10:01", "10:02", 17)}));
        holder.dropAt = "started P2";
        holder.head->FindAndStartCurrent();
        QVERIFY(holder.recorder.WaitFor("started P2", 6000));
        QTRY_VERIFY(holder.first.expired());
        QTest::qWait(500);
        QCOMPARE(holder.recorder.Texts().last(), QString("started P2"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!ProbeName().isEmpty()) {
        EngineLifetimeProbes probes;
        return ExecProbeTest(&probes);
    }
    EngineLifetimeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EngineLifetimeTest.moc"
