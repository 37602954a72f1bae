/*
 * Checks when advertising blocks come due and how they share a period with its content.
 * AdvertisingTest drives the scheduler, the holder and single periods directly, then starts the
 * AdvertisingProbes methods by name as processes of their own, under a clock that is set, sped up
 * or corrected. A typical probe builds a chain of fake periods, offers it the blocks, starts the
 * current period and compares the recorded events in order. The fake content blocks log the calls
 * they get, and TakeCalls empties that log, so each comparison covers what happened since the
 * previous one.
 */
#include "AdvertisingTest.h"

#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/AdsScheduler.h"
#include "core/content_playing/AdsSchedulerObserver.h"
#include "core/content_playing/NoninterruptingAdsHolder.h"
#include "core/content_playing/PlayableBlockBuilder.h"
#include "core/content_playing/PlayablePeriod.h"
#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/EarlyTimers.h"
#include "support/EngineMedia.h"
#include "support/FakePeriod.h"
#include "support/PeriodEventRecorder.h"
#include "support/PrivateSink.h"
#include "support/SelfProbe.h"
#include "support/SinkStreams.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

// The probe clocks and the times given to At name this same day, so all of them have to change
// together.
const std::string kToday = "05.03.2026";

// Tracks 1 and 2 are tones of 2 s and 1.5 s, 3 a video clip of 5 s; the file of 4 is missing.
std::vector<Track> AdsTracks()
{
    return {MakeTrack(1, Ads, "ad1.mp3"), MakeTrack(2, Ads, "ad2.mp3"), MakeTrack(3, Ads, "clip.mp4"),
            MakeTrack(4, Ads, "missing.mp3")};
}

// One advertising block of today per entry: name, start time, whether it interrupts, track ids.
struct PlannedAd {
    std::string name;
    std::string start;
    bool interrupts;
    std::vector<int64_t> tracks;
    // Stands last and has a default, so an entry may leave it out. interruptingBlockOverMusic sets
    // it to 04.03.2026 to get a block that must not play.
    std::string date = kToday;
};

// Goes through the application's own builder, so the tests get blocks made as in real use. Callers
// count on the order of the entries being kept: they take front() or blocks[1] and expect the
// first or second one planned.
std::vector<std::shared_ptr<AdsBlock>> AdBlocks(const std::vector<PlannedAd>& planned)
{
    std::vector<AdBlock> ads;
    for (const PlannedAd& ad : planned) {
        std::vector<std::pair<int64_t, std::string>> entries;
        for (int64_t id : ad.tracks)
            entries.emplace_back(id, ad.date);
        ads.push_back(MakeAdBlock(ad.name, ad.start, ad.interrupts, entries));
    }
    return PlayableBlockBuilder::CreateAdsBlock(ads, AdsTracks());
}

// What a scheduler reports: "interrupt <name>" or "noninterrupt <name>".
class SchedulerEvents : public AdsSchedulerObserver {
public:
    void InterruptAdBlockStarted(std::shared_ptr<AdsBlock> block) override
    {
        texts << "interrupt " + QString::fromStdString(block->GetName());
    }
    void NoninterruptAdBlockStarted(std::shared_ptr<AdsBlock> block) override
    {
        texts << "noninterrupt " + QString::fromStdString(block->GetName());
    }
    QStringList texts;
};

// Every period of the chain is offered the blocks, as the builder offers them.
void AddAds(FakeChain& chain, const std::vector<PlannedAd>& ads)
{
    // Built once, so all periods of the chain are offered the same block objects.
    const auto blocks = AdBlocks(ads);
    for (const FakePeriod& fake : chain.periods)
        fake.period->TryToAddAdvertisingBlocks(blocks);
}

// Gives the text the recorder stores when an advertising track starts: AdTrack("P", 1) is "track P
// clip 99 1 0". It serves both for waiting and for exact comparison, so it must follow the
// recorder's format.
QString AdTrack(const QString& period, int trackId)
{
    return QString("track %1 clip 99 %2 0").arg(period).arg(trackId);
}

// Grabs the screen and not the widget, because libVLC draws the video into the native window, past
// Qt's own painting. The widget must therefore be visible and uncovered.
QImage Screenshot(const QWidget& widget)
{
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return widget.screen()->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height()).toImage();
}

