#include "core/content_playing/TrackListPlayer.h"
#include "core/content_playing/TrackListPlayerObserver.h"
#include "core/settings/Settings.h"
#include "support/AppLog.h"
#include "support/BusyProcessor.h"
#include "support/EngineSound.h"
#include "support/Pactl.h"
#include "support/PrivateSink.h"
#include "support/SelfProbe.h"
#include "support/ToneAnalysis.h"
#include "support/ToneFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using TestSupport::LogText;
using TestSupport::ToneAnalysis;
using TestSupport::ToneFiles;

namespace {

enum EventKind { Started, Finished, DidNotGoOn };

struct Event {
    EventKind kind;
    int64_t id;
    bool resumed;
    qint64 atMs;
};

// What the player tells its block, with the time since the observer was made.
class Recorder : public TrackListPlayerObserver {
public:
    Recorder() { clock.start(); }

    void TrackListPlayerDidStartPlayingTrack(const Track& track, bool resumed) override
    {
        events.push_back({Started, track.id, resumed, clock.elapsed()});
    }
    void TrackListPlayerDidChangeProgress(double durationSeconds, double progress) override
    {
        lastDuration = durationSeconds;
        progresses.push_back(progress);
        progressTimes.push_back(clock.elapsed());
        if (trigger && progress >= triggerAt) {
            // Once: the action may well report progress again.
            auto action = std::move(trigger);
            trigger = nullptr;
            action();
        }
    }
    void TrackListPlayerDidFinishTrackList() override
    {
        events.push_back({Finished, 0, false, clock.elapsed()});
    }
    void TrackListPlayerDidFailWithError(const Track& track) override { failedIds.push_back(track.id); }
    void TrackListPlayerDoesntPlayNextTrack() override
    {
        events.push_back({DidNotGoOn, 0, false, clock.elapsed()});
    }

    std::vector<int64_t> StartedIds() const
    {
        std::vector<int64_t> ids;
        for (const Event& event : events)
            if (event.kind == Started)
                ids.push_back(event.id);
        return ids;
    }
    int Count(EventKind kind) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [kind](const Event& e) { return e.kind == kind; }));
    }
    const Event* Last(EventKind kind) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }
    // The first progress reported from now on, once it comes; -1 when none comes in time.
    double NextProgress(int timeoutMs = 5000)
    {
        const size_t from = progresses.size();
        return QTest::qWaitFor([&] { return progresses.size() > from; }, timeoutMs) ? progresses[from] : -1;
    }
    // Runs the action once, at the first progress report at or after the given fraction.
    void When(double progress, std::function<void()> action)
    {
        triggerAt = progress;
        trigger = std::move(action);
    }
    // When the current track ends by its last progress report before the given moment.
    qint64 EndByProgress(qint64 before) const
    {
        for (size_t i = progresses.size(); i-- > 0;)
            if (progressTimes[i] < before)
                return progressTimes[i] + static_cast<qint64>((1 - progresses[i]) * lastDuration * 1000);
        return -1;
    }

    QElapsedTimer clock;
    std::vector<Event> events;
    std::vector<int64_t> failedIds;
    std::vector<double> progresses;
    std::vector<qint64> progressTimes;
    double lastDuration = 0;
    double triggerAt = 0;
    std::function<void()> trigger;
};

QString MusicDir()
{
    return QCoreApplication::applicationDirPath() + "/music";
}

Track MediaTrack(int64_t id, const std::string& file, ContentType type = Music)
{
    Track track;
    track.id = id;
    track.name = "track " + std::to_string(id);
    track.path = "server/" + ContentTypeToString(type) + "/" + file;
    track.content_type = type;
    return track;
}

// The marked tones A, B and C, five seconds each.
std::vector<Track> LongTracks(int count)
{
    std::vector<Track> tracks;
    for (int i = 0; i < count; ++i)
        tracks.push_back(MediaTrack(i + 1, std::string("long-") + char('a' + i) + ".wav"));
    return tracks;
}

// How often a looping list has given up on its files, as the log tells.
int GaveUp()
{
    return LogText().count("Невозможно найти следующий файл для воспроизведения, ОСТАНОВКА ВОСПРОИЗВЕДЕНИЯ");
}

// How loud a tone is in the last half second of a recording (what reaches the recorder lags
// behind what plays), as the median, which the notch of a marked tone does not move.
double LevelAtEnd(const ToneAnalysis& audio, int frequencyHz)
{
    std::vector<double> levels;
    for (double at = audio.Seconds() - 0.5; at < audio.Seconds() - 0.05; at += 0.05)
        levels.push_back(audio.LevelAt(frequencyHz, at));
    std::sort(levels.begin(), levels.end());
    return levels[levels.size() / 2];
}

// Short tones for the order of play; marked tones (a notch at 1.0 s) for the crossfade.
constexpr int kToneA = 500;
constexpr int kToneB = 800;
constexpr int kToneC = 1100;
constexpr double kShort = 1.5;
constexpr double kLong = 5.0;
constexpr int kInterval = 3;
constexpr qint64 kToleranceMs = 300;
// A tone sounds above this (dB of full scale): a short tone lies near -21 dB, a marked one near
// -9 dB, and libVLC's resampling spreads a loud tone down to about -52 dB at its neighbours.
constexpr double kAudibleDb = -45;

} // namespace

class TrackListPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsInOrderSkippingMissingFiles();
    void onlyFileOnDisk_data();
    void onlyFileOnDisk();
    void filesArriveLater();
    void listWithNothingToPlay_data();
    void listWithNothingToPlay();
    void filesGoneWhenTheirTurnComes_data();
    void filesGoneWhenTheirTurnComes();
    void nextPreviousAndPlayTrack();
    void brokenFiles_data();
    void brokenFiles();
    void errorStatusMovesOn();
    void errorHonoursTheRequestNotToGoOn();
    void listThatGaveUpTriesAgainOnStart();
    void pauseHoldsAnEndThatCameUnnoticed_data();
    void pauseHoldsAnEndThatCameUnnoticed();
    void mutedListMakesNoSound_data();
    void mutedListMakesNoSound();
    void volumeAndMuteWhilePlaying();
    void pausedVideoKeepsItsPosition();
    void restartOnABusyProcessor();
    void unpluggedOutputGivesWayToTheDefault();

    void crossfadeTimeline();
    void pauseAndResumeInTheMiddleOfACrossfade();
    void setProgressIgnoredDuringCrossfade();
    void dontPlayNextTrackEndsWithoutFade();
    void trackShorterThanTheIntervalDoesNotCrossfade();
    void stopOrRestartFromAProgressReport_data();
    void stopOrRestartFromAProgressReport();
    void listThatGaveUpTriesAgainAfterAMinute();

private:
    std::unique_ptr<TestSupport::EngineSound> sound;
    Recorder recorder;
    std::unique_ptr<TrackListPlayer> player;

    TrackListPlayer& MakePlayer(const std::vector<Track>& tracks, bool crossfade, bool loop)
    {
        player = std::make_unique<TrackListPlayer>(tracks, 100, &recorder, crossfade, loop);
        return *player;
    }
};

void TrackListPlayerTest::initTestCase()
{
    sound = std::make_unique<TestSupport::EngineSound>();
    QVERIFY(sound->IsReady());
    QVERIFY(QDir().mkpath(MusicDir()));
    QVERIFY(!ToneFiles::Tone(MusicDir(), "a.wav", kShort, kToneA).isEmpty());
    QVERIFY(!ToneFiles::Tone(MusicDir(), "b.wav", kShort, kToneB).isEmpty());
    QVERIFY(!ToneFiles::Tone(MusicDir(), "c.wav", kShort, kToneC).isEmpty());
    QVERIFY(!ToneFiles::MarkedTone(MusicDir(), "long-a.wav", kLong, kToneA).isEmpty());
    QVERIFY(!ToneFiles::MarkedTone(MusicDir(), "long-b.wav", kLong, kToneB).isEmpty());
    QVERIFY(!ToneFiles::MarkedTone(MusicDir(), "long-c.wav", kLong, kToneC).isEmpty());
    QFile junk(MusicDir() + "/junk.mp3");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(20000, '\x5a'));
    junk.close();
    QVERIFY(QFile::copy(MusicDir() + "/junk.mp3", MusicDir() + "/junk2.mp3"));
    const QString videoDir = QCoreApplication::applicationDirPath() + "/video";
    QVERIFY(QDir().mkpath(videoDir));
    QVERIFY(!ToneFiles::VideoClip(videoDir, "v1.mp4", 4).isEmpty());
    QVERIFY(!ToneFiles::VideoClip(videoDir, "v2.mp4", 4).isEmpty());
    Core::Settings::SetCrossfadeIntervalSeconds(kInterval);
}

void TrackListPlayerTest::init()
{
    QVERIFY(sound->WaitForSilence());
    recorder = Recorder();
    TestSupport::ClearLog();
}

void TrackListPlayerTest::cleanup()
{
    player.reset();
    // Dropped media players go with the event loop.
    QTest::qWait(50);
}

void TrackListPlayerTest::playsInOrderSkippingMissingFiles()
{
    TrackListPlayer& list = MakePlayer({MediaTrack(1, "a.wav"), MediaTrack(2, "missing.wav"),
                                        MediaTrack(3, "b.wav")}, false, false);
    list.Start();
    const ToneAnalysis audio(sound->Record(4500), sound->SampleRate());

    // Each change comes when the track before has played to its end.
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 3}));
    QCOMPARE(recorder.Count(Finished), 1);
    for (size_t i = 1; i < 3; ++i) {
        const qint64 late = recorder.events[i].atMs - recorder.EndByProgress(recorder.events[i].atMs);
        QVERIFY2(late >= -kToleranceMs && late <= kToleranceMs, qPrintable(QString::number(late)));
    }

    // A sounds before B, and the change leaves no long silence.
    const double endA = audio.LastAbove(kToneA, kAudibleDb);
    const double startB = audio.FirstAbove(kToneB, kAudibleDb);
    QVERIFY(audio.FirstAbove(kToneA, kAudibleDb) >= 0 && startB > audio.FirstAbove(kToneA, kAudibleDb));
    QVERIFY2(startB - endA < 0.45, qPrintable(QString("A ends %1, B starts %2").arg(endA).arg(startB)));
    QCOMPARE(LogText().count("Начато воспроизведение трека"), 2);
}

void TrackListPlayerTest::onlyFileOnDisk_data()
{
    QTest::addColumn<bool>("loop");
    QTest::newRow("looping") << true;
    QTest::newRow("not looping") << false;
}

void TrackListPlayerTest::onlyFileOnDisk()
{
    QFETCH(bool, loop);
    TrackListPlayer& list = MakePlayer({MediaTrack(1, "missing.wav"), MediaTrack(2, "a.wav")}, false, loop);
    list.Start();
    list.GoToNextTrack();
    list.GoToPreviousTrack();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {2, 2, 2}));

    // At the end of the file a looping list plays it again, and one that does not loop ends.
    if (loop) {
        QTRY_COMPARE_WITH_TIMEOUT(recorder.StartedIds(), (std::vector<int64_t> {2, 2, 2, 2}), 10000);
        QCOMPARE(recorder.Count(Finished), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(recorder.Count(Finished), 1, 10000);
        QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {2, 2, 2}));
    }
}

