/*
 * Plays music, video and advertising blocks on short tone files and checks what they report, in
 * which order, and when they end. initTestCase writes the tones into one folder per content type
 * beside the executable, and the tests build their blocks from tracks that name those files or
 * absent ones. Reports to the period end up in a shared recorder; loudness is measured on recorded
 * sound, and crossfades and advertising messages are read from the application log.
 */
#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/MusicBlock.h"
#include "core/content_playing/PlayableBlockObserver.h"
#include "core/content_playing/VideoBlock.h"
#include "core/settings/Settings.h"
#include "core/utilities/Logger.h"
#include "support/AppLog.h"
#include "support/EngineSound.h"
#include "support/ToneAnalysis.h"
#include "support/ToneFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using TestSupport::LogEntries;
using TestSupport::LogText;
using TestSupport::ToneAnalysis;
using TestSupport::ToneFiles;

namespace {

// What a block tells its period.
class BlockRecorder : public PlayableBlockObserver {
public:
    void BlockDidStartPlayingTrack(AbstractContentBlock& block, const Track& track, bool resumed) override
    {
        reporter = &block;
        started.push_back(track.id);
        lastResumed = resumed;
    }
    void BlockDidChangeProgress(AbstractContentBlock& block, double progress,
                                double durationSeconds) override
    {
        reporter = &block;
        lastProgress = progress;
        lastDuration = durationSeconds;
    }
    void BlockDoesntPlayNextTrack(AbstractContentBlock& block) override
    {
        reporter = &block;
        ++didNotGoOn;
    }
    void BlockDidFailToPlayTrack(AbstractContentBlock& block, const Track& track) override
    {
        reporter = &block;
        failed.push_back(track.id);
    }

    AbstractContentBlock* reporter = nullptr;
    std::vector<int64_t> started;
    // The starting values differ from what a first report brings, so a check cannot pass without
    // one: a fresh start gives false here, and the progress and duration checked are positive.
    bool lastResumed = true;
    double lastProgress = -1;
    double lastDuration = -1;
    int didNotGoOn = 0;
    std::vector<int64_t> failed;
};

// The folder in the path plays no part in finding the file: content type and file name do, so
// srv/a.wav of type Music is music/a.wav beside the executable.
Track MakeTrack(int64_t id, ContentType type, const std::string& file)
{
    Track track;
    track.id = id;
    track.path = "srv/" + file;
    track.content_type = type;
    return track;
}

QString Folder(const QString& name)
{
    return QCoreApplication::applicationDirPath() + "/" + name;
}

constexpr int kToneA = 500;

} // namespace

class ContentBlocksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void blockReportsItsTracksToThePeriod();
    void singleTrackIgnoresNextAndPrevious();
    void emptyBlocks_data();
    void emptyBlocks();
    void advertisingPlaysAddedTracksThenFinishes();
    void advertisingVolumeIsNotTheReportedOne();
    void advertisingWithoutHandlerFinishesSilently();
    void crossfadeIsReadWhenTheBlockIsMade_data();
    void crossfadeIsReadWhenTheBlockIsMade();
    void advertisingLogEntries();

private:
    std::unique_ptr<TestSupport::EngineSound> sound;
    BlockRecorder recorder;
};

void ContentBlocksTest::initTestCase()
{
    sound = std::make_unique<TestSupport::EngineSound>();
    QVERIFY(sound->IsReady());
    for (const QString& folder : {"music", "video", "ads"})
        QVERIFY(QDir().mkpath(Folder(folder)));
    QVERIFY(!ToneFiles::Tone(Folder("music"), "a.wav", 1.5, kToneA).isEmpty());
    QVERIFY(!ToneFiles::Tone(Folder("music"), "long-a.wav", 5, kToneA).isEmpty());
    QVERIFY(!ToneFiles::Tone(Folder("music"), "long-b.wav", 5, 800).isEmpty());
    QVERIFY(QFile::copy(Folder("music") + "/long-a.wav", Folder("video") + "/long-a.wav"));
    QVERIFY(QFile::copy(Folder("music") + "/long-b.wav", Folder("video") + "/long-b.wav"));
    QVERIFY(!ToneFiles::Tone(Folder("ads"), "a.wav", 1.5, kToneA).isEmpty());
    QVERIFY(!ToneFiles::Tone(Folder("ads"), "b.wav", 1.5, 800).isEmpty());
    QVERIFY(!ToneFiles::Tone(Folder("ads"), "long.wav", 5, kToneA).isEmpty());
    Core::Settings::SetCrossfadeIntervalSeconds(3);
}

void ContentBlocksTest::init()
{
    // Qt Test calls init before each data row too. The recorder is shared and some tests compare
    // or search the whole log, so leftovers would change their results.
    recorder = BlockRecorder();
    TestSupport::ClearLog();
}