// The limits leave room for the colour shift of video coding: (200, 60, 60) counts as red, (180,
// 0, 0) does not.
bool IsRed(const QColor& color)
{
    return color.red() > 190 && color.green() < 70 && color.blue() < 70;
}

} // namespace

void AdvertisingTest::initTestCase()
{
    // The missing.mp3 of track 4 is left out on purpose: a block with that track alone is the case
    // without files.
    QVERIFY(WriteMediaFile(Ads, "ad1.mp3", 2.0, 1000));
    QVERIFY(WriteMediaFile(Ads, "ad2.mp3", 1.5, 1500));
    // Long enough for its picture to show also when a busy machine starts it late.
    QVERIFY(WriteMediaFile(Ads, "clip.mp4", 8.0));
}

void AdvertisingTest::schedulerTimerReportsByKind_data()
{
    QTest::addColumn<bool>("interrupts");
    QTest::addColumn<QString>("report");
    QTest::newRow("interrupting") << true << "interrupt A";
    QTest::newRow("waiting for the track") << false << "noninterrupt A";
}

void AdvertisingTest::schedulerTimerReportsByKind()
{
    QFETCH(bool, interrupts);
    QFETCH(QString, report);
    SchedulerEvents events;
    AdsScheduler scheduler(&events);
    QElapsedTimer clock;
    clock.start();
    // The delay is the 1 passed here, in seconds. The block's own 10:00 plays no part, so this
    // test can run under the real clock.
    scheduler.CreateTimer(1, AdBlocks({{"A", "10:00", interrupts, {1}}}).front());
    QTRY_COMPARE_WITH_TIMEOUT(events.texts, QStringList{report}, 2000);
    // Qt's default coarse timers may fire up to 5 % early, for this delay at 950 ms, which the
    // lower bound rejects. The upper one leaves 300 ms for polling and a busy machine.
    QVERIFY2(clock.elapsed() >= 1000 && clock.elapsed() < 1300, qPrintable(QString::number(clock.elapsed())));
}

void AdvertisingTest::cancelledTimersStaySilent()
{
    SchedulerEvents events;
    {
        // Two ways to silence a timer: the first scheduler is cancelled, the second is destroyed
        // at the end of this scope with its timer still running.
        AdsScheduler scheduler(&events);
        scheduler.CreateTimer(1, AdBlocks({{"A", "10:00", true, {1}}}).front());
        scheduler.Cancel();
        AdsScheduler dropped(&events);
        dropped.CreateTimer(1, AdBlocks({{"B", "10:00", true, {1}}}).front());
        QTest::qWait(200);
    }
    // Either timer would be due about 800 ms after the scope ends, so 1300 ms is enough to catch a
    // late report.
    QTest::qWait(1300);
    QVERIFY(events.texts.isEmpty());
}

void AdvertisingTest::waitingBlocksComeOutAsOne()
{
    NoninterruptingAdsHolder holder;
    QVERIFY(holder.IsEmpty());
    // An empty holder gives a null pointer, not a block without tracks.
    QVERIFY(!holder.GetAllTracksBlockAndClear());
    const auto blocks = AdBlocks({{"A", "10:01", false, {1}}, {"B", "10:02", false, {2}}, {"C", "10:03", false, {3}}});
    for (const auto& block : blocks)
        holder.AddAdBlock(block);
    QVERIFY(!holder.IsEmpty());
    // What comes out is the very block that was added first, not a new one, and taking it leaves
    // the holder empty.
    QCOMPARE(holder.GetAllTracksBlockAndClear(), blocks.front());
    QVERIFY(holder.IsEmpty());
    // Filled again, so that Clear has something to drop.
    holder.AddAdBlock(blocks[1]);
    holder.Clear();
    QVERIFY(holder.IsEmpty());
}

void AdvertisingTest::dontPlayNextAudioTrack_data()
{
    QTest::addColumn<int>("musicId");
    QTest::addColumn<int>("videoId");
    QTest::addColumn<bool>("musicHasFiles");
    QTest::addColumn<bool>("musicAsked");
    QTest::addColumn<bool>("videoAsked");
    // An id of 0 leaves that content block out of the period. When both are there and the music
    // has files, the music alone is asked.
    QTest::newRow("music and video") << 17 << 20 << true << true << false;
    QTest::newRow("video alone") << 0 << 20 << true << false << true;
    QTest::newRow("neither") << 0 << 0 << true << false << false;
    // Music that plays nothing never ends a track.
    QTest::newRow("video, and music without files") << 17 << 20 << false << false << true;
    // With no video to turn to, the music is asked even though it has no files.
    QTest::newRow("music without files alone") << 17 << 0 << false << true << false;
}

