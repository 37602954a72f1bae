/*
 * Checks when periods start, end and hand over, with the wall clock set for each case.
 * PeriodClockTest starts one function of PeriodClockProbes per case in a process of its own and
 * passes when that process reports success. A probe builds a chain of fake periods, starts it and
 * compares three records: the events of the chain's recorder, the calls its fake blocks received
 * and the log. Clocks, dates and waiting limits belong together: a data row sets the clock shortly
 * before the boundary that its probe waits for.
 */
#include "PeriodClockTest.h"

#include "support/AppLog.h"
#include "support/FakePeriod.h"
#include "support/EarlyTimers.h"
#include "support/PeriodEventRecorder.h"
#include "support/SelfProbe.h"

#include <QDateTime>
#include <QtTest>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

// These dates have to match the clocks in the data rows, which start on 5 March 2026 or at the
// midnight after it.
const std::string kToday = "05.03.2026";
const std::string kTomorrow = "06.03.2026";

} // namespace

// A period holds its start but not its end: 10:00-12:00 is current at 10:00:00 and at 11:59:59,
// but no longer at 12:00:00.
void PeriodClockTest::currentPeriod_data()
{
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("current");
    QTest::newRow("start included") << "2026-03-05 10:00:00" << "05.03.2026" << "10:00" << "12:00" << true;
    QTest::newRow("last second") << "2026-03-05 11:59:59" << "05.03.2026" << "10:00" << "12:00" << true;
    QTest::newRow("end excluded") << "2026-03-05 12:00:00" << "05.03.2026" << "10:00" << "12:00" << false;
    QTest::newRow("before the start") << "2026-03-05 09:59:59" << "05.03.2026" << "10:00" << "12:00" << false;
    QTest::newRow("yesterday's period") << "2026-03-05 11:00:00" << "04.03.2026" << "10:00" << "12:00" << false;
    // An end of 00:00 means the midnight after the period's date, not the one before it:
    // 22:00-00:00 is current at 23:59:59 and over one second later.
    QTest::newRow("00:00 as end") << "2026-03-05 23:59:59" << "05.03.2026" << "22:00" << "00:00" << true;
    QTest::newRow("past midnight") << "2026-03-06 00:00:00" << "05.03.2026" << "22:00" << "00:00" << false;
    QTest::newRow("from midnight") << "2026-03-06 00:00:00" << "06.03.2026" << "00:00" << "01:00" << true;
    // Such a period reaches to the end of its day, but it still begins at its start: at 10:30 the
    // one from 11:00 has not begun.
    QTest::newRow("end before start") << "2026-03-05 10:30:00" << "05.03.2026" << "11:00" << "10:00" << false;
    // A period whose end is not after its start lasts until the end of its day.
    QTest::newRow("overnight before midnight") << "2026-03-05 23:00:00" << "05.03.2026" << "22:00" << "02:00" << true;
    // The hours after midnight are not played: at 01:00 the period is over, although its end says
    // 02:00.
    QTest::newRow("overnight past midnight") << "2026-03-06 01:00:00" << "05.03.2026" << "22:00" << "02:00" << false;
    // Equal times do not make an empty period: one from 10:00 to 10:00 still runs at 15:00.
    QTest::newRow("end equal to start") << "2026-03-05 15:00:00" << "05.03.2026" << "10:00" << "10:00" << true;
    // A start without its leading zero does not count as one o'clock: the period is expected to be
    // current at 00:30 already.
    QTest::newRow("malformed start") << "2026-03-05 00:30:00" << "05.03.2026" << "1:00" << "01:00" << true;
}

// The case travels to the probe isCurrent() through the environment, so the variables have to be
// set before the process starts. Every row sets all four, so none keeps a value of the row before.
void PeriodClockTest::currentPeriod()
{
    QFETCH(QString, clock);
    QFETCH(QString, date);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, current);
    qputenv("PERIOD_DATE", date.toUtf8());
    qputenv("PERIOD_START", start.toUtf8());
    qputenv("PERIOD_END", end.toUtf8());
    qputenv("PERIOD_CURRENT", current ? "1" : "0");
    const ProbeRun run = RunProbe("isCurrent", clock);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