void ContentBlocksTest::blockReportsItsTracksToThePeriod()
{
    const std::vector<Track> tracks {MakeTrack(1, Music, "a.wav"), MakeTrack(2, Music, "missing.wav")};
    MusicBlock block(tracks, 40);
    QCOMPARE(block.GetContentType(), Music);
    QVERIFY(block.HasAnyDownloadedFile());
    QCOMPARE(block.TrackList().size(), size_t(2));
    block.SetObserver(&recorder);
    // Start reports the first track before it returns: the checks below run without the event loop
    // having turned.
    block.Start();
    QCOMPARE(recorder.started, (std::vector<int64_t> {1}));
    QVERIFY(!recorder.lastResumed);
    QCOMPARE(recorder.reporter, static_cast<AbstractContentBlock*>(&block));

    // Progress is a fraction of the track, duration is in seconds: 0.2 of the 1.5 s file is
    // reached after about 0.3 s.
    QVERIFY(QTest::qWaitFor([&] { return recorder.lastProgress > 0.2; }, 3000));
    QVERIFY(recorder.lastProgress <= 1.0);
    QVERIFY(qAbs(recorder.lastDuration - 1.5) < 0.1);

    // Set in the middle of the track, this must bring one report that the block does not go on,
    // with no further track started. The 3 s allow for the 1.2 s or so that the file still has to
    // run.
    block.SetDontPlayNextTrack(true);
    QVERIFY(QTest::qWaitFor([&] { return recorder.didNotGoOn == 1; }, 3000));
    QCOMPARE(recorder.started.size(), size_t(1));
    block.RemoveObserver();
    block.Start();
    QCOMPARE(recorder.started.size(), size_t(1));
    block.Stop();

    VideoBlock video({MakeTrack(3, Video, "missing.mp4")}, 40);
    QCOMPARE(video.GetContentType(), Video);
    QVERIFY(!video.HasAnyDownloadedFile());
    QCOMPARE(video.GetVolume(), 40);
}

void ContentBlocksTest::singleTrackIgnoresNextAndPrevious()
{
    MusicBlock block({MakeTrack(1, Music, "long-a.wav")}, 50);
    block.SetObserver(&recorder);
    block.Start();
    block.GoToNextTrack();
    block.GoToPreviousTrack();
    QCOMPARE(recorder.started, (std::vector<int64_t> {1}));

    // With two tracks of which one is on disk, the player restarts it.
    MusicBlock two({MakeTrack(1, Music, "long-a.wav"), MakeTrack(2, Music, "missing.wav")}, 50);
    two.SetObserver(&recorder);
    two.Start();
    two.GoToNextTrack();
    // The recorder is not cleared in between: the first 1 is from block, the second from
    // two.Start(), the third from the restart by GoToNextTrack().
    QCOMPARE(recorder.started, (std::vector<int64_t> {1, 1, 1}));
    block.Stop();
    two.Stop();
}

void ContentBlocksTest::emptyBlocks_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("music") << int(Music);
    QTest::newRow("video") << int(Video);
    QTest::newRow("advertising") << int(Ads);
}

void ContentBlocksTest::emptyBlocks()
{
    QFETCH(int, type);
    std::unique_ptr<TrackListBlock> block;
    if (type == Music)
        block = std::make_unique<MusicBlock>(std::vector<Track>(), 50);
    else if (type == Video)
        block = std::make_unique<VideoBlock>(std::vector<Track>(), 50);
    else
        block = std::make_unique<AdsBlock>(std::vector<Track>(), 99, true);
    // No track means no missing file, so an empty block counts as having its files.
    QVERIFY(block->HasAnyDownloadedFile());
    block->SetObserver(&recorder);
    block->Start();

    // An advertising block with nothing to play is over at once, so the content goes on;
    // its period sets the finish handler right after starting it.
    int finished = 0;
    if (auto* ads = dynamic_cast<AdsBlock*>(block.get()))
        ads->SetFinishHandler([&finished] { ++finished; });
    // The end comes through the event loop, not inside Start(): that is why a handler set after
    // Start() is still called, and why the test has to wait before counting.
    QTest::qWait(200);
    QCOMPARE(finished, type == Ads ? 1 : 0);
    QVERIFY(recorder.started.empty());
}

void ContentBlocksTest::advertisingPlaysAddedTracksThenFinishes()
{
    AdsBlock block({MakeTrack(1, Ads, "a.wav"), MakeTrack(2, Ads, "missing.wav")}, 99, true);
    auto other = std::make_shared<AdsBlock>(std::vector<Track> {MakeTrack(3, Ads, "b.wav")}, 99, false);
    // The null entry must be passed over, and other is never started itself: its track 3 plays as
    // part of block.
    block.AddTracksFromAnotherBlocks({nullptr, other});
    QCOMPARE(block.TrackList().size(), size_t(2));
    QCOMPARE(block.GetTracks().size(), size_t(2));
    // The block's list is its player's: a new rating shows in it.
    block.RefreshTrackLikeStatusById(1, Liked);
    QCOMPARE(block.TrackList().front().liked, Liked);
    QCOMPARE(block.GetContentType(), Ads);
    QVERIFY(block.InterruptsContent());
    QVERIFY(!other->InterruptsContent());

    block.SetObserver(&recorder);
    int finished = 0;
    block.Start();
    block.SetFinishHandler([&finished] { ++finished; });
    // Track 2 has no file and is passed over, so 1 and 3 play for 1.5 s each, about 3 s of the 5 s
    // allowed.
    QVERIFY(QTest::qWaitFor([&] { return finished == 1; }, 5000));
    QCOMPARE(recorder.started, (std::vector<int64_t> {1, 3}));
    QTest::qWait(300);
    QCOMPARE(finished, 1);
}