void AdvertisingTest::dontPlayNextAudioTrack()
{
    QFETCH(int, musicId);
    QFETCH(int, videoId);
    QFETCH(bool, musicHasFiles);
    QFETCH(bool, musicAsked);
    QFETCH(bool, videoAsked);
    FakePeriod fake = MakeFakePeriod("P", kToday, "00:00", "00:00", musicId, videoId, 30);
    if (fake.music)
        fake.music->SetHasFiles(musicHasFiles);
    fake.period->DontPlayNextAudioTrack();
    // The pointer is null in the rows with id 0, hence the checks before each use.
    if (fake.music)
        QCOMPARE(fake.music->IsAskedToStopAfterTrack(), musicAsked);
    if (fake.video)
        QCOMPARE(fake.video->IsAskedToStopAfterTrack(), videoAsked);
    QVERIFY(!fake.photo->IsAskedToStopAfterTrack());

    // No block has been started here, so "playing" means that the period has such a block and that
    // it has files.
    QCOMPARE(fake.period->ThereIsPlayingBlock(Music), musicId != 0 && musicHasFiles);
    QVERIFY(!fake.period->ThereIsPlayingBlock(Ads));
    if (fake.video) {
        fake.video->SetHasFiles(false);
        QVERIFY(!fake.period->ThereIsPlayingBlock(Video));
    }
    // A newly made fake has no files, so swapping it in turns the answer to false also in the rows
    // where it was true.
    fake.period->SetBlock(Music, std::make_shared<FakeContentBlock>(Music));
    QVERIFY(!fake.period->ThereIsPlayingBlock(Music));
}

void AdvertisingTest::byTheClock_data()
{
    // The probe column must hold the exact name of an AdvertisingProbes method. Most clocks start
    // a few seconds before the blocks of 10:01: from 10:00:57 there are 3 s left to build and
    // start the chain, which keeps the block in the future without a long wait.
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<int>("speed");
    QTest::newRow("only blocks still ahead get a timer") << "schedulerArmsFutureBlocksOnly" << "2026-03-05 10:00:58" << 1;
    QTest::newRow("interrupting block over music") << "interruptingBlockOverMusic" << "2026-03-05 10:00:55" << 1;
    QTest::newRow("blocks at the start of a period") << "blocksAtThePeriodStart" << "2026-03-05 10:00:57" << 1;
    QTest::newRow("two blocks due together") << "twoBlocksDueTogether" << "2026-03-05 10:00:57" << 1;
    QTest::newRow("waiting block and the track end") << "politeBlockWaitsForTheTrack" << "2026-03-05 10:00:57" << 1;
    QTest::newRow("waiting block, nothing playing") << "politeBlockWithNothingPlaying" << "2026-03-05 10:00:57" << 1;
    QTest::newRow("interrupting block while one waits")
        << "interruptingBlockWhilePoliteOneWaits" << "2026-03-05 10:00:57" << 1;
    QTest::newRow("audio advertisement over video") << "audioAdOverVideo" << "2026-03-05 10:00:57" << 1;
    QTest::newRow("video advertisement over video") << "videoAdOverVideo" << "2026-03-05 10:00:56" << 1;
    QTest::newRow("video advertisement at the start of a video period")
        << "videoAdAtThePeriodStart" << "2026-03-05 10:00:57" << 1;
    // At speed 10 the 75 s from 10:00:45 to the hand-over at 10:02 pass in 7.5 real seconds.
    QTest::newRow("waiting block at the period's end")
        << "waitingBlockPlaysInTheNextPeriod" << "2026-03-05 10:00:45" << 10;
    QTest::newRow("block without files") << "blockWithoutFilesIsSkipped" << "2026-03-05 10:00:57" << 1;
    QTest::newRow("start blocks without files")
        << "startBlockWithoutFilesLeavesTheContent" << "2026-03-05 10:00:57" << 1;
}