// The column running tells a clock that stands still from one that moves on from the given time,
// and speed is its rate. Probes that only look at the first moment use the still one; those that
// wait for a boundary need a moving one.
void PeriodClockTest::chainByTheClock_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("speed");
    // Standing at 11:30:00, the clock leaves exactly half an hour to the end at 12:00, which the
    // probe expects in the log as 30:00.
    QTest::newRow("started in the middle of its second period") << "middleOfTheSecondPeriod"
                                                                << "2026-03-05 11:30:00" << false << 1;
    QTest::newRow("of two current periods the first") << "overlappingPeriods" << "2026-03-05 10:30:00" << false << 1;
    QTest::newRow("no current period") << "noCurrentPeriod" << "2026-03-05 10:30:00" << false << 1;
    // Three seconds before the end at 10:01, within the five seconds for which the probe waits.
    QTest::newRow("hand-over at the boundary") << "handOverAtTheBoundary" << "2026-03-05 10:00:57" << true << 1;
    QTest::newRow("00:00 as the end") << "periodEndingAtMidnight" << "2026-03-05 23:59:58" << true << 1;
    QTest::newRow("gap within a day") << "sameDayGapFilledAtOnce" << "2026-03-05 10:00:58" << true << 1;
    QTest::newRow("next day from midnight") << "nextDayStartingAtMidnight" << "2026-03-05 23:59:58" << true << 1;
    // From 23:59:58 to the end of the second period at 00:02 are 122 seconds, about 12 at tenfold
    // speed.
    QTest::newRow("next day later on") << "nextDayPeriodStartsAtItsTime" << "2026-03-05 23:59:58" << true << 10;
    QTest::newRow("stop while waiting") << "stopWhileWaitingForTheNextDay" << "2026-03-05 23:59:58" << true << 10;
    QTest::newRow("started before the first period") << "waitForTheFirstStart" << "2026-03-05 10:00:58" << true << 1;
    QTest::newRow("ended periods passed over") << "handOverSkipsEndedPeriods" << "2026-03-05 10:00:58" << true << 1;
    // The probe has to pass two boundaries, 23:59:00 and midnight, 62 seconds in all or about six
    // at tenfold speed.
    QTest::newRow("overnight period") << "overnightPeriodEndsAtMidnight" << "2026-03-05 23:58:58" << true << 10;
}

void PeriodClockTest::chainByTheClock()
{
    QFETCH(QString, probe);
    QFETCH(QString, clock);
    QFETCH(bool, running);
    QFETCH(int, speed);
    const ProbeRun run = running ? RunProbeFrom(probe, clock, speed) : RunProbe(probe, clock);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

void PeriodClockTest::timersFireNotBeforeTheirTime()
{
    // The probe may skip itself, and QtTest's exit code does not count skipped functions as
    // failures, so the verdict is left to ProbePassed() here. The clock starts 22 seconds before
    // the period's end at 10:01.
    const ProbeRun run = RunProbeWhereClocksShowEarlyTimers("periodEndsNotBeforeItsTime", "2026-03-05 10:00:38");
    QVERIFY2(ProbePassed(run), run.output + run.errors);
}

// Every reading moves the clock on by a second (faketime's "i1"): two readings of one check would
// fall on either side of midnight.
void PeriodClockTest::readingsAcrossMidnight_data()
{
    QTest::addColumn<QString>("probe");
    QTest::newRow("current period") << "currentAcrossMidnight";
    QTest::newRow("finish timer") << "finishTimerArmedAcrossMidnight";
}

void PeriodClockTest::readingsAcrossMidnight()
{
    QFETCH(QString, probe);
    // Starting an hour before midnight, 3599 steps of one second lead to 23:59:59, the moment both
    // probes wait for before they act.
    const ProbeRun run = RunProbe(probe, "@2026-03-05 23:00:00 i1");
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

// Runs before each probe, so that LogText() holds only lines written by the probe itself.
void PeriodClockProbes::init()
{
    ClearLog();
}

// The other half of currentPeriod(): rebuilds the period from the environment and compares the
// answer with the expected one, where anything but 1 stands for not current.
void PeriodClockProbes::isCurrent()
{
    FakePeriod fake = MakeFakePeriod("P", qEnvironmentVariable("PERIOD_DATE").toStdString(),
                                     qEnvironmentVariable("PERIOD_START").toStdString(),
                                     qEnvironmentVariable("PERIOD_END").toStdString());
    QCOMPARE(fake.period->IsCurrent(), qEnvironmentVariable("PERIOD_CURRENT") == "1");
}

void PeriodClockProbes::middleOfTheSecondPeriod()
{
    // Different playlists for the three periods, so that no block could be handed from one to
    // another and each call belongs to its own period.
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "11:00"),
                    MakeFakePeriod("P2", kToday, "11:00", "12:00", 18),
                    MakeFakePeriod("P3", kToday, "12:00", "13:00", 19)});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    // The search passes over the ended P1 without an event: only the period that really starts is
    // reported.
    QCOMPARE(recorder.Texts(), QStringList{"started P2"});
    QVERIFY(chain[0].music->TakeCalls().isEmpty());
    QCOMPARE(chain[1].music->TakeCalls(), QStringList{"Start"});
    QVERIFY(chain[2].music->TakeCalls().isEmpty());
    // The weekday is a fixed text of the fake: the periods of 4 and 6 March are logged with the
    // same one.
    QVERIFY(LogText().contains("Период P2 Четверг 05.03.2026 11:00-12:00 закончится через 30:00"));
    QVERIFY(LogText().contains("\tЗапуск таймера на окончание периода 30:00"));
}

