#include "core/content_playing/Player.h"
#include "core/data_types/Track.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/EngineMedia.h"
#include "support/PlayReports.h"
#include "support/PlayReportsFixture.h"
#include "support/PlayerEvents.h"
#include "support/ProbeCommandLine.h"
#include "support/SelfProbe.h"

#include <QApplication>
#include <QJsonArray>
#include <QScopeGuard>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <vector>

using Core::Settings;
using Core::UserEnvironment;
using Core::ContentPlaying::Player;
using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::DataTypes::Playback::Track;
using Core::DataTypes::Playback::Video;
using namespace TestSupport;

namespace {

// The row of onlyWhatReallyPlayedIsReported that its probe runs, and the ids it must report.
const char kRowVariable[] = "TEST_REPORT_ROW";
const char kReportedVariable[] = "TEST_REPORTED";

// The probes read their command line from it.

std::shared_ptr<UserEnvironment> SignedIn(const StandInService& service)
{
    return std::make_shared<UserEnvironment>(StandInServer(service), StandInObject(), "login", "password",
                                             kStandInToken);
}

Track ShopTrack(int id, ContentType type)
{
    Track track = MakeTrack(id, type, std::to_string(id) + (type == Video ? ".mp4" : ".wav"));
    track.shop_id = 900;
    return track;
}

// Stores a configuration whose one period today plays music track 1 when its file is there;
// without `withPeriod` it has no periods at all.
bool StoreConfiguration(bool withPeriod)
{
    PlaybackConfiguration configuration = MakeConfiguration();
    if (withPeriod) {
        configuration.content[Music].push_back(ShopTrack(1, Music));
        configuration.playlists.push_back(MakePlaylist(1, Music, {1}));
        configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                          {MakePeriod("day", "00:00", "00:00", 1)})};
    }
    return Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(configuration);
}

// Stores a configuration whose one period today plays the music tracks 1, 2, ... in this order;
// each is a tone of that many seconds, or a file libVLC cannot play for 0. No media domain: a
// file that fails is not fetched again.
bool StoreMusic(const QVector<double>& seconds)
{
    PlaybackConfiguration configuration = MakeConfiguration();
    std::vector<int64_t> ids;
    for (int id = 1; id <= seconds.size(); ++id) {
        const Track track = ShopTrack(id, Music);
        const QString file = QString::fromStdString(track.path);
        if (!(seconds[id - 1] > 0 ? WriteMediaFile(Music, file, seconds[id - 1], 300 + 100 * id)
                                  : WriteUnplayableFile(Music, file)))
            return false;
        configuration.content[Music].push_back(track);
        ids.push_back(id);
    }
    configuration.playlists.push_back(MakePlaylist(1, Music, ids));
    configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                      {MakePeriod("day", "00:00", "00:00", 1)})};
    return Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(configuration);
}

// The reports the stand-in received, one per statistics request, as "<track id> <time>".
QStringList ReportsReceived(const StandInService& service)
{
    QStringList reports;
    for (const QJsonArray& batch : StatisticsBatches(service)) {
        for (const auto& report : batch)
            reports << QString::number(report["track_id"].toInt()) + " " + report["time"].toString();
    }
    return reports;
}

// The track ids of those reports.
QStringList TrackIdsReceived(const StandInService& service)
{
    QStringList ids;
    for (const QString& report : ReportsReceived(service))
        ids << report.section(' ', 0, 0);
    return ids;
}

QString Now()
{
    return QTime::currentTime().toString("HH:mm:ss");
}

} // namespace