void AdvertisingTest::byTheClock()
{
    QFETCH(QString, probe);
    QFETCH(QString, clock);
    QFETCH(int, speed);
    const ProbeRun run = RunProbeFrom(probe, clock, speed);
    // The probe's own output becomes the failure message, since the failed check is named there
    // and not in this process.
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

void AdvertisingTest::adTimerNotBeforeItsTime()
{
    const ProbeRun run = RunProbeWhereClocksShowEarlyTimers("adBlockNotBeforeItsTime", "2026-03-05 10:00:38");
    // This probe can skip itself, and Qt Test ends a skipped run with exit code 0, so the exit
    // code alone would not show that the check was made.
    QVERIFY2(ProbePassed(run), run.output + run.errors);
}

// The wall clock leaps half an hour ahead just after the start, as NTP or a machine woken from
// sleep makes it; the monotonic clock, which Qt's timers follow, does not.
void AdvertisingTest::clockCorrectedAhead()
{
    const ProbeRun run = RunProbeOnClockFile("clockCorrectedAhead", "2026-03-05 10:00:00", 150);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

void AdvertisingProbes::init()
{
    // Runs before each probe method, so that checks for a line being absent from the log are not
    // upset by earlier lines.
    ClearLog();
}

void AdvertisingProbes::schedulerArmsFutureBlocksOnly()
{
    SchedulerEvents events;
    AdsScheduler scheduler(&events);
    // With the clock started at 10:00:58, "past" is almost a minute old, "due" is 2 s ahead and
    // "later" lies beyond the wait below. "malformed" lacks the leading zero of its hour and must
    // stay silent as well.
    scheduler.ScheduleAds(AdBlocks({{"past", "10:00", true, {1}},
                                    {"due", "10:01", false, {1}},
                                    {"malformed", "1:00", true, {1}},
                                    {"later", "10:02", true, {1}}}));
    // Waits for a point in time and not for the first report, so that a wrong second report would
    // still be seen.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= At("05.03.2026 10:01:01"), 5000);
    QCOMPARE(events.texts, QStringList{"noninterrupt due"});
}

void AdvertisingProbes::interruptingBlockOverMusic()
{
    // A sink of its own keeps the sound of other programs out of the stream count below.
    PrivateSink sink;
    QVERIFY(sink.IsLoaded());
    QVERIFY(UseAudioOutput(sink.Name()));

    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02", 17, 0, 30)});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    // The second block has the right time but yesterday's date. The end of the probe checks that
    // its name never reaches the log.
    AddAds(chain, {{"Реклама", "10:01", true, {1}}, {"Другой день", "10:01", true, {2}, "04.03.2026"}});
    chain.FindAndStartCurrent();
    // Drops the calls made by starting the period, so that the checks below see just what the
    // advertisement causes.
    fake.music->TakeCalls();
    fake.photo->TakeCalls();

    QVERIFY(recorder.WaitFor(AdTrack("P", 1), 6000));
    QVERIFY(recorder.WallClockOf(AdTrack("P", 1)) >= At("05.03.2026 10:01:00"));
    QVERIFY(!fake.music->IsPlaying());
    QVERIFY(fake.music->TakeCalls().contains("Pause"));
    // The pictures go on undisturbed; an audio advertisement needs the music alone to pause.
    QVERIFY(fake.photo->TakeCalls().isEmpty());

    // The block plays at the period's advertising volume; the content ignores the user meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Read anew on each try, as the stream may reach the sink some time after the track
            // event. Exactly one stream may be there, and uncorked means that it is not paused.
            const auto streams = SinkStreams(sink.Name());
            return streams.size() == 1 && streams.front().volumePercent == 80 && !streams.front().corked;
        }(),
        2000);
    // Each of these would normally reach the music block. The last one stands for a finished
    // download, which must not start content in the middle of an advertisement either.
    fake.period->GoToNextTrack(Music);
    fake.period->GoToPreviousTrack(Music);
    fake.period->SetProgress(Music, 0.5);
    fake.period->PlayTrack(Music, 1701);
    fake.period->TryStartWaitingForDownloadBlocks();
    QVERIFY(fake.music->TakeCalls().isEmpty());

    QVERIFY(recorder.WaitFor("ad finished P", 5000));
    // The music comes back through a single Start, with none of the user's commands from above
    // replayed.
    QCOMPARE(fake.music->TakeCalls(), QStringList{"Start"});
    QCOMPARE(recorder.Texts(), QStringList({"started P", AdTrack("P", 1), "ad finished P"}));
    const QString log = LogText();
    // Compared letter for letter, so the spelling here has to stay exactly as the application
    // writes it.
    for (const char* line : {"Настало время реклманого блока Реклама", "Блок Реклама должен прерывать контент",
                             "У блока Реклама есть скачанные файлы", "Начинаем воспроизведение рекламного блока Реклама",
                             "Завершено воспроизведение рекламного блока Реклама"})
        QVERIFY2(log.contains(line), line);
    QVERIFY(!log.contains("Другой день"));
}