void TrackListPlayerTest::filesArriveLater()
{
    QFile::remove(MusicDir() + "/late.wav");
    TrackListPlayer& list =
        MakePlayer({MediaTrack(1, "missing.wav"), MediaTrack(2, "late.wav")}, false, true);
    QVERIFY(!list.DownloadedTrackExist());
    list.Start();
    list.GoToNextTrack();
    list.PlayTrack(2);
    QTest::qWait(300);
    QVERIFY(recorder.events.empty());

    QVERIFY(QFile::copy(MusicDir() + "/a.wav", MusicDir() + "/late.wav"));
    QVERIFY(list.DownloadedTrackExist());
    list.Start();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {2}));
    QVERIFY(sound->WaitForSound());
    list.Stop();
    QFile::remove(MusicDir() + "/late.wav");
}

void TrackListPlayerTest::listWithNothingToPlay_data()
{
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty list") << true;
    QTest::newRow("files missing") << false;
}

void TrackListPlayerTest::listWithNothingToPlay()
{
    QFETCH(bool, empty);
    const std::vector<Track> tracks = empty ? std::vector<Track>()
                                            : std::vector<Track> {MediaTrack(1, "missing.wav")};

    // A list that does not loop is over at once, told after Start has returned: the owner
    // installs what handles the end only then.
    TrackListPlayer& ads = MakePlayer(tracks, false, false);
    ads.Start();
    ads.Start();
    QVERIFY(recorder.events.empty());
    QVERIFY(QTest::qWaitFor([&] { return recorder.Count(Finished) == 1; }, 500));
    QTest::qWait(100);
    QCOMPARE(recorder.events.size(), size_t(1));

    // Stopped before the end is told, nothing is told.
    recorder = Recorder();
    ads.Start();
    ads.Stop();
    QTest::qWait(100);
    QVERIFY(recorder.events.empty());

    // A looping list waits for its files.
    TrackListPlayer& music = MakePlayer(tracks, false, true);
    music.Start();
    QTest::qWait(200);
    QVERIFY(recorder.events.empty());
}

void TrackListPlayerTest::filesGoneWhenTheirTurnComes_data()
{
    QTest::addColumn<bool>("askedToStop");
    QTest::addColumn<bool>("loop");
    QTest::newRow("the list goes on") << false << true;
    QTest::newRow("the list stops after its track, then starts") << true << true;
    QTest::newRow("a list that does not loop ends") << false << false;
}

// The files of a list removed while a track plays: when the next turn comes, each file that is
// gone is told as failed (so that it is fetched again), and a looping list gives up until one is
// back, instead of ending in silence. One that does not loop ends, and tells only of the tracks
// after the one that played.
void TrackListPlayerTest::filesGoneWhenTheirTurnComes()
{
    QFETCH(bool, askedToStop);
    QFETCH(bool, loop);
    QVERIFY(QFile::copy(MusicDir() + "/a.wav", MusicDir() + "/gone-a.wav"));
    QVERIFY(QFile::copy(MusicDir() + "/b.wav", MusicDir() + "/gone-b.wav"));
    TrackListPlayer& list = MakePlayer({MediaTrack(1, "gone-a.wav"), MediaTrack(2, "gone-b.wav")}, false, loop);
    list.Start();
    list.SetDontPlayNextTrack(askedToStop);
    // Removed once libVLC has the file open, as a cleaning tool meets a playing track.
    QVERIFY(recorder.NextProgress() >= 0);
    QVERIFY(QFile::remove(MusicDir() + "/gone-a.wav"));
    QVERIFY(QFile::remove(MusicDir() + "/gone-b.wav"));
    if (askedToStop) {
        QTRY_COMPARE_WITH_TIMEOUT(recorder.Count(DidNotGoOn), 1, 5000);
        QVERIFY(recorder.failedIds.empty());
        list.Start();
    }
    if (loop)
        QTRY_VERIFY_WITH_TIMEOUT(list.HasGivenUp(), 5000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(recorder.Count(Finished), 1, 5000);
    QCOMPARE(recorder.failedIds, (loop ? std::vector<int64_t> {2, 1} : std::vector<int64_t> {2}));
    QCOMPARE(recorder.StartedIds(), std::vector<int64_t> {1});
    QCOMPARE(recorder.Count(Finished), loop ? 0 : 1);

    QVERIFY(QFile::copy(MusicDir() + "/b.wav", MusicDir() + "/gone-b.wav"));
    list.Start();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
    QVERIFY(sound->WaitForSound());
    list.Stop();
    QFile::remove(MusicDir() + "/gone-b.wav");
}

void TrackListPlayerTest::nextPreviousAndPlayTrack()
{
    TrackListPlayer& list = MakePlayer({MediaTrack(1, "long-a.wav"), MediaTrack(2, "missing.wav"),
                                        MediaTrack(3, "b.wav"), MediaTrack(4, "c.wav")}, false, true);
    list.GoToNextTrack();
    list.GoToPreviousTrack();
    QVERIFY(recorder.events.empty());

    list.Start();
    list.GoToNextTrack();
    list.GoToNextTrack();
    list.GoToNextTrack();
    list.GoToPreviousTrack();
    list.GoToPreviousTrack();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 3, 4, 1, 4, 3}));
    list.PlayTrack(3);
    list.PlayTrack(2);
    list.PlayTrack(77);
    QCOMPARE(recorder.StartedIds().size(), size_t(6));
    list.PlayTrack(1);
    QCOMPARE(recorder.StartedIds().back(), int64_t(1));

    const ToneAnalysis audio(sound->Record(1200), sound->SampleRate());
    QVERIFY(LevelAtEnd(audio, kToneA) > kAudibleDb);
    QVERIFY(LevelAtEnd(audio, kToneB) < kAudibleDb);
    QVERIFY(LevelAtEnd(audio, kToneC) < kAudibleDb);
}