class PlayerOwnershipTest : public PlayReportsFixture {
    Q_OBJECT

private slots:
    void probes_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<int>("speedUp");
        QTest::newRow("startTimerStartsThePlayer") << "startTimerStartsThePlayer" << 100;
    }

    void probes()
    {
        QFETCH(QString, probe);
        QFETCH(int, speedUp);
        const ProbeRun run = RunSpedUpProbe(probe, speedUp);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    void playerIsBuiltOnceFromTheStoredConfiguration()
    {
        const auto environment = SignedIn(*service);
        QVERIFY(!environment->GetContentPlayer());
        QVERIFY(StoreConfiguration(false));
        const auto player = environment->GetContentPlayer();
        QVERIFY(player);
        QCOMPARE(environment->GetContentPlayer(), player);
        QVERIFY(!player->CurrentState().playingNow);

        environment->StopAndClearPlayer();
        const auto another = environment->GetContentPlayer();
        QVERIFY(another);
        QVERIFY(another != player);
    }

    // The service answers a wrong token or a blocked account: the player stops, its observers
    // hear of it, and it is dropped; the next request for it builds another, not playing. An
    // exported object leaves the player to the screens.
    void accountErrorsStopAndDropThePlayer_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("wrong token") << 403010 << true;
        QTest::newRow("blocked account") << 403003 << true;
        QTest::newRow("object exported") << 403013 << false;
    }

    void accountErrorsStopAndDropThePlayer()
    {
        QFETCH(int, code);
        QFETCH(bool, dropped);
        QVERIFY(StoreConfiguration(false));
        const auto environment = SignedIn(*service);
        const auto player = environment->GetContentPlayer();
        PlayerEvents events;
        player->AddObserver(&events);
        const auto detach = qScopeGuard([&] { player->RemoveObserver(&events); });
        player->Start();
        QVERIFY(player->CurrentState().playingNow);
        service->SetFaults({{"/playback/version", QJsonObject{{"api_error", code}}}});
        environment->UpdateTimerFired();
        QTRY_VERIFY(LogEntries().join('\n').contains(
            QString::fromUtf8("Ошибка при получении версии конфигурации воспроизведения с сервера")));
        QTRY_COMPARE(player->CurrentState().playingNow, !dropped);
        const auto another = environment->GetContentPlayer();
        QCOMPARE(another != player, dropped);
        if (dropped) {
            QVERIFY(!events.states.back().playingNow);
            QVERIFY(!another->CurrentState().playingNow);
        }
    }

    // Music reports of the real player, held for 1.5 s: only a track that played for the hold is
    // reported, once. A track whose file fails is not, nor the track it replaced; nor one that
    // is replaced or skipped before the hold has passed.
    void musicIsReportedOnlyWhenItPlayedForTheHold_data()
    {
        QTest::addColumn<QVector<double>>("seconds");
        QTest::addColumn<int>("skipAfterMs");
        QTest::addColumn<QStringList>("reported");

        QTest::newRow("every file broken") << QVector<double>{0, 0} << 0 << QStringList{};
        QTest::newRow("played for the hold") << QVector<double>{6} << 0 << QStringList{"1"};
        QTest::newRow("after a broken one") << QVector<double>{0, 6} << 0 << QStringList{"2"};
        QTest::newRow("replaced before the hold") << QVector<double>{1, 6} << 0 << QStringList{"2"};
        QTest::newRow("skipped before the hold") << QVector<double>{6, 6} << 500 << QStringList{"2"};
    }

    void musicIsReportedOnlyWhenItPlayedForTheHold()
    {
        QFETCH(QVector<double>, seconds);
        QFETCH(int, skipAfterMs);
        QFETCH(QStringList, reported);
        qputenv("PLAYER_MUSIC_REPORT_HOLD_MS", "1500");
        const auto unset = qScopeGuard([] { qunsetenv("PLAYER_MUSIC_REPORT_HOLD_MS"); });
        Settings::SetShuffle(Music, false);
        Settings::SetUseCrossfade(false);
        QVERIFY(StoreMusic(seconds));
        const auto environment = SignedIn(*service);
        const auto player = environment->GetContentPlayer();
        PlayerEvents events;
        player->AddObserver(&events);
        const auto detach = qScopeGuard([&] { player->RemoveObserver(&events); });
        player->Start();
        if (skipAfterMs > 0) {
            QVERIFY(events.WaitFor("track music 1 0", 3000));
            QTest::qWait(skipAfterMs);
            player->GoToNextTrack(Music);
        }
        // Before the first track could come round again.
        QTest::qWait(5000);
        player->Stop(true);
        QCOMPARE(TrackIdsReceived(*service), reported);
    }

    // Music A plays to 59 s, then music B starts and plays on: only B is reported, once its
    // position has passed 60 s, with its start time. An advertisement on the way is reported at
    // its first position; B's resuming after a pause changes nothing.
    void musicReportsAreHeld()
    {
        const auto environment = SignedIn(*service);
        environment->HandleTrackStarted(ShopTrack(1, Music), 50, false);
        environment->HandleTrackProgress(Music, 59);
        // The report's time is read between these two: a second may end in between.
        const QString beforeB = Now();
        environment->HandleTrackStarted(ShopTrack(2, Music), 50, false);
        const QString afterB = Now();
        environment->HandleTrackProgress(Music, 20);
        environment->HandleTrackStarted(ShopTrack(3, Ads), 99, false);
        environment->HandleTrackProgress(Ads, 0.25);
        QTRY_COMPARE(ReportsReceived(*service).size(), 1);
        QVERIFY(ReportsReceived(*service).first().startsWith("3 "));
        environment->HandleTrackStarted(ShopTrack(2, Music), 50, true);
        environment->HandleTrackProgress(Music, 59.9);
        QTest::qWait(500);
        QCOMPARE(ReportsReceived(*service).size(), 1);

        environment->HandleTrackProgress(Music, 60);
        QTRY_COMPARE(ReportsReceived(*service).size(), 2);
        const QString reportB = ReportsReceived(*service).last();
        QVERIFY2(reportB >= "2 " + beforeB && reportB <= "2 " + afterB,
                 qPrintable(reportB + ", read between " + beforeB + " and " + afterB));
        environment->HandleTrackProgress(Music, 130);
        QTest::qWait(500);
        QCOMPARE(ReportsReceived(*service).size(), 2);
    }

    // A music track has played 30 s when playback stops: nothing is reported, not even for a
    // position that comes late. The next music track is held and sent as usual.
    void stopDropsTheHeldMusicReport()
    {
        QVERIFY(StoreConfiguration(false));
        const auto environment = SignedIn(*service);
        const auto player = environment->GetContentPlayer();
        player->Start();
        environment->HandleTrackStarted(ShopTrack(1, Music), 50, false);
        environment->HandleTrackProgress(Music, 30);
        player->Stop(true);
        environment->HandleTrackProgress(Music, 90);
        QTest::qWait(500);
        QVERIFY(ReportsReceived(*service).isEmpty());

        player->Start();
        environment->HandleTrackStarted(ShopTrack(2, Music), 50, false);
        environment->HandleTrackProgress(Music, 60);
        QTRY_COMPARE(ReportsReceived(*service).size(), 1);
        QVERIFY(ReportsReceived(*service).first().startsWith("2 "));
    }

    // The real player under a clock at 10:00:59, a second before a minute's end: only a track
    // that really played is reported, and once. Music played for less than its hold (2 s here)
    // when its period ends into one without music, when an advertisement pauses it past the
    // hold's end, or when it ends and an advertisement that waited for its end follows; a file
    // libVLC cannot play is never reported, a good one once.
    void onlyWhatReallyPlayedIsReported_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<QString>("reported");
        QTest::newRow("music, its period ends into one without music") << 2000 << "";
        QTest::newRow("music, paused for good by an advertisement") << 2000 << "21";
        QTest::newRow("music, ends before the hold into a waiting advertisement") << 2000 << "21";
        QTest::newRow("video, good file") << 60000 << "31";
        QTest::newRow("video, broken file") << 60000 << "";
        QTest::newRow("advertisement, good file") << 60000 << "21";
        QTest::newRow("advertisement, broken file") << 60000 << "";
    }

    void onlyWhatReallyPlayedIsReported()
    {
        QFETCH(int, holdMs);
        QFETCH(QString, reported);
        qputenv(kRowVariable, QTest::currentDataTag());
        qputenv(kReportedVariable, reported.toUtf8());
        qputenv("PLAYER_MUSIC_REPORT_HOLD_MS", QByteArray::number(holdMs));
        const auto unset = qScopeGuard([] {
            qunsetenv(kRowVariable);
            qunsetenv(kReportedVariable);
            qunsetenv("PLAYER_MUSIC_REPORT_HOLD_MS");
        });
        const ProbeRun run = RunProbeFrom("onlyWhatReallyPlayedIsReported", "2026-03-05 10:00:53");
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    // A screen still holds the player when the environment goes: its tracks report nothing.
    void playerOutlivesItsEnvironment()
    {
        QVERIFY(StoreConfiguration(true));
        QVERIFY(WriteMediaFile(Music, "1.wav", 2));
        auto environment = SignedIn(*service);
        const auto player = environment->GetContentPlayer();
        QTRY_VERIFY(LogEntries().join('\n').contains(QString::fromUtf8("Версия плеера успешно отправлена")));
        environment.reset();
        PlayerEvents events;
        player->AddObserver(&events);
        player->Start();
        QVERIFY(events.WaitFor("track music 1 0", 5000));
        player->Stop(true);
        QTest::qWait(300);
        QVERIFY(StatisticsBatches(*service).isEmpty());
    }

    void mainWindowMinimized_data()
    {
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("minimized");
        QTest::newRow("started at login") << true << true << "-autorun" << true;
        QTest::newRow("among other arguments") << true << true << "-x -autorun -y" << true;
        QTest::newRow("not minimized on start at login") << true << false << "-autorun" << false;
        QTest::newRow("start at login disabled") << false << true << "-autorun" << false;
        QTest::newRow("started by hand") << true << true << "" << false;
        QTest::newRow("capitals") << true << true << "-AUTORUN" << false;
    }

    void mainWindowMinimized()
    {
        QFETCH(bool, autoRun);
        QFETCH(bool, minimize);
        QFETCH(QString, arguments);
        QFETCH(bool, minimized);
        Settings::SetAutoRunEnabled(autoRun);
        Settings::SetMinimizeOnAutoRun(minimize);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kProbeArgumentsVariable, arguments);
        const ProbeRun run = RunProbeIn("minimized", environment);
        QCOMPARE(run.exitCode, minimized ? 1 : 0);
    }
};