// A block at a period's start plays only at the hand-over, before the period's content.
void AdvertisingProbes::blocksAtThePeriodStart()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "10:01"), MakeFakePeriod("P2", kToday, "10:01", "10:02", 18)});
    PeriodEventRecorder& recorder = chain.recorder;
    bool contentPlayedDuringTheAd = false;
    // Called while the event is being recorded, so it sees the content at the moment the
    // advertisement starts. A check after the wait below would come when the music already plays
    // again.
    recorder.reaction = [&](const QString& text) {
        if (text == AdTrack("P2", 1))
            contentPlayedDuringTheAd = chain[1].music->IsPlaying() || chain[0].music->IsPlaying();
    };
    // The chain starts at about 10:00:57, in the middle of P1, so the block of 10:00 is missed for
    // good. The one of 10:01 meets the hand-over to P2 and plays there without waiting for a track
    // to end, although it does not interrupt.
    AddAds(chain, {{"Начало1", "10:00", false, {2}}, {"Начало2", "10:01", false, {1}}});
    chain.FindAndStartCurrent();

    QVERIFY(recorder.WaitFor("ad finished P2", 8000));
    QCOMPARE(recorder.Texts(), QStringList({"started P1", "started P2", AdTrack("P2", 1), "ad finished P2"}));
    QVERIFY(!contentPlayedDuringTheAd);
    QCOMPARE(chain[0].music->TakeCalls(), QStringList({"Start", "Stop"}));
    QCOMPARE(chain[1].music->TakeCalls().last(), QString("Start"));
    QVERIFY(LogText().contains("У периода P2 Четверг 05.03.2026 10:01-10:02 есть реклама, совпадающая с началом периода"));
}

void AdvertisingProbes::twoBlocksDueTogether()
{
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02")});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    AddAds(chain, {{"А", "10:01", true, {1}}, {"Б", "10:01", true, {2}}});
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("ad finished P", 10000));
    // One "ad finished" for two tracks: the second block is joined to the first and does not start
    // a run of its own.
    QCOMPARE(recorder.Texts(), QStringList({"started P", AdTrack("P", 1), AdTrack("P", 2), "ad finished P"}));
    // One Start belongs to the period's beginning and one to the return after both tracks. A third
    // would mean that music came in between the two blocks.
    QCOMPARE(fake.music->TakeCalls().filter("Start").size(), 2);
    QVERIFY(LogText().contains("Треки рекламного блока Б добавлены к рекламному блоку А"));
}

void AdvertisingProbes::politeBlockWaitsForTheTrack()
{
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02")});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    AddAds(chain, {{"Вежливый", "10:01", false, {1}}});
    chain.FindAndStartCurrent();
    // The request to the music is the sign that the block has come due; the 300 ms after it show
    // that the block does not start by itself.
    QTRY_VERIFY_WITH_TIMEOUT(fake.music->IsAskedToStopAfterTrack(), 6000);
    QTest::qWait(300);
    QCOMPARE(recorder.Texts(), QStringList{"started P"});
    QVERIFY(fake.music->IsPlaying());

    // The fake never ends a track on its own, so the test reports the end. The comparison follows
    // without a wait, which means the advertisement has to start within this call.
    fake.music->ReportDoesntPlayNextTrack();
    QCOMPARE(recorder.Texts(), QStringList({"started P", "should play next P", AdTrack("P", 1)}));
    QVERIFY(LogText().contains("В очереди есть 'вежливая' реклама, начинаем воспроизведение"));
    fake.music->TakeCalls();
    QVERIFY(recorder.WaitFor("ad finished P", 5000));
    QCOMPARE(fake.music->TakeCalls(), QStringList{"Start"});
}