void ContentBlocksTest::advertisingVolumeIsNotTheReportedOne()
{
    AdsBlock block({MakeTrack(1, Ads, "long.wav")}, 99, true);
    block.Start();
    QVERIFY(sound->WaitForSound());
    QTest::qWait(300);
    // Both levels are taken at the file's own tone and compared with each other, so the result
    // does not hang on the absolute loudness. GetVolume must still answer the 99 given at
    // construction.
    const double loud = ToneAnalysis(sound->Record(300), sound->SampleRate()).LevelAt(kToneA, 0.2);
    block.SetVolume(30);
    const double quiet = ToneAnalysis(sound->Record(300), sound->SampleRate()).LevelAt(kToneA, 0.2);
    QVERIFY2(loud - quiet > 20, qPrintable(QString("%1 %2").arg(loud).arg(quiet)));
    QCOMPARE(block.GetVolume(), 99);
    block.Stop();
}

void ContentBlocksTest::advertisingWithoutHandlerFinishesSilently()
{
    AdsBlock block({MakeTrack(1, Ads, "a.wav")}, 99, false);
    block.SetObserver(&recorder);
    block.Start();
    // The file lasts 1.5 s, so after 2 s the block has reached its end with no handler set.
    QTest::qWait(2000);
    // Set after the end, the handler is not called for it.
    int finished = 0;
    block.SetFinishHandler([&finished] { ++finished; });
    QTest::qWait(100);
    QCOMPARE(finished, 0);
    QCOMPARE(recorder.started, (std::vector<int64_t> {1}));
}

void ContentBlocksTest::crossfadeIsReadWhenTheBlockIsMade_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("crossfadeWhenMade");
    QTest::addColumn<bool>("crossfades");
    // The second column is the setting while the block is built, the third what must happen; the
    // test turns the setting over before Start(), so a block that read it late would fail both
    // music rows.
    QTest::newRow("music, on when made") << int(Music) << true << true;
    QTest::newRow("music, off when made") << int(Music) << false << false;
    QTest::newRow("video never crossfades") << int(Video) << true << false;
}

void ContentBlocksTest::crossfadeIsReadWhenTheBlockIsMade()
{
    QFETCH(int, type);
    QFETCH(bool, crossfadeWhenMade);
    QFETCH(bool, crossfades);

    const auto kind = static_cast<ContentType>(type);
    const std::vector<Track> tracks {MakeTrack(1, kind, "long-a.wav"), MakeTrack(2, kind, "long-b.wav")};
    Core::Settings::SetUseCrossfade(crossfadeWhenMade);
    std::unique_ptr<TrackListBlock> block;
    if (kind == Music)
        block = std::make_unique<MusicBlock>(tracks, 50);
    else
        block = std::make_unique<VideoBlock>(tracks, 50);
    Core::Settings::SetUseCrossfade(!crossfadeWhenMade);

    // A crossfade starts the next track about three seconds before the end of a five-second one.
    block->Start();
    // With a 3 s crossfade on 5 s files the next track starts at about 2 s, without one at 5 s;
    // 2.8 s lies between, clear of both.
    QTest::qWait(2800);
    QCOMPARE(LogText().contains("long-b.wav"), crossfades);
    block->Stop();
    // The setting is global and would reach music blocks made by later tests.
    Core::Settings::SetUseCrossfade(false);
}

void ContentBlocksTest::advertisingLogEntries()
{
    // The blocks are not started, so the log holds just the Logger lines: three for each
    // LogAdBlockStarted call and one for LogAdBlockAdded.
    auto morning =
        std::make_shared<AdsBlock>(std::vector<Track> {MakeTrack(1, Ads, "missing.wav")}, 99, true);
    morning->SetName("Утро");
    auto unnamed = std::make_shared<AdsBlock>(std::vector<Track> {MakeTrack(2, Ads, "a.wav")}, 99, false);
    Core::Utilities::Logger::LogAdBlockStarted(morning);
    Core::Utilities::Logger::LogAdBlockStarted(unnamed);
    Core::Utilities::Logger::LogAdBlockAdded(unnamed, morning);

    // The whole log is compared, in order and letter for letter. A block without a name leaves its
    // place empty, hence the two spaces in a row; missing.wav and a.wav decide the two file lines.
    QCOMPARE(LogEntries(), (QStringList {"Настало время реклманого блока Утро",
                                         "Блок Утро должен прерывать контент",
                                         "У блока Утро нет скачанных файлов",
                                         "Настало время реклманого блока ",
                                         "Блок  НЕ должен прерывать контент",
                                         "У блока  есть скачанные файлы",
                                         "Треки рекламного блока  добавлены к рекламному блоку Утро"}));
}

QTEST_MAIN(ContentBlocksTest)
#include "tst_content_blocks.moc"