class OwnershipProbes : public PlayReportsFixture {
    Q_OBJECT

private slots:
    // One row of onlyWhatReallyPlayedIsReported: the player starts at 10:00:59 (half a second
    // later for a track that ends after the minute's start) and the reports are read at
    // 10:01:04.5.
    void onlyWhatReallyPlayedIsReported()
    {
        const QString row = qEnvironmentVariable(kRowVariable);
        const bool video = row.startsWith("video");
        const bool broken = row.endsWith("broken file");
        const bool endsBeforeTheHold = row.contains("ends before the hold");
        Settings::SetShuffle(Music, false);
        Settings::SetUseCrossfade(false);
        const std::string today = Core::Utilities::LocalTimeHelper::CurrentDateToString();
        PlaybackConfiguration configuration = MakeConfiguration();
        if (video) {
            configuration.content[Video].push_back(ShopTrack(31, Video));
            configuration.playlists.push_back(MakePlaylist(2, Video, {31}));
            configuration.schedule = {MakeDay(today, {MakePeriod("day", "00:00", "00:00", 0, 2)})};
            QVERIFY(broken ? WriteUnplayableFile(Video, "31.mp4") : WriteMediaFile(Video, "31.mp4", 8, 700));
        } else {
            configuration.content[Music].push_back(ShopTrack(1, Music));
            configuration.playlists.push_back(MakePlaylist(1, Music, {1}));
            configuration.schedule = {MakeDay(today, {MakePeriod("day", "00:00", "00:00", 1)})};
            QVERIFY(WriteMediaFile(Music, "1.wav", endsBeforeTheHold ? 1 : 10, 400));
        }
        if (row.contains("advertisement")) {
            configuration.content[Ads].push_back(ShopTrack(21, Ads));
            configuration.ads.push_back(MakeAdBlock("block", "10:01", !endsBeforeTheHold, {{21, today}}));
            QVERIFY(broken ? WriteUnplayableFile(Ads, "21.wav") : WriteMediaFile(Ads, "21.wav", 6, 900));
        }
        if (row.contains("its period ends"))
            configuration.schedule = {
                MakeDay(today, {MakePeriod("music", "00:00", "10:01", 1), MakePeriod("quiet", "10:01", "00:00")})};
        QVERIFY(Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(configuration));

        const auto environment = SignedIn(*service);
        const auto player = environment->GetContentPlayer();
        QWidget surface;
        surface.resize(320, 240);
        surface.show();
        player->SetVideoWidget(&surface);
        const int untilStart = QTime::currentTime().msecsTo(QTime(10, 0, 59, endsBeforeTheHold ? 500 : 0));
        QVERIFY2(untilStart >= 0, "the probe came too late to its start");
        QTest::qWait(untilStart);
        player->Start();
        QTest::qWait(QTime::currentTime().msecsTo(QTime(10, 1, 4, 500)));
        const QStringList ids = TrackIdsReceived(*service);
        player->Stop(true);
        QCOMPARE(ids, qEnvironmentVariable(kReportedVariable).split(',', Qt::SkipEmptyParts));
    }