void AdvertisingProbes::politeBlockWithNothingPlaying()
{
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02")});
    FakePeriod& fake = chain[0];
    // Without files the music will never report the end of a track, so a block that waited for one
    // would not play at all. It has to start within the second it is due.
    fake.music->SetHasFiles(false);
    PeriodEventRecorder& recorder = chain.recorder;
    AddAds(chain, {{"Вежливый", "10:01", false, {1}}});
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor(AdTrack("P", 1), 6000));
    QVERIFY(recorder.WallClockOf(AdTrack("P", 1)) < At("05.03.2026 10:01:01"));
    QVERIFY(!fake.music->IsAskedToStopAfterTrack());
}

// The content started again after an interrupting block would forget the waiting block's request;
// the period asks again, so the waiting block plays at the end of the track.
void AdvertisingProbes::interruptingBlockWhilePoliteOneWaits()
{
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02")});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    // Both are due at 10:01. The interrupting one plays first although it stands second, and its
    // end must not release the waiting one while music can play.
    AddAds(chain, {{"Вежливый", "10:01", false, {2}}, {"Срочный", "10:01", true, {1}}});
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("ad finished P", 8000));
    QCOMPARE(recorder.Texts(), QStringList({"started P", AdTrack("P", 1), "ad finished P"}));
    QVERIFY(fake.music->IsAskedToStopAfterTrack());
    fake.music->ReportDoesntPlayNextTrack();
    // Skips the three events compared above: "started P", the first track and "ad finished P".
    QCOMPARE(recorder.Texts().mid(3), QStringList({"should play next P", AdTrack("P", 2)}));
}

void AdvertisingProbes::audioAdOverVideo()
{
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02", 0, 20)});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    AddAds(chain, {{"Звук", "10:01", true, {1}}});
    chain.FindAndStartCurrent();
    QCOMPARE(fake.video->TakeCalls(), QStringList({"SetMuted 0", "Start"}));
    QVERIFY(recorder.WaitFor(AdTrack("P", 1), 6000));
    // The picture goes on without sound.
    QVERIFY(fake.video->IsPlaying());
    QVERIFY(fake.video->IsMuted());
    // Reading the calls also removes them, so the last check of this probe sees just what happens
    // at the advertisement's end: the sound comes back, then Start, even though the video was
    // never paused.
    QVERIFY(!fake.video->TakeCalls().contains("Pause"));
    QVERIFY(recorder.WaitFor("ad finished P", 5000));
    QCOMPARE(fake.video->TakeCalls(), QStringList({"SetMuted 0", "Start"}));
}

void AdvertisingProbes::videoAdOverVideo()
{
    // Declared before the chain and so destroyed after it: the window outlives the players that
    // draw into it.
    QWidget surface;
    surface.setGeometry(100, 100, 320, 240);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02", 0, 20)});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    AddAds(chain, {{"Ролик", "10:01", true, {3}}});
    fake.period->SetVideoWidgetForSequence(&surface);
    chain.FindAndStartCurrent();
    fake.video->TakeCalls();
    QVERIFY(recorder.WaitFor(AdTrack("P", 3), 6000));
    // Unlike a sound over the video, a clip needs the picture itself, so the period's video pauses
    // and is not merely muted.
    QVERIFY(!fake.video->IsPlaying());
    QVERIFY(fake.video->TakeCalls().contains("Pause"));
    // Samples the middle of the 320 by 240 surface. A track event alone does not prove that a
    // picture is shown.
    QTRY_VERIFY_WITH_TIMEOUT(IsRed(Screenshot(surface).pixelColor(160, 120)), 7000);
    QVERIFY(recorder.WaitFor("ad finished P", 12000));
    QCOMPARE(fake.video->TakeCalls(), QStringList({"SetMuted 0", "Start"}));
}