// At 10:30 both periods are current. The place in the chain decides, not the later start or the
// later end.
void PeriodClockProbes::overlappingPeriods()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "11:00"),
                    MakeFakePeriod("P2", kToday, "10:15", "12:00", 18)});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    QCOMPARE(recorder.Texts(), QStringList{"started P1"});
    QVERIFY(chain[1].music->TakeCalls().isEmpty());
}

// Both periods ended the day before, so there is nothing to wait for: the listener hears that none
// was found, and the log names the last period as having no successor.
void PeriodClockProbes::noCurrentPeriod()
{
    FakeChain chain({MakeFakePeriod("P1", "04.03.2026", "10:00", "11:00"),
                    MakeFakePeriod("P2", "04.03.2026", "11:00", "12:00")});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    QCOMPARE(recorder.Texts(), QStringList{"not found"});
    QVERIFY(chain[0].music->TakeCalls().isEmpty());
    QVERIFY(LogText().contains("Период P2 Четверг 04.03.2026 11:00-12:00 не является текущим и не имеет следующего"));
}

void PeriodClockProbes::handOverAtTheBoundary()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "10:01"),
                    MakeFakePeriod("P2", kToday, "10:01", "10:02")});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("started P2", 5000));
    // The pair of limits catches both errors: a timer firing too early and a hand-over later than
    // one second after the boundary.
    QVERIFY(recorder.WallClockOf("started P2") >= At("05.03.2026 10:01:00"));
    QVERIFY(recorder.WallClockOf("started P2") < At("05.03.2026 10:01:01"));
    QVERIFY(LogText().contains("Сработал таймер окончания периода P1 Четверг 05.03.2026 10:00-10:01"));
    // The same playlist goes on: its block moves over, the new period's own block stays unused.
    // The block's second start leaves its playing track alone.
    QCOMPARE(chain[0].music->TakeCalls(), QStringList({"Start", "SetVolume 50", "Start"}));
    QVERIFY(chain[1].music->TakeCalls().isEmpty());
}

// A timer of Qt's default type may fire half a second early here (see EarlyTimers.h).
void PeriodClockProbes::periodEndsNotBeforeItsTime()
{
    // Has to come first: where an early timer could not be seen, the checks below would pass
    // without proving anything.
    if (!ClocksShowEarlyTimers())
        QSKIP("the clocks of this process would not show an early timer");
    WaitForTheNextWallSecond();
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "10:01"),
                    MakeFakePeriod("P2", kToday, "10:01", "10:02", 18)});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    // The clock starts at 10:00:38, so the boundary is up to 22 seconds away and a limit of five
    // seconds would not do.
    QVERIFY(recorder.WaitFor("started P2", 30000));
    // An end half a second early would be recorded at 10:00:59.5 and fail here.
    QVERIFY(recorder.WallClockOf("started P2") >= At("05.03.2026 10:01:00"));
    QVERIFY(recorder.WallClockOf("started P2") < At("05.03.2026 10:01:01"));
}