    // With the default delay of 15 s; and none without a stored configuration.
    void startTimerStartsThePlayer()
    {
        const auto environment = SignedIn(*service);
        environment->RunStartPlayerTimer();
        QTest::qWait(16000);
        QCOMPARE(LogEntries().filter(QString::fromUtf8("таймер запуска")),
                 (QStringList{QString::fromUtf8("Автозапуск - включен таймер запуска плеера (15 сек.)"),
                              QString::fromUtf8("Сработал таймер запуска плеера")}));
        QVERIFY(!environment->GetContentPlayer());

        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY(StoreConfiguration(false));
        environment->RunStartPlayerTimer();
        const auto player = environment->GetContentPlayer();
        QTest::qWait(14000);
        QVERIFY(!player->CurrentState().playingNow);
        QTRY_VERIFY_WITH_TIMEOUT(player->CurrentState().playingNow, 3000);
    }
};

// Exits with 1 when the main window should start minimized under the command line of
// kProbeArgumentsVariable.
int MinimizedProbe(char* program)
{
    ProbeCommandLine commandLine(program);
    QCoreApplication app(commandLine.Argc(), commandLine.Argv());
    const UserEnvironment environment(Core::DataTypes::Auth::Server(), Core::DataTypes::Auth::PlaybackObject(), "",
                                      "", "");
    return environment.MainWindowShouldBeMinimized() ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (ProbeName() == "minimized")
        return MinimizedProbe(argv[0]);
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    if (!ProbeName().isEmpty()) {
        OwnershipProbes probes;
        return ExecProbeTest(&probes);
    }
    PlayerOwnershipTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlayerOwnershipTest.moc"