// The period's video does not open only to be paused by the clip at once: a file that libVLC is
// stopped from opening makes it try every module it has, and they all stay loaded.
void AdvertisingProbes::videoAdAtThePeriodStart()
{
    QWidget surface;
    surface.setGeometry(100, 100, 320, 240);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "10:01"), MakeFakePeriod("P2", kToday, "10:01", "10:02", 0, 20)});
    PeriodEventRecorder& recorder = chain.recorder;
    QStringList videoCallsBeforeTheClip;
    // Takes the calls of P2's video at the moment the clip starts. Later its Start after the clip
    // would be in the same list and could not be told from one made too early.
    recorder.reaction = [&](const QString& text) {
        if (text == AdTrack("P2", 3))
            videoCallsBeforeTheClip = chain[1].video->TakeCalls();
    };
    AddAds(chain, {{"Ролик", "10:01", false, {3}}});
    // Given to the first period alone, yet the clip of P2 has to appear on it: the surface is
    // passed along the sequence.
    chain[0].period->SetVideoWidgetForSequence(&surface);
    chain.FindAndStartCurrent();

    QVERIFY(recorder.WaitFor(AdTrack("P2", 3), 8000));
    QVERIFY2(!videoCallsBeforeTheClip.contains("Start"), qPrintable(videoCallsBeforeTheClip.join(", ")));
    QVERIFY(!chain[1].video->IsPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(IsRed(Screenshot(surface).pixelColor(160, 120)), 7000);
    QVERIFY(recorder.WaitFor("ad finished P2", 12000));
    QVERIFY(chain[1].video->TakeCalls().contains("Start"));
    QVERIFY(chain[1].video->IsPlaying());
}

// Under a clock ten times as fast.
void AdvertisingProbes::waitingBlockPlaysInTheNextPeriod()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "10:02"), MakeFakePeriod("P2", kToday, "10:02", "10:03")});
    PeriodEventRecorder& recorder = chain.recorder;
    // The fake music of P1 never reports the end of a track, so the block of 10:01 is still
    // waiting when P1 ends at 10:02 and has to move on to P2.
    AddAds(chain, {{"Ждёт", "10:01", false, {2}}, {"Начало", "10:02", false, {1}}});
    chain.FindAndStartCurrent();
    // Ten times as fast, a slow start counts tenfold: the clock starts 15 s before the block, so
    // that the block is still ahead when the chain starts on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(chain[0].music->IsAskedToStopAfterTrack(), 50000);

    QVERIFY(recorder.WaitFor("ad finished P2", 120000));
    // P2's own start block comes first, the one carried over follows, and a single "ad finished"
    // closes both.
    QCOMPARE(recorder.Texts(),
             QStringList({"started P1", "started P2", AdTrack("P2", 1), AdTrack("P2", 2), "ad finished P2"}));
    QVERIFY(chain[0].music->IsPlaying());
}

void AdvertisingProbes::blockWithoutFilesIsSkipped()
{
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02")});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    AddAds(chain, {{"Пропуск", "10:01", true, {4}}});
    chain.FindAndStartCurrent();
    QTRY_VERIFY_WITH_TIMEOUT(LogText().contains("У блока Пропуск нет скачанных файлов"), 6000);
    QTest::qWait(300);
    QCOMPARE(recorder.Texts(), QStringList{"started P"});
    // A lone Start shows that the music was neither paused nor started again for a block that had
    // nothing to play.
    QCOMPARE(fake.music->TakeCalls(), QStringList{"Start"});
    QVERIFY(LogText().contains("Настало время реклманого блока Пропуск"));
    QVERIFY(!LogText().contains("Начинаем воспроизведение рекламного блока"));
}

// The blocks at a period's start play as one when any of them has a file, also when the first
// has none; with no file at all the content starts.
void AdvertisingProbes::startBlockWithoutFilesLeavesTheContent()
{
    // Both chains pass the same hand-over at 10:01. They differ in one block with a file, so the
    // contrast comes from that alone.
    FakeChain without({MakeFakePeriod("A1", kToday, "10:00", "10:01"), MakeFakePeriod("A2", kToday, "10:01", "10:02", 18)});
    FakeChain mixed({MakeFakePeriod("B1", kToday, "10:00", "10:01"), MakeFakePeriod("B2", kToday, "10:01", "10:02", 18)});
    AddAds(without, {{"Нет", "10:01", true, {4}}});
    AddAds(mixed, {{"Нет", "10:01", true, {4}}, {"Есть", "10:01", true, {1}}});
    without.FindAndStartCurrent();
    mixed.FindAndStartCurrent();
    // Waiting for the whole advertisement of the mixed chain also gives the other chain time to
    // hand over and to show any event it should not have.
    QVERIFY(mixed.recorder.WaitFor("ad finished B2", 8000));
    QCOMPARE(mixed.recorder.Texts(), QStringList({"started B1", "started B2", AdTrack("B2", 1), "ad finished B2"}));
    QCOMPARE(without.recorder.Texts(), QStringList({"started A1", "started A2"}));
    QCOMPARE(without[1].music->TakeCalls(), QStringList{"Start"});
    QVERIFY(LogText().contains("\tУ рекламного блока начала периода нет скачанных файлов - запуск воспроизведения контента"));
}