void TrackListPlayerTest::brokenFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QVector<int>>("started");
    QTest::addColumn<QVector<int>>("failed");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("logged");

    QTest::newRow("one broken, not looping") << QStringList {"junk.mp3"} << false << QVector<int> {1}
        << QVector<int> {1} << true
        << "В списке воспроизведения не больше одного трека, невозможно перейти к следущему файлу";
    QTest::newRow("one broken, looping: silent") << QStringList {"junk.mp3"} << true << QVector<int> {1}
        << QVector<int> {1} << false
        << "В списке воспроизведения не больше одного трека, невозможно перейти к следущему файлу";
    QTest::newRow("broken, then a good one") << QStringList {"junk.mp3", "a.wav"} << false
        << QVector<int> {1, 2} << QVector<int> {1} << true << "Переход к следующему файлу после ошибки";
    // A list that does not loop never goes back to an earlier track: it ends.
    QTest::newRow("broken last track ends the list") << QStringList {"a.wav", "junk.mp3"} << false
        << QVector<int> {1, 2} << QVector<int> {2} << true
        << "Невозможно найти следующий файл для воспроизведения, ОСТАНОВКА ВОСПРОИЗВЕДЕНИЯ";
    // A looping list whose every file fails gives up after one round.
    QTest::newRow("all broken, looping") << QStringList {"junk.mp3", "junk2.mp3"} << true
        << QVector<int> {1, 2} << QVector<int> {1, 2} << false
        << "Невозможно найти следующий файл для воспроизведения, ОСТАНОВКА ВОСПРОИЗВЕДЕНИЯ";
}

void TrackListPlayerTest::brokenFiles()
{
    QFETCH(QStringList, files);
    QFETCH(bool, loop);
    QFETCH(QVector<int>, started);
    QFETCH(QVector<int>, failed);
    QFETCH(bool, finished);
    QFETCH(QString, logged);

    std::vector<Track> tracks;
    for (int i = 0; i < files.size(); ++i)
        tracks.push_back(MediaTrack(i + 1, files[i].toStdString()));
    TrackListPlayer& list = MakePlayer(tracks, false, loop);
    list.Start();

    // Until the list has said what it does after the last failure and has done it.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.failedIds.size() >= size_t(failed.size()) && recorder.Count(Finished) >= int(finished)
                                 && LogText().contains(logged),
                             10000);
    std::vector<int64_t> expected(started.begin(), started.end());
    QCOMPARE(recorder.StartedIds(), expected);
    // Each file that libVLC could not play is named to the block, once per attempt.
    QCOMPARE(recorder.failedIds, std::vector<int64_t>(failed.begin(), failed.end()));
    QCOMPARE(recorder.Count(Finished), finished ? 1 : 0);
    const QString log = LogText();
    QVERIFY(log.contains("Ошибка воспроизведения файла track "));
    QVERIFY2(log.contains(logged), qPrintable(log));
}

void TrackListPlayerTest::errorStatusMovesOn()
{
    TrackListPlayer& list = MakePlayer(LongTracks(2), false, false);
    list.Start();
    QVERIFY(sound->WaitForSound());
    list.MainPlayerMediaStatusChanded(Core::Vendor::VlcStatus::Error);

    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
    const QString log = LogText();
    QVERIFY(log.contains("Ошибка воспроизведения файла track 1\n"));
    QVERIFY(log.contains("Переход к следующему файлу после ошибки"));
    // Long enough for the next track to sound also when a busy machine starts it late.
    const ToneAnalysis audio(sound->Record(2000), sound->SampleRate());
    QVERIFY(LevelAtEnd(audio, kToneB) > kAudibleDb);
    QVERIFY(LevelAtEnd(audio, kToneA) < kAudibleDb);
}

// A failed track ends the list's turn like an ended one when the list is asked not to go on.
void TrackListPlayerTest::errorHonoursTheRequestNotToGoOn()
{
    TrackListPlayer& list = MakePlayer({MediaTrack(1, "junk.mp3"), MediaTrack(2, "a.wav")}, false, true);
    list.Start();
    list.SetDontPlayNextTrack(true);
    QVERIFY(QTest::qWaitFor([&] { return recorder.Count(DidNotGoOn) == 1; }, 3000));
    QTest::qWait(500);
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1}));

    list.Start();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
    QVERIFY(sound->WaitForSound());
}

// Once every file has failed, a looping list waits; Start tries it again, with what is on disk
// by then.
void TrackListPlayerTest::listThatGaveUpTriesAgainOnStart()
{
    QFile::remove(MusicDir() + "/late.wav");
    TrackListPlayer& list = MakePlayer({MediaTrack(1, "junk.mp3"), MediaTrack(2, "junk2.mp3"),
                                        MediaTrack(3, "late.wav")}, false, true);
    list.Start();
    QVERIFY(QTest::qWaitFor([&] { return GaveUp() == 1; }, 3000));
    QTest::qWait(500);
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));

    QVERIFY(QFile::copy(MusicDir() + "/a.wav", MusicDir() + "/late.wav"));
    list.Start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.StartedIds().back() == 3; }, 3000));
    QVERIFY(LevelAtEnd(ToneAnalysis(sound->Record(1000), sound->SampleRate()), kToneA) > kAudibleDb);
    list.Stop();
    QFile::remove(MusicDir() + "/late.wav");
}