void PeriodClockProbes::periodEndingAtMidnight()
{
    FakePeriod fake = MakeFakePeriod("P", kToday, "23:59", "00:00", 17, 20);
    std::shared_ptr<PlayablePeriod> head = fake.period;
    std::weak_ptr<PlayablePeriod> period = fake.period;
    // Leaves head as the only owner on the test's side, so that resetting it in the listener
    // really gives the period up. The weak pointer then shows when the period is gone.
    fake.period.reset();
    PeriodEventRecorder recorder;
    QDateTime finished;
    // The listener drops the chain from inside the notification, as the screens do.
    recorder.reaction = [&](const QString& text) {
        if (text == "last finished P") {
            // The time is taken inside the notification, before the chain is dropped, so it is the
            // moment of the end and not the later one at which WaitFor() returns.
            finished = QDateTime::currentDateTime();
            head.reset();
        }
    };
    head->SetObserverForSequence(&recorder);
    head->FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("last finished P", 5000));
    QVERIFY(finished >= At("06.03.2026 00:00:00"));
    QVERIFY(finished < At("06.03.2026 00:00:01"));
    // The clock starts at 23:59:58, two seconds before midnight.
    QVERIFY(LogText().contains("Период P Четверг 05.03.2026 23:59-00:00 закончится через 00:02"));
    QVERIFY(LogText().contains("У периода P Четверг 05.03.2026 23:59-00:00 нет следующего периода"));
    QCOMPARE(fake.music->TakeCalls(), QStringList({"Start", "Stop"}));
    QCOMPARE(fake.video->TakeCalls(), QStringList({"SetMuted 1", "Start", "Stop"}));
    // The period may outlive the notification that dropped it, because its own code is still
    // running then. The repeated check gives the event loop time to release it.
    QTRY_VERIFY(period.expired());
}

// Within a day the next period starts at once and its content fills the gap.
void PeriodClockProbes::sameDayGapFilledAtOnce()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "10:01"),
                    MakeFakePeriod("P2", kToday, "10:02", "10:03", 18)});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("started P2", 5000));
    // P2 is due at 10:02 but has to be running within a second of P1's end at 10:01. The other
    // playlist makes P1's block stop instead of moving over.
    QVERIFY(recorder.WallClockOf("started P2") < At("05.03.2026 10:01:01"));
    QCOMPARE(chain[0].music->TakeCalls(), QStringList({"Start", "Stop"}));
    QCOMPARE(chain[1].music->TakeCalls(), QStringList{"Start"});
}

void PeriodClockProbes::nextDayStartingAtMidnight()
{
    // No gap lies between 00:00 as P1's end and 00:00 as P2's start on the next day, so the change
    // of date does not prevent the block from moving over. P2's volume of 30 shows that it was
    // applied.
    FakeChain chain({MakeFakePeriod("P1", kToday, "23:59", "00:00"),
                    MakeFakePeriod("P2", kTomorrow, "00:00", "00:01", 17, 0, 0, 30)});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("started P2", 5000));
    QVERIFY(recorder.WallClockOf("started P2") < At("06.03.2026 00:00:01"));
    QCOMPARE(chain[0].music->TakeCalls(), QStringList({"Start", "SetVolume 30", "Start"}));
}

