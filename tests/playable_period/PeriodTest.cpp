/*
 * Tests a PlayablePeriod and its hand-over with fake content blocks, calling the period's methods
 * directly instead of waiting for timers. Three records show the outcome: the texts the
 * PeriodEventRecorder collects as the sequence's observer, the calls a fake block noted down, and
 * the log. TakeCalls() also empties a block's record, so many tests call it once after the start
 * to compare only what follows. Commands go from the period down to its blocks, while reports come
 * back from a block through the period it currently belongs to.
 */
#include "PeriodTest.h"

#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/FakePeriod.h"
#include "support/PeriodEventRecorder.h"

#include <QWidget>
#include <QtTest>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

// Ends at midnight, so that no finish timer fires while a test runs.
FakePeriod TodayPeriod(const std::string& name, int musicId = 17, int videoId = 0, int photoId = 0,
                       int contentVolume = 50)
{
    // Equal start and end times make the period last its whole day. An id of 0 leaves out the
    // block of that kind.
    return MakeFakePeriod(name, "05.03.2026", "00:00", "00:00", musicId, videoId, photoId, contentVolume);
}

} // namespace

void PeriodTest::init()
{
    ClearLog();
}

void PeriodTest::startAsCurrent()
{
    FakePeriod fake = TodayPeriod("P", 17, 20, 30);
    PeriodEventRecorder recorder;
    fake.period->SetObserverForSequence(&recorder);
    fake.period->StartAsCurrent();

    QCOMPARE(recorder.Texts(), QStringList{"started P"});
    QCOMPARE(fake.music->TakeCalls(), QStringList{"Start"});
    // The mute has to come before the start, or the video could be heard over the music for a
    // moment.
    QCOMPARE(fake.video->TakeCalls(), QStringList({"SetMuted 1", "Start"}));
    QCOMPARE(fake.photo->TakeCalls(), QStringList{"Start"});
    // Every block reports to the period that started it. The cast gives both sides of the
    // comparison the same pointer type.
    for (const auto& block : {fake.music, fake.video, fake.photo})
        QCOMPARE(block->Observer(), static_cast<PlayableBlockObserver*>(fake.period.get()));
    // The text ends before the remaining time, which depends on when the test runs.
    QVERIFY(LogText().contains("Период P Четверг 05.03.2026 00:00-00:00 закончится через "));
}

void PeriodTest::videoMutedUnderMusic_data()
{
    QTest::addColumn<bool>("music");
    QTest::addColumn<bool>("musicTracks");
    QTest::addColumn<QStringList>("videoCalls");
    QTest::newRow("music with tracks") << true << true << QStringList{"SetMuted 1", "Start"};
    // Music that has a block but no tracks leaves the video's sound setting untouched; only a
    // period without a music block switches the sound on explicitly.
    QTest::newRow("music without tracks") << true << false << QStringList{"Start"};
    QTest::newRow("no music") << false << false << QStringList{"SetMuted 0", "Start"};
}

void PeriodTest::videoMutedUnderMusic()
{
    QFETCH(bool, music);
    QFETCH(bool, musicTracks);
    QFETCH(QStringList, videoCalls);
    FakePeriod fake = TodayPeriod("P", 0, 20);
    // The period is made without music, and the block is added before the start, because the start
    // is when the video's sound is decided.
    if (music) {
        fake.period->SetBlock(Music, std::make_shared<FakeContentBlock>(
                                         Music, musicTracks ? std::vector<Track>{MakeTrack(1, Music, "a.mp3")}
                                                            : std::vector<Track>{}));
    }
    fake.period->StartAsCurrent();
    QCOMPARE(fake.video->TakeCalls(), videoCalls);
}