// libVLC ends a track, or fails it, while the event loop is busy elsewhere; the list is paused
// before the poll tells it. The pause holds: the next track waits for Start.
void TrackListPlayerTest::pauseHoldsAnEndThatCameUnnoticed_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("crossfade");
    QTest::addColumn<double>("busyFrom");
    QTest::addColumn<int>("frequency");

    QTest::newRow("track ended") << QStringList {"a.wav", "b.wav"} << false << 0.5 << kToneB;
    QTest::newRow("track ended while the next one faded in")
        << QStringList {"long-a.wav", "long-b.wav"} << true << 0.9 << kToneB;
    QTest::newRow("track failed") << QStringList {"junk.mp3", "a.wav"} << false << 0.0 << kToneA;
}

void TrackListPlayerTest::pauseHoldsAnEndThatCameUnnoticed()
{
    QFETCH(QStringList, files);
    QFETCH(bool, crossfade);
    QFETCH(double, busyFrom);
    QFETCH(int, frequency);
    TrackListPlayer& list =
        MakePlayer({MediaTrack(1, files[0].toStdString()), MediaTrack(2, files[1].toStdString())}, crossfade, true);
    bool paused = false;
    const auto pauseAfterABusyStretch = [&] {
        QThread::msleep(2000);
        list.Pause();
        paused = true;
    };
    if (busyFrom > 0)
        recorder.When(busyFrom, pauseAfterABusyStretch);
    list.Start();
    if (busyFrom == 0)
        pauseAfterABusyStretch();
    QTRY_VERIFY_WITH_TIMEOUT(paused, 8000);

    const ToneAnalysis whilePaused(sound->Record(1500), sound->SampleRate());
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1}));
    QVERIFY(LevelAtEnd(whilePaused, frequency) < kAudibleDb);

    list.Start();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
    QVERIFY(!recorder.events.back().resumed);
    QVERIFY(LevelAtEnd(ToneAnalysis(sound->Record(1200), sound->SampleRate()), frequency) > kAudibleDb);
    list.Stop();
}

void TrackListPlayerTest::mutedListMakesNoSound_data()
{
    QTest::addColumn<bool>("crossfade");
    QTest::newRow("plain") << false;
    QTest::newRow("crossfading, through the crossfade") << true;
}

void TrackListPlayerTest::mutedListMakesNoSound()
{
    QFETCH(bool, crossfade);
    TrackListPlayer& list = MakePlayer(LongTracks(3), crossfade, true);
    list.SetMuted(true);
    list.Start();
    const QVector<qint16> muted = sound->Record(crossfade ? 6000 : 1500);
    QVERIFY2(TestSupport::PrivateSink::Rms(muted) < 1e-4,
             qPrintable(QString::number(TestSupport::PrivateSink::Rms(muted))));
    QCOMPARE(recorder.StartedIds().size(), size_t(crossfade ? 2 : 1));

    // Unmuted, the list sounds again.
    if (crossfade) {
        list.Stop();
        list.SetMuted(false);
        list.Start();
    } else {
        list.SetMuted(false);
    }
    QVERIFY(LevelAtEnd(ToneAnalysis(sound->Record(1000), sound->SampleRate()), kToneA) > kAudibleDb);

    // A track resumed while muted stays silent as well.
    list.Pause();
    QVERIFY(TestSupport::PrivateSink::Rms(sound->Record(1000).mid(8000)) < 1e-4);
    list.SetMuted(true);
    list.Start();
    QCOMPARE(recorder.events.back().resumed, true);
    QVERIFY(TestSupport::PrivateSink::Rms(sound->Record(1000)) < 1e-4);
}

void TrackListPlayerTest::volumeAndMuteWhilePlaying()
{
    TrackListPlayer& list = MakePlayer({MediaTrack(1, "long-a.wav")}, false, true);
    list.Start();
    const double full = LevelAtEnd(ToneAnalysis(sound->Record(1200), sound->SampleRate()), kToneA);
    QVERIFY(full > -30);

    list.SetVolume(50);
    const double half = LevelAtEnd(ToneAnalysis(sound->Record(1000), sound->SampleRate()), kToneA);
    QVERIFY2(full - half > 10, qPrintable(QString("%1 %2").arg(full).arg(half)));

    list.SetMuted(true);
    QVERIFY(LevelAtEnd(ToneAnalysis(sound->Record(1000), sound->SampleRate()), kToneA) < kAudibleDb);
    list.SetMuted(false);
    const double again = LevelAtEnd(ToneAnalysis(sound->Record(1000), sound->SampleRate()), kToneA);
    QVERIFY2(qAbs(again - half) < 2, qPrintable(QString("%1 %2").arg(half).arg(again)));
}

void TrackListPlayerTest::pausedVideoKeepsItsPosition()
{
    QWidget widget;
    widget.resize(320, 240);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    TrackListPlayer& list =
        MakePlayer({MediaTrack(1, "v1.mp4", Video), MediaTrack(2, "v2.mp4", Video)}, false, true);
    list.SetVideoWidget(&widget);
    QVERIFY(!list.CurrentTrackIsVideo());
    list.Start();
    QVERIFY(list.CurrentTrackIsVideo());
    // A busy machine may start the clip late: wait for a third of it, not for a fixed time.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.progresses.empty() && recorder.progresses.back() > 0.3, 5000);
    const double before = recorder.progresses.back();
    QVERIFY(before < 0.6);

    // Paused into a widget, the clip starts again where it was; pausing twice loses nothing.
    list.Pause();
    list.Pause();
    QTest::qWait(300);
    list.Start();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 1}));
    QVERIFY(!recorder.events.back().resumed);
    const double resumedAt = recorder.NextProgress();
    QVERIFY2(resumedAt >= before && resumedAt < before + 0.35,
             qPrintable(QString("%1 %2").arg(before).arg(resumedAt)));

    // A position asked for while the resumed clip opens is where it plays from.
    list.Pause();
    list.Start();
    list.SetProgress(0.05);
    const double soughtAt = recorder.NextProgress();
    QVERIFY2(soughtAt >= 0 && soughtAt < 0.3, qPrintable(QString::number(soughtAt)));

    // The remembered position is the paused clip's: another clip, or a start after Stop,
    // begins at its beginning.
    list.Pause();
    list.GoToNextTrack();
    QCOMPARE(recorder.StartedIds().back(), int64_t(2));
    const double nextAt = recorder.NextProgress();
    QVERIFY2(nextAt >= 0 && nextAt < 0.3, qPrintable(QString::number(nextAt)));

    QTRY_VERIFY_WITH_TIMEOUT(recorder.progresses.back() > 0.35, 5000);
    list.Pause();
    list.Stop();
    list.Start();
    QCOMPARE(recorder.StartedIds().back(), int64_t(1));
    const double afterStop = recorder.NextProgress();
    QVERIFY2(afterStop >= 0 && afterStop < 0.3, qPrintable(QString::number(afterStop)));
    list.Stop();
}