// The last period of a day hands over to a period of the next day that starts later: the
// content stops at midnight and the next period starts at its own time, with its finish timer.
void PeriodClockProbes::nextDayPeriodStartsAtItsTime()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "23:59", "00:00", 17, 20),
                    MakeFakePeriod("P2", kTomorrow, "00:01", "00:02")});
    // Without files the video block is left waiting when P1 starts. It would be the one to start
    // below if the ended period still answered finished downloads.
    chain[0].video->SetHasFiles(false);
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    // At midnight the chain reports no event, since P1 is not the last period, so the test watches
    // the music block itself stop.
    QTRY_VERIFY_WITH_TIMEOUT(!chain[0].music->IsPlaying(), 10000);
    QVERIFY(QDateTime::currentDateTime() >= At("06.03.2026 00:00:00"));
    QCOMPARE(chain[0].music->TakeCalls(), QStringList({"Start", "Stop"}));
    QCOMPARE(recorder.Texts(), QStringList{"started P1"});
    QVERIFY(chain[1].music->TakeCalls().isEmpty());
    // From midnight, when P1 ends, to P2's start at 00:01 is one minute.
    QVERIFY(LogText().contains("Период P2 Четверг 06.03.2026 00:01-00:02 начнётся через 01:00"));

    // Through the night nothing starts the ended period's content again.
    chain[0].video->SetHasFiles(true);
    // Discards the calls received so far, so that only those caused by the three commands below
    // would show. A finished download, a chosen track and a skip are the ways tried here to wake
    // the ended period.
    chain[0].video->TakeCalls();
    chain[0].period->TryStartWaitingForDownloadBlocks();
    chain[0].period->PlayTrack(Music, 1701);
    chain[0].period->GoToNextTrack(Music);
    QVERIFY(chain[0].music->TakeCalls().isEmpty());
    QVERIFY(chain[0].video->TakeCalls().isEmpty());
    QVERIFY(!chain[0].period->ThereIsPlayingBlock(Music));

    QVERIFY(recorder.WaitFor("started P2", 120000));
    QVERIFY(recorder.WallClockOf("started P2") >= At("06.03.2026 00:01:00"));
    QVERIFY(recorder.WallClockOf("started P2") < At("06.03.2026 00:01:01"));
    QCOMPARE(chain[1].music->TakeCalls(), QStringList{"Start"});
    QVERIFY(chain[0].music->TakeCalls().isEmpty());
    // P2 was started by a waiting timer and not by a hand-over at the boundary; it still needs its
    // own finish timer, one minute from 00:01 to 00:02.
    QVERIFY(LogText().contains("\tЗапуск таймера на окончание периода 01:00"));
    // Nothing follows P2, so its end is reported as the end of the chain.
    QVERIFY(recorder.WaitFor("last finished P2", 120000));
    QVERIFY(recorder.WallClockOf("last finished P2") >= At("06.03.2026 00:02:00"));
}

void PeriodClockProbes::stopWhileWaitingForTheNextDay()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "23:59", "00:00"),
                    MakeFakePeriod("P2", kTomorrow, "00:01", "00:02")});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    // Half past the gap between midnight and 00:01: P1 has ended, P2 has not begun, and only the
    // wait for P2 is there to be stopped.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= At("06.03.2026 00:00:30"), 60000);
    chain[0].period->FindAndStopCurrent();
    // Waits until ten seconds after P2's start time; a start that was still pending would have
    // happened by then.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= At("06.03.2026 00:01:10"), 120000);
    QCOMPARE(recorder.Texts(), QStringList{"started P1"});
    QVERIFY(chain[1].music->TakeCalls().isEmpty());
}

// Started when no period is current, the chain says so and starts the period that begins first at
// its own time; a chain stopped meanwhile starts nothing.
void PeriodClockProbes::waitForTheFirstStart()
{
    // The order in the chain differs from the order in time: the period beginning at 10:01 stands
    // behind the one of 10:02, so taking simply the next one in the chain would start the wrong
    // period.
    FakeChain chain({MakeFakePeriod("yesterday", "04.03.2026", "10:00", "11:00"),
                    MakeFakePeriod("later", kToday, "10:02", "10:03", 18),
                    MakeFakePeriod("first", kToday, "10:01", "10:02", 19)});
    // The same start time as the period named first: once that one has started, a start left
    // pending in this chain would be due as well.
    FakeChain stopped({MakeFakePeriod("S", kToday, "10:01", "10:02")});
    chain.FindAndStartCurrent();
    stopped.FindAndStartCurrent();
    stopped[0].period->FindAndStopCurrent();
    QCOMPARE(chain.recorder.Texts(), QStringList{"not found"});
    // The text stops before the last digit, because one or two seconds may remain when the chain
    // is started at 10:00:58.
    QVERIFY(LogText().contains("Период first Четверг 05.03.2026 10:01-10:02 начнётся через 00:0"));

    QVERIFY(chain.recorder.WaitFor("started first", 5000));
    QVERIFY(chain.recorder.WallClockOf("started first") >= At("05.03.2026 10:01:00"));
    QVERIFY(chain.recorder.WallClockOf("started first") < At("05.03.2026 10:01:01"));
    QCOMPARE(chain[2].music->TakeCalls(), QStringList{"Start"});
    QVERIFY(chain[0].music->TakeCalls().isEmpty());
    QVERIFY(chain[1].music->TakeCalls().isEmpty());
    // Gives a start pending in the stopped chain a little longer, since two timers due at the same
    // moment need not fire together.
    QTest::qWait(300);
    QCOMPARE(stopped.recorder.Texts(), QStringList{"not found"});
    QVERIFY(stopped[0].music->TakeCalls().isEmpty());
}