void PeriodTest::blocksWaitForTheirFiles()
{
    FakePeriod fake = TodayPeriod("P", 17, 0, 30);
    fake.music->SetHasFiles(false);
    // Before the period has started, a finished download must not start anything, whether files
    // are there or not.
    fake.period->TryStartWaitingForDownloadBlocks();
    QVERIFY(fake.music->TakeCalls().isEmpty());

    fake.period->StartAsCurrent();
    QCOMPARE(fake.music->TakeCalls(), QStringList{"SetWaitingForDownload 1"});
    QCOMPARE(fake.photo->TakeCalls(), QStringList{"Start"});
    QVERIFY(!fake.period->HasAnyDownloadedFile(Music));
    // The period has no video block: a kind without a block counts as having its files, so it does
    // not appear to be waiting for a download.
    QVERIFY(fake.period->HasAnyDownloadedFile(Video));

    fake.period->TryStartWaitingForDownloadBlocks();
    QVERIFY(fake.music->TakeCalls().isEmpty());

    // Once files are there, the waiting mark is removed before the block starts. The photo block,
    // which was never waiting, is left alone, and a second call finds nothing more to start.
    fake.music->SetHasFiles(true);
    fake.period->TryStartWaitingForDownloadBlocks();
    QCOMPARE(fake.music->TakeCalls(), QStringList({"SetWaitingForDownload 0", "Start"}));
    QVERIFY(fake.photo->TakeCalls().isEmpty());
    fake.period->TryStartWaitingForDownloadBlocks();
    QVERIFY(fake.music->TakeCalls().isEmpty());
}

// Whether a block moves on depends on the playlist id: 17 to 17 takes the old block over, while 17
// to 18 or to no playlist stops it.
void PeriodTest::handOver_data()
{
    QTest::addColumn<int>("previousId");
    QTest::addColumn<int>("nextId");
    QTest::addColumn<bool>("takenOver");
    QTest::newRow("same playlist") << 17 << 17 << true;
    QTest::newRow("other playlist") << 17 << 18 << false;
    QTest::newRow("no playlist") << 17 << 0 << false;
}

void PeriodTest::handOver()
{
    QFETCH(int, previousId);
    QFETCH(int, nextId);
    QFETCH(bool, takenOver);
    FakePeriod previous = TodayPeriod("P1", previousId, 0, 0, 40);
    FakePeriod next = TodayPeriod("P2", nextId, 20, 0, 65);
    Link({previous, next});
    PeriodEventRecorder recorder;
    previous.period->SetObserverForSequence(&recorder);
    previous.period->StartAsCurrent();
    // Drops the Start of the first period, so that the comparisons below see only what the
    // hand-over does.
    previous.music->TakeCalls();

    // Called directly, as no finish timer fires here. The next period reads the blocks out of the
    // previous one, which has to be started by then.
    next.period->StartFromPreviousPeriod(*previous.period);

    QCOMPARE(recorder.Texts(), QStringList({"started P1", "started P2"}));
    // Compares the pointers: taking over means the very same block object, not another one with
    // the same tracks.
    QCOMPARE(next.period->GetBlock(Music) == previous.music, takenOver);
    // A kind only the next period has starts with its content, muted under music.
    QCOMPARE(next.video->TakeCalls(), QStringList({nextId ? "SetMuted 1" : "SetMuted 0", "Start"}));
    if (takenOver) {
        // It goes on with its track, at the new period's volume, reporting to the new period; the
        // start of the content leaves a playing track alone.
        QCOMPARE(previous.music->TakeCalls(), QStringList({"SetVolume 65", "Start"}));
        QCOMPARE(previous.music->Observer(), static_cast<PlayableBlockObserver*>(next.period.get()));
        QVERIFY(next.music->TakeCalls().isEmpty());
        QVERIFY(LogText().contains("Блок music передан в следующий период"));
    } else {
        QCOMPARE(previous.music->TakeCalls(), QStringList{"Stop"});
        // The fake has no music block at all when the id is 0, so there the test can only check
        // that the period did not keep the old one.
        if (next.music)
            QCOMPARE(next.music->TakeCalls(), QStringList{"Start"});
        else
            QVERIFY(!next.period->HasBlock(Music));
        QVERIFY(LogText().contains("Блок music НЕ передан в следующий период"));
    }
}

// The block's own volume goes with every track start: the volume it was made with, also after a
// hand-over gave it another one.
void PeriodTest::trackStartsReachTheListener()
{
    FakePeriod previous = TodayPeriod("P1", 17, 0, 0, 40);
    FakePeriod next = TodayPeriod("P2", 17, 0, 0, 65);
    Link({previous, next});
    PeriodEventRecorder recorder;
    previous.period->SetObserverForSequence(&recorder);
    previous.period->StartAsCurrent();
    // Reported while the block belongs to P1. The same block reports again after the hand-over,
    // and the event then names P2, because the observer has changed.
    previous.music->ReportTrackStarted();
    previous.music->ReportProgress(0.5, 10);
    next.period->StartFromPreviousPeriod(*previous.period);
    previous.music->ReportTrackStarted(true);

    QCOMPARE(recorder.Texts(),
             QStringList({"started P1", "track P1 music 40 1701 0", "started P2", "track P2 music 40 1701 1"}));
    // Progress reports are kept in a list of their own and so do not appear among the texts above.
    QCOMPARE(recorder.progress.size(), size_t(1));
    QCOMPARE(recorder.progress.front().progress, 0.5);
}