// However long libVLC takes to open a clip that starts again where it was, the first position
// told is where it was, and it plays on from there: on one processor shared with busy threads.
void TrackListPlayerTest::restartOnABusyProcessor()
{
    const TestSupport::ProbeRun run =
        TestSupport::RunProbeIn("restartOnABusyProcessor", QProcessEnvironment::systemEnvironment(), QString(), 90);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

// Speakers chosen in the settings are unplugged while a track plays and plugged in again: the
// desktop moves the stream to its default output, the later tracks play there too, and the
// speakers have the sound again by the next track at the latest.
void TrackListPlayerTest::unpluggedOutputGivesWayToTheDefault()
{
    using TestSupport::Pactl;
    using TestSupport::PrivateSink;
    PrivateSink fallback;
    PrivateSink chosen;
    QVERIFY(fallback.IsLoaded() && chosen.IsLoaded());
    QVERIFY(TestSupport::WaitUntilListed(chosen));
    const QString rescue = Pactl({"load-module", "module-rescue-streams"});
    QVERIFY(!rescue.isEmpty());
    Pactl({"set-default-sink", fallback.Name()});
    Core::Settings::SetCurrentAudioOutput({chosen.Name().toStdString(), "", false});
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        Core::Settings::SetCurrentAudioOutput({sound->SinkName().toStdString(), "", false});
        Pactl({"unload-module", rescue});
        Pactl({"set-default-sink", "sinkA"});
    });

    MakePlayer(LongTracks(3), false, true).Start();
    QVERIFY(chosen.WaitForSound());
    chosen.Unplug();
    QVERIFY(fallback.WaitForSound(3000));
    // Twelve seconds hold two changes of track; the notch of each marked tone is a tenth.
    const QVector<qint16> moved = fallback.Record(12000);
    const int window = PrivateSink::kSampleRate / 10;
    int silent = 0;
    for (int from = 0; from + window <= moved.size(); from += window)
        silent += PrivateSink::Rms(moved.mid(from, window)) < 0.001 ? 1 : 0;
    QVERIFY2(moved.size() > 11 * PrivateSink::kSampleRate && silent <= 10,
             qPrintable(QString("%1 of %2 tenths silent").arg(silent).arg(moved.size() / window)));

    QVERIFY(chosen.PlugIn());
    QVERIFY2(chosen.WaitForSound(int(kLong * 1000) + 2000), "the speakers, back, got no sound");
    QVERIFY(recorder.failedIds.empty());
}

void TrackListPlayerTest::crossfadeTimeline()
{
    TrackListPlayer& list = MakePlayer(LongTracks(3), true, true);
    list.Start();
    const ToneAnalysis audio(sound->Record(7000), sound->SampleRate());
    list.Stop();

    const double startA = audio.NotchCentre(kToneA) - ToneFiles::kMarkCentre;
    const double startB = audio.NotchCentre(kToneB) - ToneFiles::kMarkCentre;
    QVERIFY(startA > -1 && startB > startA);
    const double endA = startA + kLong;
    const double full = audio.LevelAt(kToneA, startA + 0.7);
    QVERIFY(full > -15);

    // B starts on its own player about I seconds before A ends, silently at first.
    const double late = startB - (endA - kInterval);
    QVERIFY2(late > -0.1 && late < 0.5, qPrintable(QString("B starts %1 s late").arg(late)));
    QVERIFY(audio.LevelAt(kToneB, startB + 0.1) < kAudibleDb);
    // B fades in and plays at full volume once A is over.
    QVERIFY(audio.LevelAt(kToneB, startB + 0.8) < audio.LevelAt(kToneB, startB + 2.0) - 3);
    QVERIFY(audio.LevelAt(kToneB, endA + 0.1) > full - 1.5);
    // A fades out over 0.75 I from its full volume, down to near silence at its end.
    const double fadeOut = endA - 0.75 * kInterval;
    QVERIFY(audio.LevelAt(kToneA, fadeOut - 0.1) > full - 1);
    QVERIFY(audio.LevelAt(kToneA, fadeOut + 0.8) < full - 1.5);
    QVERIFY2(audio.LevelAt(kToneA, endA - 0.4) < full - 20,
             qPrintable(QString::number(audio.LevelAt(kToneA, endA - 0.4) - full)));
    QVERIFY(audio.LastAbove(kToneA, kAudibleDb) < endA + 0.1);

    // At the end of A the crossfading player takes over: that is when B counts as started,
    // and it is not logged again.
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
    const qint64 swap = recorder.events[1].atMs - recorder.EndByProgress(recorder.events[1].atMs);
    QVERIFY2(qAbs(swap) <= kToleranceMs, qPrintable(QString::number(swap)));
    QCOMPARE(LogText().count("long-b.wav"), 1);
}