// A timer of Qt's default type may fire half a second early here (see EarlyTimers.h).
void AdvertisingProbes::adBlockNotBeforeItsTime()
{
    // Skips instead of passing, because under such clocks the comparison below would prove
    // nothing.
    if (!ClocksShowEarlyTimers())
        QSKIP("the clocks of this process would not show an early timer");
    // If the delay is counted in whole seconds, a start at a fraction of .7 would put the timer at
    // 10:01:00.7, and firing half a second early would go unseen. From a full second the same
    // error gives 10:00:59.5 and fails.
    WaitForTheNextWallSecond();
    FakeChain chain({MakeFakePeriod("P", kToday, "10:00", "10:02")});
    FakePeriod& fake = chain[0];
    PeriodEventRecorder& recorder = chain.recorder;
    AddAds(chain, {{"Точно", "10:01", true, {1}}});
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor(AdTrack("P", 1), 30000));
    QVERIFY(recorder.WallClockOf(AdTrack("P", 1)) >= At("05.03.2026 10:01:00"));
    QVERIFY(recorder.WallClockOf(AdTrack("P", 1)) < At("05.03.2026 10:01:01"));
}

// The hand-over, the advertising block and the period that was waited for come within a minute of
// their new wall-clock times, not half an hour after them. The waited period is over by then, so
// the one current then starts. Chains of their own, so that no event stands in another's way.
void AdvertisingProbes::clockCorrectedAhead()
{
    // After the leap from 10:00 to 10:30 the hand-over at 10:31 is a minute away instead of half
    // an hour.
    FakeChain handOver({MakeFakePeriod("P1", kToday, "10:00", "10:31"), MakeFakePeriod("P2", kToday, "10:31", "10:40", 18)});
    FakeChain advertising({MakeFakePeriod("Q", kToday, "10:00", "11:00")});
    // At 10:00 no period is current, so this chain reports "not found" and waits for W at 10:01.
    // After the leap W has been over since 10:10, and X is the current one.
    FakeChain waiting({MakeFakePeriod("W", kToday, "10:01", "10:10"), MakeFakePeriod("X", kToday, "10:10", "11:00", 18)});
    AddAds(advertising, {{"Реклама", "10:31", true, {1}}});
    handOver.FindAndStartCurrent();
    advertising.FindAndStartCurrent();
    waiting.FindAndStartCurrent();
    // Moved after all three chains have started, so that their waits were set up under the old
    // time.
    QVERIFY(MoveProbeClock(30 * 60));
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= At("05.03.2026 10:30:00"), 3000);

    // The 75 s cover the minute from 10:30 to 10:31 with some slack. The other two chains are due
    // by then, so 5 s more are enough for each.
    QVERIFY(handOver.recorder.WaitFor("started P2", 75000));
    QVERIFY(advertising.recorder.WaitFor(AdTrack("Q", 1), 5000));
    QVERIFY(waiting.recorder.WaitFor("started X", 5000));
    QCOMPARE(waiting.recorder.Texts(), QStringList({"not found", "started X"}));
    for (const QDateTime& at : {handOver.recorder.WallClockOf("started P2"), advertising.recorder.WallClockOf(AdTrack("Q", 1)),
                                waiting.recorder.WallClockOf("started X")})
        QVERIFY2(at >= At("05.03.2026 10:30:00") && at < At("05.03.2026 10:32:00"), qPrintable(at.toString()));
    // These two have a planned time and must not come before it. X was overdue as soon as the
    // clock leapt, so it has just the wider range above.
    QVERIFY(handOver.recorder.WallClockOf("started P2") >= At("05.03.2026 10:31:00"));
    QVERIFY(advertising.recorder.WallClockOf(AdTrack("Q", 1)) >= At("05.03.2026 10:31:00"));
}