// At a hand-over the periods whose end has passed are passed over: a day's earlier periods out of
// order and those of an earlier day alike.
void PeriodClockProbes::handOverSkipsEndedPeriods()
{
    // At 10:01 the period after P1 in the chain ended at 10:00 and the one after that a day ago,
    // so the hand-over has to go two places further to reach P2.
    FakeChain chain({MakeFakePeriod("P1", kToday, "10:00", "10:01"),
                    MakeFakePeriod("earlier", kToday, "09:00", "10:00", 18),
                    MakeFakePeriod("yesterday", "04.03.2026", "10:00", "11:00", 19),
                    MakeFakePeriod("P2", kToday, "10:01", "10:02", 20)});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("started P2", 5000));
    QVERIFY(recorder.WallClockOf("started P2") < At("05.03.2026 10:01:01"));
    // The skipped periods must not show up even as short starts, so the whole list of events is
    // compared.
    QCOMPARE(recorder.Texts(), QStringList({"started P1", "started P2"}));
    QCOMPARE(chain[0].music->TakeCalls(), QStringList({"Start", "Stop"}));
    QVERIFY(chain[1].music->TakeCalls().isEmpty());
    QVERIFY(chain[2].music->TakeCalls().isEmpty());
    QCOMPARE(chain[3].music->TakeCalls(), QStringList{"Start"});
}

// A period whose end is not after its start ends at the end of its day and hands over to the next
// day's first period. The clock runs ten times as fast.
void PeriodClockProbes::overnightPeriodEndsAtMidnight()
{
    FakeChain chain({MakeFakePeriod("P1", kToday, "23:58", "23:59"),
                    MakeFakePeriod("P2", kToday, "23:59", "02:00", 18),
                    MakeFakePeriod("P3", kTomorrow, "00:00", "00:01", 19)});
    PeriodEventRecorder& recorder = chain.recorder;
    chain.FindAndStartCurrent();
    QVERIFY(recorder.WaitFor("started P3", 90000));
    QCOMPARE(recorder.Texts(), QStringList({"started P1", "started P2", "started P3"}));
    QVERIFY(recorder.WallClockOf("started P3") >= At("06.03.2026 00:00:00"));
    // Three seconds on a clock running ten times as fast are only 0.3 real seconds of tolerance.
    QVERIFY(recorder.WallClockOf("started P3") < At("06.03.2026 00:00:03"));
    // One minute from 23:59 to midnight; counting to 02:00 would have given more than two hours.
    QVERIFY(LogText().contains("Период P2 Четверг 05.03.2026 23:59-02:00 закончится через 01:00"));
    QCOMPARE(chain[1].music->TakeCalls(), QStringList({"Start", "Stop"}));
}

// In the last second of the day a period of the day's first hour is not current.
void PeriodClockProbes::currentAcrossMidnight()
{
    FakePeriod fake = MakeFakePeriod("P", kToday, "00:00", "01:00");
    // The next reading after this one is already 00:00:00 of 6 March. A check that took the date
    // before midnight and the time after it would see 5 March, 00:00, and find the period current.
    QVERIFY(WaitForTheLastSecondOfTheDay());
    QVERIFY(!fake.period->IsCurrent());
}

// A period ending at midnight started in the day's last second ends at that midnight, not at the
// next one.
void PeriodClockProbes::finishTimerArmedAcrossMidnight()
{
    FakePeriod fake = MakeFakePeriod("P", kToday, "22:00", "00:00");
    QVERIFY(WaitForTheLastSecondOfTheDay());
    fake.period->StartAsCurrent();
    // With the date of 5 March and a time of 00:00:00 from two separate readings, the end would
    // seem 24 hours away and the music would still play when these five seconds are over.
    QTRY_VERIFY_WITH_TIMEOUT(!fake.music->IsPlaying(), 5000);
    QCOMPARE(fake.music->TakeCalls(), QStringList({"Start", "Stop"}));
}