void TrackListPlayerTest::pauseAndResumeInTheMiddleOfACrossfade()
{
    TrackListPlayer& list = MakePlayer(LongTracks(3), true, true);
    qint64 resumedAt = -1;
    // 1.4 s before the end of A: B fades in, A fades out (for at least a few of its steps,
    // whichever poll started it).
    recorder.When(0.72, [&] {
        list.Pause();
        QTimer::singleShot(1000, [&] {
            list.Start();
            resumedAt = recorder.clock.elapsed();
        });
    });
    list.Start();
    const ToneAnalysis audio(sound->Record(7500), sound->SampleRate());
    list.Stop();
    QVERIFY(resumedAt > 0);

    const double startA = audio.NotchCentre(kToneA) - ToneFiles::kMarkCentre;
    const double full = audio.LevelAt(kToneA, startA + 0.7);
    // In the recording: A and B sound together, then nothing during the pause, then both again.
    const double pause = audio.LastAbove(kToneB, kAudibleDb, 0, startA + 4);
    const double back = audio.FirstAbove(kToneB, kAudibleDb, pause + 0.1);
    QVERIFY2(back - pause > 0.8 && back - pause < 1.4, qPrintable(QString("%1 %2").arg(pause).arg(back)));
    QVERIFY(audio.LevelAt(kToneA, pause - 0.1) > kAudibleDb);
    QVERIFY(audio.LevelAt(kToneA, pause - 0.1) < full - 1);
    // The two players pause and resume one after the other; on a busy machine A may follow B by
    // a little.
    QVERIFY(audio.FirstAbove(kToneA, kAudibleDb, pause + 0.4, back - 0.1) < 0);
    const double backA = audio.FirstAbove(kToneA, kAudibleDb, back - 0.1);
    QVERIFY2(backA >= 0 && backA < back + 0.4, qPrintable(QString("%1 %2").arg(back).arg(backA)));

    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 1, 2}));
    QVERIFY(recorder.events[1].resumed);
    // A plays its rest after the pause, and B takes over at its end.
    const qint64 swap = recorder.events[2].atMs - recorder.EndByProgress(recorder.events[2].atMs);
    QVERIFY2(qAbs(swap) <= kToleranceMs, qPrintable(QString::number(swap)));
    QVERIFY(recorder.events[2].atMs - resumedAt > 1000);
    // The fades go on from where they were, each over the time it had run: A fades further
    // and ends with its track, B comes up to full volume.
    QVERIFY(audio.LevelAt(kToneA, back + 0.4) < audio.LevelAt(kToneA, pause - 0.1) - 3);
    QVERIFY(audio.LastAbove(kToneA, kAudibleDb) < back + 2.0);
    QVERIFY(audio.LevelAt(kToneB, back + 1.1) > full - 3);
}

void TrackListPlayerTest::setProgressIgnoredDuringCrossfade()
{
    TrackListPlayer& list = MakePlayer(LongTracks(2), true, true);
    recorder.When(0.7, [&] { list.SetProgress(0.1); });
    list.Start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.StartedIds().size() == 2; }, 7000));
    // A went on to its end: no report before the swap went back.
    const qint64 swap = recorder.events[1].atMs;
    for (size_t i = 0; i + 1 < recorder.progresses.size() && recorder.progressTimes[i + 1] < swap; ++i)
        QVERIFY2(recorder.progresses[i + 1] >= recorder.progresses[i],
                 qPrintable(QString("%1 then %2 at %3 ms, swap at %4 ms")
                                .arg(recorder.progresses[i])
                                .arg(recorder.progresses[i + 1])
                                .arg(recorder.progressTimes[i + 1])
                                .arg(swap)));
    QVERIFY(swap - recorder.events[0].atMs < kLong * 1000 + 800);
}

void TrackListPlayerTest::dontPlayNextTrackEndsWithoutFade()
{
    TrackListPlayer& list = MakePlayer(LongTracks(2), true, true);
    recorder.When(0.2, [&] { list.SetDontPlayNextTrack(true); });
    list.Start();
    const ToneAnalysis audio(sound->Record(6500), sound->SampleRate());

    const double startA = audio.NotchCentre(kToneA) - ToneFiles::kMarkCentre;
    const double full = audio.LevelAt(kToneA, startA + 0.7);
    QVERIFY(audio.LevelAt(kToneA, startA + kLong - 1.5) > full - 1);
    QVERIFY(audio.FirstAbove(kToneB, kAudibleDb) < 0);
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1}));
    QCOMPARE(recorder.Count(DidNotGoOn), 1);
    const qint64 stopped = recorder.Last(DidNotGoOn)->atMs;
    const qint64 end = stopped - recorder.EndByProgress(stopped);
    QVERIFY2(qAbs(end) <= kToleranceMs, qPrintable(QString::number(end)));

    // Start goes on with the next track and clears the request: B crossfades into A again.
    list.Start();
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
    QVERIFY(QTest::qWaitFor([&] { return recorder.StartedIds().size() == 3; }, 6000));
    QCOMPARE(recorder.Count(DidNotGoOn), 1);
    list.Stop();
}