void PeriodTest::userCommands_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("musicCalls");
    QTest::newRow("music") << int(Music)
                           << QStringList{"GoToPreviousTrack", "GoToNextTrack", "SetProgress 0.25", "PlayTrack 7",
                                          "RefreshTrackLikeStatusById 7 1"};
    // Commands for a kind without a block are dropped without an effect; for advertising that is
    // the case in every period, because SetBlock() does not accept such a block.
    QTest::newRow("advertising") << int(Ads) << QStringList{};
    QTest::newRow("kind without block") << int(Video) << QStringList{};
}

void PeriodTest::userCommands()
{
    QFETCH(int, kind);
    QFETCH(QStringList, musicCalls);
    FakePeriod fake = TodayPeriod("P", 17, 0, 30);
    fake.period->StartAsCurrent();
    fake.music->TakeCalls();
    fake.photo->TakeCalls();
    const ContentType type = ContentType(kind);
    fake.period->GoToPreviousTrack(type);
    fake.period->GoToNextTrack(type);
    fake.period->SetProgress(type, 0.25);
    fake.period->PlayTrack(type, 7);
    fake.period->RefreshTrackLikeStatus(type, 7, Liked);
    // Takes no kind and goes to the photo block, so the photo's call is expected in every row,
    // whatever the kind under test.
    fake.period->RefreshPhoto();
    QCOMPARE(fake.music->TakeCalls(), musicCalls);
    QCOMPARE(fake.photo->TakeCalls(), QStringList{"RefreshPhoto"});
}

void PeriodTest::blockStoppedAfterItsTrack_data()
{
    QTest::addColumn<bool>("playNextTrack");
    QTest::addColumn<QStringList>("musicCalls");
    QTest::newRow("the listener lets it go on") << true << QStringList{"Start"};
    QTest::newRow("the listener took over") << false << QStringList{};
}

// The period asks the listener when a block has stopped after its track. On yes it starts the
// block again and logs that it goes on; on no it leaves the block stopped.
void PeriodTest::blockStoppedAfterItsTrack()
{
    QFETCH(bool, playNextTrack);
    QFETCH(QStringList, musicCalls);
    FakePeriod fake = TodayPeriod("P");
    PeriodEventRecorder recorder;
    // Set before the report below, as it is the answer the recorder gives while that report is
    // being handled.
    recorder.playNextTrack = playNextTrack;
    fake.period->SetObserverForSequence(&recorder);
    fake.period->StartAsCurrent();
    fake.music->TakeCalls();
    fake.music->ReportDoesntPlayNextTrack();
    QCOMPARE(recorder.Texts(), QStringList({"started P", "should play next P"}));
    QCOMPARE(fake.music->TakeCalls(), musicCalls);
    QVERIFY(LogText().contains("Блок контента остановил воспроизведение после окончания текущего трека"));
    QCOMPARE(LogText().contains("В очереди нет 'вежливой' рекламы, продолжаем воспроизведение контента"),
             playNextTrack);
}

void PeriodTest::stopFindsTheStartedPeriod()
{
    FakePeriod first = TodayPeriod("P1");
    FakePeriod second = TodayPeriod("P2", 18);
    Link({first, second});
    // No period has been started yet, so the search through the chain ends without stopping
    // anything.
    first.period->FindAndStopCurrent();
    QVERIFY(second.music->TakeCalls().isEmpty());

    second.period->StartAsCurrent();
    second.music->TakeCalls();
    // Called on the first period although the second one is running: the search goes along the
    // chain to the started one and stops only that.
    first.period->FindAndStopCurrent();
    QVERIFY(first.music->TakeCalls().isEmpty());
    QCOMPARE(second.music->TakeCalls(), QStringList{"Stop"});
    // A stopped block no longer has an observer, so late reports from it cannot reach the period.
    QVERIFY(!second.music->Observer());
    // Stopped: a finished download starts nothing.
    second.period->TryStartWaitingForDownloadBlocks();
    QVERIFY(second.music->TakeCalls().isEmpty());
}

