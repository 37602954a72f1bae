#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/PlayablePeriod.h"
#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/utilities/FileUtilities.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/EngineMedia.h"
#include "support/FakePeriod.h"
#include "support/Files.h"
#include "support/PlayerEvents.h"
#include "support/SelfProbe.h"
#include "support/StandInService.h"
#include "support/ToneFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

#include <memory>

using Core::ContentPlaying::AbstractContentBlock;
using Core::ContentPlaying::ContentFilesHelper;
using Core::ContentPlaying::PlayablePeriod;
using Core::ContentPlaying::Player;
using Core::ContentPlaying::PlayerState;
using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::Photo;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::DataTypes::Playback::Track;
using namespace TestSupport;

namespace {

const QString kRestart = QString::fromUtf8("Перезапуск воспроизведения");
const QString kGaveUp = QString::fromUtf8("Невозможно найти следующий файл для воспроизведения, ОСТАНОВКА ВОСПРОИЗВЕДЕНИЯ");

// The probes run from this moment of 5 March 2026 on, with a running clock.
const char kProbeClock[] = "2026-03-05 10:00:57";
const char kProbeDate[] = "05.03.2026";

std::string MusicFile(int id)
{
    return "m" + std::to_string(id) + ".wav";
}

// Writes the tone files of music tracks with these ids, each `seconds` long.
bool WriteMusic(std::initializer_list<int> ids, double seconds)
{
    for (int id : ids) {
        if (!WriteMediaFile(Music, QString::fromStdString(MusicFile(id)), seconds, 300 + 40 * id))
            return false;
    }
    return true;
}

// Writes files that libVLC cannot play for music tracks with these ids.
bool WriteJunk(std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (!WriteUnplayableFile(Music, QString::fromStdString(MusicFile(id))))
            return false;
    }
    return true;
}

// The music tracks 1 to 4, whose files the player keeps whichever of them its playlists hold.
void AddMusicTracks(PlaybackConfiguration& configuration)
{
    for (int id = 1; id <= 4; ++id)
        configuration.content[Music].push_back(MakeTrack(id, Music, MusicFile(id)));
}

// One period over the whole of `date` with music playlist 1 of these tracks.
PlaybackConfiguration MusicConfiguration(std::vector<int64_t> ids, int version,
                                         std::string date = Core::Utilities::LocalTimeHelper::CurrentDateToString())
{
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.version = version;
    configuration.playlists.push_back(MakePlaylist(1, Music, ids));
    AddMusicTracks(configuration);
    configuration.schedule = {MakeDay(date, {MakePeriod("day " + std::to_string(version), "00:00", "00:00", 1)})};
    return configuration;
}

QString Started(const char* kind, int id, bool resumed = false)
{
    return QStringLiteral("track %1 %2 %3").arg(kind).arg(id).arg(resumed ? 1 : 0);
}

// Music tracks whose files the stand-in serves, with their md5; playlist 1 of a whole-day
// period today holds `playlist`.
PlaybackConfiguration ServedMusic(StandInService& service, std::vector<int> ids, std::vector<int64_t> playlist)
{
    const QString sources = QDir::currentPath() + "/sources";
    QDir().mkpath(sources);
    QJsonObject media;
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.domains = {service.MediaUrl().toStdString()};
    for (int id : ids) {
        const QString name = QString::fromStdString(MusicFile(id));
        const QString file = ToneFiles::Tone(sources, name, 1.5, 300 + 40 * id);
        media[name] = file;
        Track track = MakeTrack(id, Music, (service.MediaUrl() + name).toStdString());
        track.md5 = Core::Utilities::FileUtilities::FileContentsMd5(file.toStdString());
        configuration.content[Music].push_back(track);
    }
    configuration.playlists.push_back(MakePlaylist(1, Music, playlist));
    configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                      {MakePeriod("day", "00:00", "00:00", 1)})};
    service.SetState({{"media", media}});
    return configuration;
}

int Logged(const QString& text)
{
    return int(LogEntries().count(text));
}

// What every test of the player starts from: default settings without crossfade and shuffle,
// empty media folders and log.
void FreshStart()
{
    Core::Settings::SwitchToDefault();
    Core::Settings::SetUseCrossfade(false);
    for (ContentType type : {Music, Core::DataTypes::Playback::Video, Photo})
        Core::Settings::SetShuffle(type, false);
    ContentFilesHelper::DropContentFiles();
    ClearLog();
}

} // namespace

class PlayerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        FreshStart();
    }

    void startTwiceBuildsOneChainAndStopTellsOnce()
    {
        QVERIFY(WriteMusic({1}, 3));
        Player player(MusicConfiguration({1}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        std::vector<QString> handled;
        player.SetTrackStartedHandler([&](const Track& track, int volume, bool resumed) {
            handled.push_back(QStringLiteral("%1 %2 %3").arg(track.id).arg(volume).arg(resumed));
        });
        int stops = 0;
        player.SetPlaybackStopHandler([&] { ++stops; });

        player.Start();
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        QCOMPARE(events.TextsStartingWith("period"), QStringList{"period day 1"});
        QCOMPARE(handled, std::vector<QString>{"1 50 0"});
        const PlayerState playing = player.CurrentState();
        QVERIFY(playing.playingNow);
        QCOMPARE(playing.playbackStates.at(Music).trackTitle, std::string("track 1"));
        QCOMPARE(playing.playbackStates.at(Music).trackIdentifier, int64_t(1));
        QCOMPARE(playing.downloadsInfos.at(Music).downloaded, 1);
        QCOMPARE(playing.downloadsInfos.at(Music).total, 4);

        events.states.clear();
        player.Stop(true);
        QCOMPARE(stops, 1);
        QCOMPARE(int(events.states.size()), 1);
        const PlayerState stopped = events.states.front();
        QVERIFY(!stopped.playingNow);
        for (ContentType type : Core::DataTypes::Playback::AllContentTypes()) {
            QCOMPARE(stopped.downloadsInfos.at(type).total, 0);
            QCOMPARE(stopped.downloadsInfos.at(type).downloaded, 0);
            QCOMPARE(stopped.playbackStates.at(type).ToString(),
                     Core::ContentPlaying::PlaybackState().ToString());
        }
        player.Stop(true);
        QCOMPARE(int(events.states.size()), 1);
        QCOMPARE(stops, 1);
    }

    // Files lying about that no track needs go, leftovers of downloads among them.
    void filesAreCountedAndStrayOnesDropped()
    {
        QVERIFY(WriteMusic({1, 2}, 1));
        const QString music = QFileInfo(QString::fromStdString(
                                            ContentFilesHelper::FilenameForTrack(MakeTrack(1, Music, MusicFile(1)))))
                                  .absolutePath();
        QVERIFY(QFile::copy(music + "/m1.wav", music + "/m3.wavtmp"));
        QVERIFY(QFile::copy(music + "/m1.wav", music + "/stray.wav"));
        QVERIFY(QFile::remove(music + "/m2.wav"));

        const Player player(MusicConfiguration({1, 2, 3}, 1));
        const PlayerState state = player.CurrentState();
        QCOMPARE(state.downloadsInfos.at(Music).downloaded, 1);
        QCOMPARE(state.downloadsInfos.at(Music).total, 4);
        QCOMPARE(state.downloadsInfos.at(Music).downloadedTracks->front().id, int64_t(1));
        QCOMPARE(QDir(music).entryList(QDir::Files), QStringList{"m1.wav"});
    }

    void updateWhileStoppedShowsAtTheNextStart()
    {
        QVERIFY(WriteMusic({1, 3}, 3));
        Player player(MusicConfiguration({1}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        player.UpdateConfiguration(MusicConfiguration({3}, 2), false);
        QTest::qWait(200);
        QVERIFY(events.events.empty());
        QVERIFY(events.states.empty());
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 3), 5000));
        QCOMPARE(events.TextsStartingWith("period"), QStringList{"period day 2"});
    }

    // The playing track ends first; the next track comes from the new configuration. A second
    // update while the first waits replaces it.
    void updateWaitsForTheEndOfTheTrack_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::newRow("one update") << false;
        QTest::newRow("another update while one waits") << true;
    }

    void updateWaitsForTheEndOfTheTrack()
    {
        QFETCH(bool, twice);
        QVERIFY(WriteMusic({1, 2, 3, 4}, 2.5));
        Player player(MusicConfiguration({1, 2}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        const qint64 started = events.TimeOf(Started("music", 1));
        QTest::qWait(500);
        player.UpdateConfiguration(MusicConfiguration({3}, 2), false);
        if (twice) {
            QTest::qWait(300);
            player.UpdateConfiguration(MusicConfiguration({4}, 3), false);
        }
        const QString next = Started("music", twice ? 4 : 3);
        QVERIFY(events.WaitFor(next, 6000));
        QVERIFY2(events.TimeOf(next) - started >= 2000, qPrintable(events.Texts().join(", ")));
        QCOMPARE(events.TextsStartingWith("track"), (QStringList{Started("music", 1), next}));
        QCOMPARE(Logged(kRestart), 1);
        QCOMPARE(events.TextsStartingWith("period").last(), QString("period day %1").arg(twice ? 3 : 2));
    }

    // With nothing but photos nothing has to end first.
    void updateWithOnlyPhotosRestartsAtOnce()
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        PlaybackConfiguration configuration = MakeConfiguration();
        for (int id : {7, 8}) {
            const Track photo = MakeTrack(id, Photo, "p" + std::to_string(id) + ".png");
            configuration.content[Photo].push_back(photo);
            const QString file = QString::fromStdString(ContentFilesHelper::FilenameForTrack(photo));
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QVERIFY(image.save(file));
        }
        configuration.playlists.push_back(MakePlaylist(3, Photo, {7, 8}));
        configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                          {MakePeriod("photos", "00:00", "00:00", 0, 0, 3)})};
        QWidget surface;
        Player player(configuration);
        player.SetPhotoWidget(&surface);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QVERIFY(events.WaitFor(Started("photo", 7), 5000));

        configuration.version = 2;
        configuration.schedule.front().periods.front().name = "photos again";
        player.UpdateConfiguration(configuration, false);
        QCOMPARE(events.TextsStartingWith("period"), (QStringList{"period photos", "period photos again"}));
        QCOMPARE(Logged(kRestart), 0);
    }

    void nextTrackCarriesOutAPendingRestart()
    {
        QVERIFY(WriteMusic({1, 2}, 6));
        QVERIFY(WriteMusic({3}, 2));
        Player player(MusicConfiguration({1, 2}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        player.UpdateConfiguration(MusicConfiguration({3}, 2), false);
        QTest::qWait(300);
        const qint64 asked = events.ElapsedMs();
        player.GoToNextTrack(Music);
        QVERIFY(events.WaitFor(Started("music", 3), 3000));
        QVERIFY(events.TimeOf(Started("music", 3)) - asked < 2000);
        QCOMPARE(Logged(kRestart), 1);
        QVERIFY(events.TextsStartingWith(Started("music", 2)).isEmpty());
    }

    // Every file of the music has failed: no end of a track is to come, and the update goes
    // ahead at once.
    void updateWhenTheMusicHasFailed()
    {
        QVERIFY(WriteJunk({1, 2}));
        QVERIFY(WriteMusic({3}, 3));
        Player player(MusicConfiguration({1, 2}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QTRY_COMPARE_WITH_TIMEOUT(Logged(kGaveUp), 1, 5000);
        const qint64 updated = events.ElapsedMs();
        player.UpdateConfiguration(MusicConfiguration({3}, 2), false);
        QVERIFY(events.WaitFor(Started("music", 3), 1000, updated));
        QCOMPARE(events.TextsStartingWith("period").last(), QString("period day 2"));
        player.Stop(true);
    }

    // The music has failed with the one file it had; the next file that arrives plays.
    void failedMusicTriesAgainWhenAFileArrives()
    {
        StandInService service;
        QVERIFY(service.IsRunning());
        const PlaybackConfiguration configuration = ServedMusic(service, {1, 2}, {1, 2});
        QVERIFY(WriteJunk({1}));
        service.SetFaults({{"m2.wav", QJsonObject {{"delay_ms", 2000}}}});
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QTRY_COMPARE_WITH_TIMEOUT(Logged(kGaveUp), 1, 5000);
        QVERIFY(events.TextsStartingWith(Started("music", 2)).isEmpty());
        QVERIFY(events.WaitFor(Started("music", 2), 5000));
        // The file that failed is fetched again and counted once it is there.
        QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState().downloadsInfos.at(Music).downloaded, 2, 5000);
        player.Stop(true);
    }

    // A damaged file of the one music track: cut short or overwritten with junk. A file whose
    // size is not the configured one is checked when the downloads are queued, one that libVLC
    // cannot play when it fails; either is fetched again when its md5 is not the track's, and the
    // track plays once the checked copy has taken its place. A file that is broken on the server
    // as well is fetched once, not in a loop; one whose md5 says it is what the server has is
    // not fetched at all.
    void damagedFileIsFetchedAgain_data()
    {
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<bool>("sizeGiven");
        QTest::addColumn<bool>("brokenOnServer");
        QTest::addColumn<bool>("md5Given");

        QTest::newRow("cut short, size given") << "cut short" << true << false << true;
        QTest::newRow("junk of another size, size given") << "junk" << true << false << true;
        QTest::newRow("junk, no size given") << "junk" << false << false << true;
        QTest::newRow("junk of the right size") << "junk of the right size" << true << false << true;
        QTest::newRow("broken on the server too") << "junk" << false << true << false;
        QTest::newRow("broken on the server, md5 as there") << "junk" << false << true << true;
    }

    void damagedFileIsFetchedAgain()
    {
        QFETCH(QString, onDisk);
        QFETCH(bool, sizeGiven);
        QFETCH(bool, brokenOnServer);
        QFETCH(bool, md5Given);
        StandInService service;
        QVERIFY(service.IsRunning());
        PlaybackConfiguration configuration = ServedMusic(service, {1}, {1});
        const QString served = QDir::currentPath() + "/sources/" + QString::fromStdString(MusicFile(1));
        const QByteArray good = FileBytes(served);
        Track& track = configuration.content[Music][0];
        track.file_size_bytes = sizeGiven ? good.size() : 0;
        const QByteArray junk(onDisk == "junk" ? 20000 : good.size(), '\x5a');
        if (brokenOnServer) {
            const QString brokenFile = QDir::currentPath() + "/sources/broken.wav";
            QVERIFY(WriteBytes(brokenFile, junk));
            service.SetState({{"media", QJsonObject{{QString::fromStdString(MusicFile(1)), brokenFile}}}});
            track.md5 = md5Given ? Core::Utilities::FileUtilities::FileContentsMd5(brokenFile.toStdString()) : "";
        }
        const QString local = QString::fromStdString(ContentFilesHelper::FilenameForTrack(track));
        QVERIFY(WriteBytes(local, onDisk == "cut short" ? good.left(good.size() / 2) : junk));

        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        if (brokenOnServer) {
            const QString why = md5Given ? QString::fromUtf8("Файл такой же, как на сервере; libVLC не смог его воспроизвести: ")
                                         : QString::fromUtf8("Файл не воспроизводится и после повторного скачивания: ");
            QTRY_COMPARE_WITH_TIMEOUT(Logged(why + local), 1, 5000);
            QTest::qWait(1500);
            QCOMPARE(int(service.RequestsTo("m1.wav").size()), md5Given ? 0 : 1);
            QCOMPARE(FileBytes(local), junk);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(int(service.RequestsTo("m1.wav").size()), 1, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(FileBytes(local), good, 5000);
            // Played from the file that came: beyond what the file cut short held.
            QTRY_VERIFY_WITH_TIMEOUT(player.CurrentState().playbackStates.at(Music).progress > 0.6, 5000);
            QCOMPARE(player.CurrentState().playbackStates.at(Music).trackIdentifier, int64_t(1));
        }
        player.Stop(true);
    }

    // Media taken from under the playing music (a cleaning tool): a file found missing when its
    // turn comes is fetched again, its folder made again, and played once it is back; the
    // music plays what is there meanwhile. A file that the service refuses is told of once,
    // however often its turn comes, and its download goes on in rounds.
    void removedMediaIsFetchedAgain_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the music folder removed during play") << true << false;
        QTest::newRow("one file removed before its turn") << false << false;
        QTest::newRow("the folder removed, the service refuses a file") << true << true;
    }

    void removedMediaIsFetchedAgain()
    {
        QFETCH(bool, wholeFolder);
        QFETCH(bool, refused);
        // The list that waits for the first file tries again five times a second.
        if (refused)
            qputenv("PLAYER_PLAY_RETRY_MS", "200");
        const auto unset = qScopeGuard([] { qunsetenv("PLAYER_PLAY_RETRY_MS"); });
        StandInService service;
        QVERIFY(service.IsRunning());
        const PlaybackConfiguration configuration = ServedMusic(service, {1, 2}, {1, 2});
        const QString first = QString::fromStdString(ContentFilesHelper::FilenameForTrack(configuration.content.at(Music)[0]));
        const QString second = QString::fromStdString(ContentFilesHelper::FilenameForTrack(configuration.content.at(Music)[1]));
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState().downloadsInfos.at(Music).downloaded, 2, 10000);
        QVERIFY(events.WaitFor(Started("music", 1), 10000, events.ElapsedMs()));
        if (refused)
            service.SetFaults({{"m2.wav", QJsonObject{{"status", 404}}}, {"m1.wav", QJsonObject{{"delay_ms", 2000}}}});
        if (wholeFolder)
            QVERIFY(QDir(QFileInfo(first).absolutePath()).removeRecursively());
        else
            QVERIFY(QFile::remove(second));
        const qint64 removedAt = events.ElapsedMs();
        service.ClearRequests();
        const QString again = QString::fromUtf8("Файла нет на диске, файл будет скачан заново: ");

        if (refused) {
            // The second track's turn also comes at the end of every play of the first.
            qint64 from = removedAt;
            for (int play = 0; play < 3; ++play) {
                QVERIFY2(events.WaitFor(Started("music", 1), 60000, from), qPrintable(events.Texts().join('\n')));
                from = events.TimeOf(Started("music", 1), from) + 1;
            }
            QCOMPARE(events.TimeOf(Started("music", 2), removedAt), qint64(-1));
            QCOMPARE(Logged(again + second), 1);
            QCOMPARE(Logged(again + first), 1);
            // The first round of its download: refused three times, the next one is a minute away.
            QCOMPARE(int(service.RequestsTo("m2.wav").size()), 3);
            player.Stop(true);
            return;
        }
        QVERIFY2(events.WaitFor(Started("music", 2), 120000, removedAt), qPrintable(events.Texts().join('\n')));
        QVERIFY(QFileInfo::exists(second));
        QCOMPARE(int(service.RequestsTo("m2.wav").size()), 1);
        QCOMPARE(Logged(again + second), 1);
        if (wholeFolder) {
            QVERIFY(events.WaitFor(Started("music", 1), 120000, events.TimeOf(Started("music", 2), removedAt)));
            QVERIFY(QFileInfo::exists(first));
            QCOMPARE(int(service.RequestsTo("m1.wav").size()), 1);
            QCOMPARE(Logged(again + first), 1);
        } else {
            QVERIFY(service.RequestsTo("m1.wav").empty());
        }
        player.Stop(true);
    }

    void ratingWhileStoppedChangesNothing()
    {
        QVERIFY(WriteMusic({1}, 3));
        Player player(MusicConfiguration({1}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        player.RefreshTrackLikeStatus(Music, 1, Core::DataTypes::Playback::Liked);
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        QCOMPARE(player.GetCurrentTracks(Music).front().liked, Core::DataTypes::Playback::Neutral);
        player.RefreshTrackLikeStatus(Music, 1, Core::DataTypes::Playback::Liked);
        player.Stop(true);
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000, events.ElapsedMs()));
        QCOMPARE(player.GetCurrentTracks(Music).front().liked, Core::DataTypes::Playback::Liked);
    }

    // An observer stops or restarts the player from inside the engine's notifications; the chain
    // whose code is still on the call stack must stay alive until it has returned (run under
    // AddressSanitizer once: cmake -DPLAYER_SANITIZERS=ON).
    void stopOrRestartFromInsideANotification_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("action");
        QTest::newRow("stop at a track start") << Started("music", 1) << "stop";
        QTest::newRow("restart at a track start") << Started("music", 1) << "restart";
        QTest::newRow("stop at the period start") << "period day 1" << "stop";
        QTest::newRow("restart at the period start") << "period day 1" << "restart";
        QTest::newRow("stop at the next track") << Started("music", 2) << "stop";
    }

    void stopOrRestartFromInsideANotification()
    {
        QFETCH(QString, on);
        QFETCH(QString, action);
        QVERIFY(WriteMusic({1, 2, 3}, 1.5));
        Player player(MusicConfiguration({1, 2}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        bool reacted = false;
        events.reaction = [&](const QString& text) {
            if (text != on || reacted)
                return;
            reacted = true;
            if (action == "stop")
                player.Stop(true);
            else
                player.UpdateConfiguration(MusicConfiguration({3}, 2), true);
        };
        player.Start();
        QTRY_VERIFY_WITH_TIMEOUT(reacted, 8000);
        if (action == "stop") {
            QTest::qWait(2500);
            QVERIFY(!player.CurrentState().playingNow);
            QCOMPARE(events.Texts().last(), on);
            player.Start();
        }
        const QString next = action == "stop" ? Started("music", 1) : Started("music", 3);
        QVERIFY(events.WaitFor(next, 5000, events.TimeOf(on) + 1));
        player.Stop(true);
    }

    // A restart at the end of a track runs inside the notification of the block that played it.
    void restartAtTheEndOfATrackThenStop()
    {
        QVERIFY(WriteMusic({1, 2, 3}, 1.5));
        Player player(MusicConfiguration({1, 2}, 1));
        PlayerEvents events;
        player.AddObserver(&events);
        events.reaction = [&](const QString& text) {
            if (text == Started("music", 3))
                player.Stop(true);
        };
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        player.UpdateConfiguration(MusicConfiguration({3}, 2), false);
        QVERIFY(events.WaitFor(Started("music", 3), 5000));
        QTest::qWait(300);
        QVERIFY(!player.CurrentState().playingNow);
    }

    // An observer that an earlier one removes is not called; one added meanwhile is called from
    // the next notification on.
    void observersAreToldOverTheListAsItWas()
    {
        QVERIFY(WriteMusic({1, 2}, 1.5));
        Player player(MusicConfiguration({1, 2}, 1));
        PlayerEvents first;
        PlayerEvents second;
        PlayerEvents third;
        first.reaction = [&](const QString& text) {
            if (text != Started("music", 1))
                return;
            player.RemoveObserver(&second);
            player.AddObserver(&third);
            player.AddObserver(&first);
        };
        player.AddObserver(&first);
        player.AddObserver(&second);
        player.Start();
        QVERIFY(first.WaitFor(Started("music", 2), 5000));
        QCOMPARE(second.TextsStartingWith("track"), QStringList());
        QCOMPARE(third.TextsStartingWith("track"), QStringList{Started("music", 2)});
        QCOMPARE(first.TextsStartingWith("track"), (QStringList{Started("music", 1), Started("music", 2)}));
        player.Stop(true);
    }

    // The files of the starting period come first, whatever the order of the configuration; a
    // block without files waits for them and starts with the first one.
    void downloadsOfThePeriodComeFirst()
    {
        StandInService service;
        QVERIFY(service.IsRunning());
        const PlaybackConfiguration configuration = ServedMusic(service, {5, 6, 1, 2}, {1, 2});
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        QCOMPARE(player.CurrentState().downloadsInfos.at(Music).downloaded, 0);
        player.Start();
        QVERIFY(!events.states.empty());
        QVERIFY(events.states.front().downloadsInfos.at(Music).waitingDownload);
        QVERIFY(events.WaitFor(Started("music", 1), 8000));
        QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState().downloadsInfos.at(Music).downloaded, 4, 8000);
        QVERIFY(!player.CurrentState().downloadsInfos.at(Music).waitingDownload);
        QStringList requested;
        for (const auto& request : service.Requests())
            requested << QString::fromUtf8(request.Path()).section('/', -1);
        QCOMPARE(requested, (QStringList{"m1.wav", "m2.wav", "m5.wav", "m6.wav"}));
        player.Stop(true);
    }

    // The first finished download starts the waiting block, whose first track reaches the
    // observer inside the downloader's notification.
    void stopOrRestartWhenADownloadStartsTheBlock_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("stop") << false;
        QTest::newRow("restart") << true;
    }

    void stopOrRestartWhenADownloadStartsTheBlock()
    {
        QFETCH(bool, restart);
        StandInService service;
        QVERIFY(service.IsRunning());
        const PlaybackConfiguration configuration = ServedMusic(service, {1, 2}, {1, 2});
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        events.reaction = [&](const QString& text) {
            if (text != Started("music", 1) || events.TextsStartingWith(text).size() > 1)
                return;
            if (restart)
                player.UpdateConfiguration(configuration, true);
            else
                player.Stop(true);
        };
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 8000));
        if (restart) {
            QVERIFY(events.WaitFor(Started("music", 1), 8000, events.TimeOf(Started("music", 1)) + 1));
            QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState().downloadsInfos.at(Music).downloaded, 2, 8000);
        } else {
            QTest::qWait(1000);
            QVERIFY(!player.CurrentState().playingNow);
        }
        player.Stop(true);
    }

    void clockedProbes_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("nextDay");
        QTest::newRow("updateDuringAnAdvertisingBlock") << "updateDuringAnAdvertisingBlock" << kProbeClock << 1 << false;
        QTest::newRow("updateJustBeforeAHandOver") << "updateJustBeforeAHandOver" << kProbeClock << 1 << false;
        QTest::newRow("downloadGoesOnOverAHandOver") << "downloadGoesOnOverAHandOver" << kProbeClock << 1 << false;
        QTest::newRow("startedAMinuteBeforeThePeriod")
            << "startedAMinuteBeforeThePeriod" << "2026-03-05 09:59:00" << 10 << false;
        QTest::newRow("updateDuringTheOvernightWait")
            << "updateDuringTheOvernightWait" << "2026-03-05 23:59:30" << 10 << false;
        QTest::newRow("advertising cut off by the last period's end")
            << "advertisingCutOffByThePeriodEnd" << "2026-03-05 23:58:00" << 10 << false;
        QTest::newRow("advertising cut off by the wait for the next day")
            << "advertisingCutOffByThePeriodEnd" << "2026-03-05 23:58:00" << 10 << true;
        QTest::newRow("played period goes at a hand-over") << "playedPeriodGoes" << kProbeClock << 1 << false;
        QTest::newRow("played period goes after the wait for the next day")
            << "playedPeriodGoes" << "2026-03-05 23:59:30" << 10 << true;
    }

    void clockedProbes()
    {
        QFETCH(QString, probe);
        QFETCH(QString, clock);
        QFETCH(int, speed);
        QFETCH(bool, nextDay);
        qputenv("NEXT_DAY", nextDay ? "1" : "0");
        const ProbeRun run = RunProbeFrom(probe, clock, speed);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

// Probes under a running clock, each from its moment in clockedProbes_data; under a clock ten
// times as fast, their time-outs count in its milliseconds.
class PlayerProbes : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        FreshStart();
    }

    // A configuration that comes while an advertising block plays takes over when the block
    // ends; the advertising state shows the block's track, and is reset at its end keeping the id.
    void updateDuringAnAdvertisingBlock()
    {
        QVERIFY(WriteMusic({1, 3}, 20));
        QVERIFY(WriteMediaFile(Ads, "a50.wav", 2, 900));
        PlaybackConfiguration configuration = MusicConfiguration({1}, 1, kProbeDate);
        configuration.schedule.front().periods.front() = MakePeriod("day 1", "10:00", "10:05", 1);
        configuration.content[Ads].push_back(MakeTrack(50, Ads, "a50.wav"));
        configuration.ads.push_back(MakeAdBlock("block", "10:01", true, {{50, kProbeDate}}));
        PlaybackConfiguration update = configuration;
        update.version = 2;
        update.playlists = {MakePlaylist(1, Music, {3})};

        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        QVERIFY(events.WaitFor(Started("clip", 50), 8000));
        const PlayerState during = player.CurrentState();
        QVERIFY(during.playbackStates.at(Ads).playing);
        QCOMPARE(during.playbackStates.at(Ads).trackTitle, std::string("track 50"));
        player.UpdateConfiguration(update, false);

        QVERIFY(events.WaitFor(Started("music", 3), 5000));
        QCOMPARE(Logged(kRestart), 1);
        QVERIFY(events.TextsStartingWith(Started("music", 1, true)).isEmpty());
        const auto endOfBlock = std::find_if(events.states.begin(), events.states.end(), [](const PlayerState& state) {
            const auto& ads = state.playbackStates.at(Ads);
            return !ads.playing && ads.trackTitle.empty() && ads.trackIdentifier == 50;
        });
        QVERIFY(endOfBlock != events.states.end());
        player.Stop(true);
    }

    // The update comes while the first period's long track plays; the next period plays another
    // playlist, whose first track is the last one of the old configuration.
    void updateJustBeforeAHandOver()
    {
        QVERIFY(WriteMusic({1}, 20));
        QVERIFY(WriteMusic({2, 3, 4}, 2.5));
        PlaybackConfiguration configuration = MakeConfiguration();
        configuration.playlists = {MakePlaylist(1, Music, {1}), MakePlaylist(2, Music, {2, 4})};
        AddMusicTracks(configuration);
        configuration.schedule = {MakeDay(kProbeDate, {MakePeriod("A", "10:00", "10:01", 1),
                                                       MakePeriod("B", "10:01", "10:05", 2)})};
        PlaybackConfiguration update = configuration;
        update.version = 2;
        update.playlists.back() = MakePlaylist(2, Music, {3});

        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        player.UpdateConfiguration(update, false);
        QVERIFY(events.WaitFor("period B", 6000));
        QVERIFY(events.WaitFor(Started("music", 3), 6000));
        QCOMPARE(events.TextsStartingWith("track"), (QStringList{Started("music", 1), Started("music", 2), Started("music", 3)}));
        QCOMPARE(Logged(kRestart), 1);
        player.Stop(true);
    }

    // A file that is still coming in at 10:01, where the next period also needs it, goes on
    // downloading over the hand-over: it is fetched once and arrives.
    void downloadGoesOnOverAHandOver()
    {
        StandInService service;
        QVERIFY(service.IsRunning());
        PlaybackConfiguration configuration = ServedMusic(service, {1, 5}, {1});
        configuration.playlists.push_back(MakePlaylist(2, Music, {1, 5}));
        configuration.schedule = {MakeDay(kProbeDate, {MakePeriod("A", "10:00", "10:01", 1),
                                                       MakePeriod("B", "10:01", "10:05", 2)})};
        QVERIFY(WriteMusic({1}, 20));
        // 13 s for the file of 1.5 s, which the download starts before 10:01.
        service.SetFaults({{"m5.wav", QJsonObject{{"bytes_per_second", 20000}}}});

        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        int requestsAtTheHandOver = -1;
        int downloadedAtTheHandOver = -1;
        events.reaction = [&](const QString& text) {
            if (text != "period B")
                return;
            requestsAtTheHandOver = int(service.RequestsTo("m5.wav").size());
            downloadedAtTheHandOver = player.CurrentState().downloadsInfos.at(Music).downloaded;
        };
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 5000));
        QVERIFY(events.WaitFor("period B", 6000));
        QCOMPARE(requestsAtTheHandOver, 1);
        QCOMPARE(downloadedAtTheHandOver, 1);
        QTRY_COMPARE_WITH_TIMEOUT(player.CurrentState().downloadsInfos.at(Music).downloaded, 2, 16000);
        QCOMPARE(int(service.RequestsTo("m5.wav").size()), 1);
        player.Stop(true);
    }

    // Started before opening time: no period is current, and the period plays from its start on,
    // its advertising at the start first, its photos on the surface given while it waited.
    void startedAMinuteBeforeThePeriod()
    {
        QVERIFY(WriteMusic({1}, 20));
        QVERIFY(WriteMediaFile(Ads, "a50.mp3", 2, 900));
        QVERIFY(WriteMediaFile(Photo, "p7.png", 0));
        PlaybackConfiguration configuration = MusicConfiguration({1}, 1, kProbeDate);
        configuration.schedule.front().periods.front() = MakePeriod("day 1", "10:00", "10:05", 1, 0, 3);
        configuration.content[Ads].push_back(MakeTrack(50, Ads, "a50.mp3"));
        configuration.ads.push_back(MakeAdBlock("opening", "10:00", false, {{50, kProbeDate}}));
        configuration.content[Photo].push_back(MakeTrack(7, Photo, "p7.png"));
        configuration.playlists.push_back(MakePlaylist(3, Photo, {7}));
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QCOMPARE(events.Texts(), QStringList{"not found"});
        QWidget surface;
        player.SetPhotoWidget(&surface);

        QVERIFY(events.WaitFor(Started("photo", 7), 90000));
        QCOMPARE(events.Texts().mid(0, 4),
                 QStringList({"not found", "period day 1", Started("clip", 50), Started("music", 1)}));
        QVERIFY(events.WallClockOf("period day 1") >= At("05.03.2026 10:00:00"));
        QVERIFY(events.WallClockOf("period day 1") < At("05.03.2026 10:00:03"));
        QVERIFY(surface.findChild<QLabel*>());
        player.Stop(true);
    }

    // At midnight the music stops until the next day's period; a configuration that comes
    // meanwhile restarts at once, finds no current period and keeps the wait.
    void updateDuringTheOvernightWait()
    {
        QVERIFY(WriteMusic({1, 3}, 40));
        PlaybackConfiguration configuration = MakeConfiguration();
        configuration.playlists = {MakePlaylist(1, Music, {1})};
        AddMusicTracks(configuration);
        configuration.schedule = {MakeDay(kProbeDate, {MakePeriod("evening", "23:59", "00:00", 1)}),
                                  MakeDay("06.03.2026", {MakePeriod("morning", "00:01", "00:05", 1)})};
        PlaybackConfiguration update = configuration;
        update.version = 2;
        update.playlists = {MakePlaylist(1, Music, {3})};
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QVERIFY(events.WaitFor(Started("music", 1), 20000));
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= At("06.03.2026 00:00:20"), 60000);
        player.UpdateConfiguration(update, false);

        QVERIFY(events.WaitFor(Started("music", 3), 90000));
        QCOMPARE(events.Texts(), QStringList({"period evening", Started("music", 1), "not found", "period morning",
                                              Started("music", 3)}));
        QVERIFY(events.WallClockOf("period morning") >= At("06.03.2026 00:01:00"));
        QVERIFY(events.WallClockOf("period morning") < At("06.03.2026 00:01:03"));
        player.Stop(true);
    }

    // An advertising block that the end of the last period, or the start of the wait for the next
    // day's period, cuts off no longer shows as playing.
    void advertisingCutOffByThePeriodEnd()
    {
        const bool nextDay = qEnvironmentVariableIntValue("NEXT_DAY") == 1;
        QVERIFY(WriteMusic({1}, 20));
        QVERIFY(WriteMediaFile(Ads, "a50.mp3", 90, 900));
        PlaybackConfiguration configuration = MusicConfiguration({1}, 1, kProbeDate);
        configuration.schedule.front().periods.front() = MakePeriod("evening", "23:58", "00:00", 1);
        if (nextDay)
            configuration.schedule.push_back(MakeDay("06.03.2026", {MakePeriod("morning", "00:01", "00:05", 1)}));
        configuration.content[Ads].push_back(MakeTrack(50, Ads, "a50.mp3"));
        configuration.ads.push_back(MakeAdBlock("long", "23:59", true, {{50, kProbeDate}}));
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        player.Start();
        QVERIFY(events.WaitFor(Started("clip", 50), 90000));
        QVERIFY(player.CurrentState().playbackStates.at(Ads).playing);

        if (nextDay)
            QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= At("06.03.2026 00:00:03"), 90000);
        else
            QVERIFY(events.WaitFor("last finished", 90000));
        for (const PlayerState& state : {player.CurrentState(), events.states.back()}) {
            QVERIFY(!state.playbackStates.at(Ads).playing);
            QCOMPARE(state.playbackStates.at(Ads).trackTitle, std::string());
        }
        player.Stop(true);
    }

    // Once the next period has started, the one before it goes with the blocks it did not hand
    // on (their players, the photo): over a week of periods nothing that has played stays.
    void playedPeriodGoes()
    {
        const bool nextDay = qEnvironmentVariableIntValue("NEXT_DAY") == 1;
        QVERIFY(WriteMusic({1}, 20));
        QVERIFY(WriteMediaFile(Photo, "p7.png", 0));
        PlaybackConfiguration configuration = MakeConfiguration();
        AddMusicTracks(configuration);
        configuration.content[Photo].push_back(MakeTrack(7, Photo, "p7.png"));
        configuration.playlists = {MakePlaylist(1, Music, {1}), MakePlaylist(3, Photo, {7})};
        if (nextDay) {
            configuration.schedule = {MakeDay(kProbeDate, {MakePeriod("first", "23:59", "00:00", 1, 0, 3)}),
                                      MakeDay("06.03.2026", {MakePeriod("second", "00:01", "00:05", 1)})};
        } else {
            configuration.schedule = {MakeDay(kProbeDate, {MakePeriod("first", "10:00", "10:01", 1, 0, 3),
                                                           MakePeriod("second", "10:01", "10:05", 1)})};
        }
        Player player(configuration);
        PlayerEvents events;
        player.AddObserver(&events);
        QWidget surface;
        player.SetPhotoWidget(&surface);
        player.Start();
        QVERIFY(events.WaitFor(Started("photo", 7), 20000));
        std::weak_ptr<const PlayablePeriod> first = player.CurrentPeriod();
        std::weak_ptr<AbstractContentBlock> music;
        std::weak_ptr<AbstractContentBlock> photo;
        {
            // Const for the screens; the test only looks at its blocks.
            const auto period = std::const_pointer_cast<PlayablePeriod>(first.lock());
            music = period->GetBlock(Music);
            photo = period->GetBlock(Photo);
        }
        QVERIFY(!music.expired() && !photo.expired());

        QVERIFY(events.WaitFor("period second", 90000));
        QTRY_VERIFY(first.expired());
        QVERIFY(photo.expired());
        // The music of the same playlist goes on over a hand-over; after the night it starts anew.
        QCOMPARE(music.expired(), nextDay);
        player.Stop(true);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!ProbeName().isEmpty()) {
        PlayerProbes probes;
        return ExecProbeTest(&probes);
    }
    PlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlayerTest.moc"