void TrackListPlayerTest::trackShorterThanTheIntervalDoesNotCrossfade()
{
    Core::Settings::SetCrossfadeIntervalSeconds(10);
    TrackListPlayer& list = MakePlayer(LongTracks(2), true, true);
    list.Start();
    const ToneAnalysis audio(sound->Record(6500), sound->SampleRate());
    list.Stop();
    Core::Settings::SetCrossfadeIntervalSeconds(kInterval);

    const double startA = audio.NotchCentre(kToneA) - ToneFiles::kMarkCentre;
    const double full = audio.LevelAt(kToneA, startA + 0.7);
    QVERIFY(audio.LevelAt(kToneA, startA + kLong - 1.5) > full - 1);
    const double endA = audio.LastAbove(kToneA, kAudibleDb);
    const double firstB = audio.FirstAbove(kToneB, kAudibleDb);
    // B opens only once A has ended; on a machine busy with other tests that has taken 0.52 s.
    QVERIFY2(firstB > endA - 0.05 && firstB - endA < 1.0,
             qPrintable(QString("%1 %2").arg(endA).arg(firstB)));
    QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
    QCOMPARE(LogText().count("long-b.wav"), 1);
}

// The observer stops the list, starts it anew or skips to the next track from inside a
// progress report of a crossfading list; the list's own code after the report must leave the
// released media player alone.
void TrackListPlayerTest::stopOrRestartFromAProgressReport_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVector<int>>("started");
    QTest::newRow("stop") << "stop" << QVector<int> {1};
    QTest::newRow("restart") << "restart" << QVector<int> {1, 1};
    QTest::newRow("next track") << "next" << QVector<int> {1, 2};
}

void TrackListPlayerTest::stopOrRestartFromAProgressReport()
{
    QFETCH(QString, action);
    QFETCH(QVector<int>, started);
    TrackListPlayer& list = MakePlayer(LongTracks(3), true, true);
    recorder.When(0.1, [&] {
        if (action == "next") {
            list.GoToNextTrack();
            return;
        }
        list.Stop();
        if (action == "restart")
            list.Start();
    });
    list.Start();
    // However late a busy machine makes the report.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.trigger, 10000);
    QCOMPARE(recorder.StartedIds(), std::vector<int64_t>(started.begin(), started.end()));
    if (action == "stop") {
        QVERIFY(sound->WaitForSilence());
        return;
    }
    double level = 0;
    QVERIFY2(QTest::qWaitFor([&] {
                 level = LevelAtEnd(ToneAnalysis(sound->Record(600), sound->SampleRate()),
                                    action == "next" ? kToneB : kToneA);
                 return level > kAudibleDb;
             }, 5000),
             qPrintable(QString::number(level)));
}

// Under a clock ten times as fast.
void TrackListPlayerTest::listThatGaveUpTriesAgainAfterAMinute()
{
    const TestSupport::ProbeRun run = TestSupport::RunSpedUpProbe("giveUpAndTryAgain", 10);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

class TrackListPlayerProbes : public QObject {
    Q_OBJECT

private slots:
    // No sooner than a minute after the last of its files failed, and not much later, a looping
    // list tries its files again.
    void giveUpAndTryAgain()
    {
        Recorder recorder;
        TrackListPlayer list({MediaTrack(1, "junk.mp3"), MediaTrack(2, "junk2.mp3")}, 100, &recorder, false, true);
        list.Start();
        QTRY_COMPARE_WITH_TIMEOUT(GaveUp(), 1, 20000);
        const qint64 gaveUp = recorder.clock.elapsed();
        QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2}));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.StartedIds().size() == 3, 90000);
        const qint64 after = recorder.events[2].atMs - gaveUp;
        QVERIFY2(after >= 59000 && after < 66000, qPrintable(QString::number(after)));
        QTRY_COMPARE_WITH_TIMEOUT(GaveUp(), 2, 20000);
        QCOMPARE(recorder.StartedIds(), (std::vector<int64_t> {1, 2, 1, 2}));
    }

    // A clip restarted by a pause into its widget (again while libVLC opens it), or by a widget
    // taken away or given while it plays.
    void restartOnABusyProcessor_data()
    {
        QTest::addColumn<QString>("restart");
        QTest::newRow("paused into its widget") << "pause";
        QTest::newRow("paused again while it opens") << "pause twice";
        QTest::newRow("its widget taken away") << "widget away";
        QTest::newRow("given a widget") << "widget given";
    }

    void restartOnABusyProcessor()
    {
        QFETCH(QString, restart);
        QWidget widget;
        widget.resize(320, 240);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Three busy threads beside it: libVLC takes about a second longer to open the clip.
        const TestSupport::BusyProcessor busy(3);
        QVERIFY(busy.IsPinned());
        Recorder recorder;
        TrackListPlayer list({MediaTrack(1, "v1.mp4", Video), MediaTrack(2, "v2.mp4", Video)}, 100, &recorder,
                             false, true);
        if (restart != "widget given")
            list.SetVideoWidget(&widget);
        list.Start();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.progresses.empty() && recorder.progresses.back() > 0.3, 10000);
        const double before = recorder.progresses.back();
        const int pauses = restart == "pause" ? 1 : restart == "pause twice" ? 2 : 0;
        for (int i = 0; i < pauses; ++i) {
            // The second pause comes while libVLC still opens the clip, which tells 0 then.
            if (i > 0)
                QTest::qWait(300);
            list.Pause();
            list.Start();
        }
        if (pauses == 0)
            list.SetVideoWidget(restart == "widget given" ? &widget : nullptr);
        const size_t from = recorder.progresses.size();
        const double first = recorder.NextProgress(10000);
        QVERIFY2(first >= before && first < before + 0.35, qPrintable(QString("%1 %2").arg(before).arg(first)));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(recorder.progresses.begin() + from, recorder.progresses.end(),
                                             [first](double progress) { return progress > first + 0.05; }),
                                 5000);
        // Only a pause tells the block of a new start.
        QCOMPARE(recorder.StartedIds(), std::vector<int64_t>(1 + pauses, 1));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!TestSupport::ProbeName().isEmpty()) {
        TrackListPlayerProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    TrackListPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_track_list_player.moc"