void PeriodTest::surfacesReachTheWholeSequence()
{
    FakePeriod first = TodayPeriod("P1", 17, 20, 30);
    FakePeriod second = TodayPeriod("P2", 17, 21, 31);
    Link({first, second});
    QWidget video;
    QWidget photo;
    // The call works from the given period onwards: the first one, standing before it, gets
    // nothing. To reach the whole sequence it has to be made on the head.
    second.period->SetVideoWidgetForSequence(&video);
    QVERIFY(!first.video->VideoWidget());
    QCOMPARE(second.video->VideoWidget(), &video);
    first.period->SetVideoWidgetForSequence(&video);
    first.period->SetPhotoWidgetForSequence(&photo);
    QCOMPARE(first.video->VideoWidget(), &video);
    QCOMPARE(first.photo->TakeCalls(), QStringList{"SetPhotoWidget"});
    QCOMPARE(second.photo->TakeCalls(), QStringList{"SetPhotoWidget"});
    // Null travels the same way and takes the surface away again, so that no block keeps a pointer
    // to a widget that is about to go.
    first.period->SetVideoWidgetForSequence(nullptr);
    QVERIFY(!second.video->VideoWidget());
}

void PeriodTest::tracksOfThePeriod()
{
    FakePeriod fake = TodayPeriod("P", 17, 20, 30);
    // Both calls are turned down without an error: a period takes no advertising block, and a null
    // pointer does not remove the music block it has.
    fake.period->SetBlock(Ads, std::make_shared<FakeContentBlock>(Ads));
    fake.period->SetBlock(Music, nullptr);
    QVERIFY(!fake.period->HasBlock(Ads));
    QCOMPARE(fake.period->GetBlock(Music), std::shared_ptr<AbstractContentBlock>(fake.music));
    QCOMPARE(fake.period->GetTracks(Music).front().id, 1701);
    QVERIFY(fake.period->GetTracks(Ads).empty());
    QList<qint64> ids;
    // The full list runs in the order music, video, photo. The ids come from the playlists: 17
    // gives track 1701.
    for (const Track& track : fake.period->GetAllTracksList())
        ids << track.id;
    QCOMPARE(ids, QList<qint64>({1701, 2001, 3001}));
}

// The listener may drop the whole chain from inside a notification: the period and its blocks,
// whose code is still running, stay until the event loop has them again.
void PeriodTest::listenerDropsTheChain_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("at a period's start") << "started P1";
    QTest::newRow("when a block stopped after its track") << "should play next P1";
    QTest::newRow("at a track start") << "track P1 music 50 1701 0";
}

void PeriodTest::listenerDropsTheChain()
{
    QFETCH(QString, event);
    std::vector<FakePeriod> chain = {TodayPeriod("P1"), TodayPeriod("P2")};
    Link(chain);
    std::weak_ptr<PlayablePeriod> first = chain[0].period;
    std::weak_ptr<FakeContentBlock> music = chain[0].music;
    std::shared_ptr<PlayablePeriod> head = chain[0].period;
    // Leaves head as the only strong pointer the test holds to the chain; the weak ones watch
    // without keeping anything alive.
    chain.clear();

    PeriodEventRecorder recorder;
    // The listener must refuse the next track, since in that row it has just dropped the period
    // that would play it.
    recorder.playNextTrack = false;
    recorder.reaction = [&](const QString& text) {
        if (text != event)
            return;
        // The chain is stopped before it is released. Stopping detaches the blocks, so the reports
        // made after the drop add no further events and the chosen one stays the last.
        head->FindAndStopCurrent();
        head.reset();
    };
    head->SetObserverForSequence(&recorder);
    head->StartAsCurrent();
    // The strong pointer lives only in this block. Kept any longer, it would itself hold the music
    // block and the check for its release could not pass.
    if (auto block = music.lock()) {
        block->ReportTrackStarted();
        block->ReportDoesntPlayNextTrack();
    }
    QVERIFY(!head);
    // The event loop has not run since the drop, so the period still has to exist here. Only the
    // repeated check that follows lets the loop run and release it.
    QVERIFY(!first.expired());
    QTRY_VERIFY(first.expired());
    QVERIFY(music.expired());
    QCOMPARE(recorder.Texts().last(), event);
}
