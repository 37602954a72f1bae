#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/FileUtilities.h"
#include "support/AppLog.h"
#include "support/EngineSound.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/SelfProbe.h"
#include "support/ServedConfiguration.h"
#include "support/StandInService.h"
#include "support/ToneFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <memory>

using Core::UserEnvironment;
using Core::ContentPlaying::ContentFilesHelper;
using Core::ContentPlaying::Player;
using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::Music;
using namespace TestSupport;

namespace {

// Has to be the day of the clocks in probes_data, or the periods and advertisement blocks would
// not fall due while a probe runs.
const QString kDate = "05.03.2026";

// The media the probes serve, made by the test before it starts them: tone files of 3 s, a long
// one of 70 s, two advertisements of 2 s and an empty file.
QString Source(const QString& name)
{
    // The test writes the files here and the probes read them here, so both need the same working
    // directory.
    return QDir::currentPath() + "/sources/" + name;
}

bool MakeSources()
{
    const QString dir = QDir::currentPath() + "/sources";
    QDir().mkpath(dir);
    struct Tone {
        const char* name;
        double seconds;
        int frequency;
    };
    // The lengths carry the timing checks: m9 at 70 s is still playing when the 10:02
    // advertisement is due, and the 3 s tracks show whether one was cut short.
    for (const Tone& tone : {Tone{"m1.wav", 3, 330}, Tone{"m2.wav", 3, 440}, Tone{"m3.wav", 3, 550},
                             Tone{"m7.wav", 3, 660}, Tone{"m9.mp3", 70, 770}, Tone{"a21.wav", 2, 990},
                             Tone{"a22.wav", 2, 1100}}) {
        if (ToneFiles::Tone(dir, tone.name, tone.seconds, tone.frequency).isEmpty())
            return false;
    }
    // Opening for writing creates or truncates the file; nothing is written, so it stays at zero
    // bytes.
    QFile empty(dir + "/m8.wav");
    return empty.open(QIODevice::WriteOnly);
}

// Builds the event text for a track start: Started("music", 9, true) gives "track music 9 1",
// where the last digit is 1 for a resumed track and 0 for a fresh start.
QString Started(const char* kind, int id, bool resumed = false)
{
    return QStringLiteral("track %1 %2 %3").arg(kind).arg(id).arg(resumed ? 1 : 0);
}

// The play reports the stand-in received, as "<track id> <type> <volume> <date> <time>".
QStringList ReportsReceived(const StandInService& service)
{
    QStringList reports;
    for (const QJsonArray& batch : StatisticsBatches(service)) {
        for (const auto& value : batch) {
            const QJsonObject report = value.toObject();
            // One report becomes, for example, "21 clip 99 05.03.2026 10:01:02". Batches are
            // flattened, so callers count reports however they were grouped for sending.
            reports << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(report["track_id"].toInt())
                           .arg(report["type"].toString())
                           .arg(report["volume"].toInt())
                           .arg(report["date"].toString(), report["time"].toString());
        }
    }
    return reports;
}

// Counts every request whose path ends in the file name, repeats included, which makes download
// attempts visible. Each comparison adds 0 or 1.
int RequestsFor(const StandInService& service, const QString& file)
{
    int count = 0;
    for (const auto& request : service.Requests())
        count += QString::fromUtf8(request.Path()).endsWith("/" + file);
    return count;
}

// When the last track of the kind before `beforeMs` started; -1 when none did.
qint64 LastStartBefore(const PlayerEvents& events, const QString& kind, qint64 beforeMs)
{
    // Later matches overwrite earlier ones, so this relies on events being in time order. The
    // comparison is strict: an event at exactly `beforeMs` is left out, and a caller that wants it
    // passes one more.
    qint64 last = -1;
    for (const PlayerEvents::Event& event : events.events) {
        if (event.atMs < beforeMs && event.text.startsWith("track " + kind))
            last = event.atMs;
    }
    return last;
}

int Logged(const QString& text)
{
    // Counts entries equal to the whole text; a caller that knows only part of an entry uses
    // filter instead.
    return int(LogEntries().count(text));
}

bool FinalFileExists(int id, const QString& file)
{
    // Asks the program's own helper, so the test does not depend on where or under what name a
    // downloaded file is kept.
    Core::DataTypes::Playback::Track track;
    track.id = id;
    track.content_type = Music;
    track.path = file.toStdString();
    return ContentFilesHelper::FileForTrackExists(track);
}

} // namespace

// Each case runs as a probe under a clock that starts at a chosen moment of 5 March 2026.
class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(MakeSources());
    }

    void probes_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("clock");
        // The probe value names a slot of EndToEndProbes. 10:00:50 leaves ten seconds of period A
        // before B begins, and 11:00:54 leaves six seconds of music before the polite
        // advertisement is due.
        QTest::newRow("schedule") << "schedule" << "2026-03-05 10:00:50";
        QTest::newRow("newVersion") << "newVersion" << "2026-03-05 11:00:54";
    }

    void probes()
    {
        QFETCH(QString, probe);
        QFETCH(QString, clock);
        const ProbeRun run = RunProbeFrom(probe, clock, 1, false, QStringLiteral("Europe/Moscow"), 150);
        // The probe's checks fail in its own run and reach this one only as an exit code, so its
        // output becomes the failure message.
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

// Holds one slot per probe. The service and the sound check are set up once, init resets the
// program's stored state before each slot, and StartFromSavedSignIn fills in the environment.
class EndToEndProbes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandInService>();
        QVERIFY(service->IsRunning());
        QVERIFY(sound.IsReady());
    }

    void init()
    {
        // Defaults come first, since they would undo the two settings that follow. With crossfade
        // and shuffle off, the order and start times of tracks can be predicted.
        Core::Settings::SwitchToDefault();
        Core::Settings::SetUseCrossfade(false);
        Core::Settings::SetShuffle(Music, false);
        ContentFilesHelper::DropContentFiles();
        QVERIFY(Core::DataBase::DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(Core::DataBase::DbManager::GetInstance()->SaveAuthData(StandInObject(), StandInServer(*service),
                                                                      "login", "password", kStandInToken));
        // Cleared last, so the exact log counts in a slot leave out entries from this preparation.
        ClearLog();
    }

    // From 10:00:50: period A (10:00-10:01) plays music 1 and 2, and would play 7 (its md5 is
    // wrong) and 8 (the service sends it empty), which are tried three times each and wait a
    // minute for their next round.
    // At 10:01 period B takes over with its advertisement at the start (21), then the long
    // music track 9, which the interrupting advertisement 22 pauses at 10:02. Advertisements are
    // reported at once; music 9 after 60 s, with its start time; music 1 and 2 never, since
    // another music track started within a minute.
    void schedule()
    {
        ServedConfiguration configuration(1, service->MediaUrl());
        configuration.AddTrack(Music, 1, Source("m1.wav"));
        // The md5 in capitals is the same md5.
        configuration.AddTrack(Music, 2, Source("m2.wav"),
                               QString::fromStdString(
                                   Core::Utilities::FileUtilities::FileContentsMd5(Source("m2.wav").toStdString()))
                                   .toUpper());
        configuration.AddTrack(Music, 7, Source("m7.wav"), "0123456789abcdef0123456789abcdef");
        configuration.AddTrack(Music, 8, Source("m8.wav"), "");
        configuration.AddTrack(Music, 9, Source("m9.mp3"));
        configuration.AddTrack(Ads, 21, Source("a21.wav"));
        configuration.AddTrack(Ads, 22, Source("a22.wav"));
        configuration.AddPlaylist(1, Music, {1, 7, 8, 2});
        configuration.AddPlaylist(2, Music, {9});
        configuration.AddPeriod(kDate, "A", "10:00", "10:01", 1);
        configuration.AddPeriod(kDate, "B", "10:01", "10:05", 2);
        configuration.AddAdBlock("at the start", "10:01", false, {21}, kDate);
        // The flag is true for the block that breaks into a playing track; the others pass false.
        configuration.AddAdBlock("interrupting", "10:02", true, {22}, kDate);
        service->SetState(configuration.State());

        const std::shared_ptr<Player> player = StartFromSavedSignIn();
        QVERIFY(player);
        PlayerEvents events;
        player->AddObserver(&events);
        QVERIFY(events.WaitFor(Started("music", 1), 8000));
        QVERIFY(sound.WaitForSound());

        QTRY_COMPARE_WITH_TIMEOUT(RequestsFor(*service, "m7.wav"), 3, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(RequestsFor(*service, "m8.wav"), 3, 8000);
        QTRY_VERIFY(FinalFileExists(9, "m9.mp3"));
        // Two entries, one for each file that used up its three attempts. The next two checks
        // split the attempts by cause: three md5 failures for music 7 and three empty files for
        // music 8.
        QTRY_COMPARE(Logged(QString::fromUtf8("Количество попыток скачивания превышено, повторим скачивание файла через 1 мин")), 2);
        QCOMPARE(Logged(QString::fromUtf8("\tНеверный md5, ошибка скачивания")), 3);
        QCOMPARE(LogEntries().filter(QString::fromUtf8("\tФайл имеет нулевой размер")).size(), 3);
        QVERIFY(!FinalFileExists(7, "m7.wav"));
        QVERIFY(!FinalFileExists(8, "m8.wav"));

        // Period B begins at most ten seconds after the probe's start, so 15 s leaves room for
        // delays.
        QVERIFY(events.WaitFor("period B", 15000));
        QVERIFY(events.WaitFor(Started("clip", 21), 3000));
        QVERIFY(events.WaitFor(Started("music", 9), 6000));
        // Read after the wait returns, so it can lag slightly behind the real start; the
        // comparison with the report below allows one second for that.
        const QString startOfNine = QTime::currentTime().toString("HH:mm:ss");
        // The pattern ends in "10:01:0", which accepts any second from 00 to 09.
        QTRY_VERIFY(ReportsReceived(*service).filter(QRegularExpression("^21 clip 99 05.03.2026 10:01:0")).size() == 1);

        QVERIFY(events.WaitFor(Started("clip", 22), 65000));
        QVERIFY(events.WaitFor(Started("music", 9, true), 6000));
        QTRY_VERIFY(ReportsReceived(*service).filter(QRegularExpression("^22 clip 99 05.03.2026 10:02:0")).size() == 1);
        // Having started a little after 10:01:02, music 9 has under 60 s behind it when clip 22
        // breaks in at 10:02:00. Its report therefore falls due only shortly after it resumes,
        // within these 8 s.
        QTRY_VERIFY_WITH_TIMEOUT(ReportsReceived(*service).filter(QRegularExpression("^9 ")).size() == 1, 8000);
        const QString nine = ReportsReceived(*service).filter(QRegularExpression("^9 ")).first();
        // In "9 music 50 05.03.2026 10:01:03" the section from index 4 is the time. It must be the
        // start of the track, not the moment of reporting about a minute later.
        QVERIFY2(nine.startsWith("9 music 50 05.03.2026 ") && qAbs(QTime::fromString(nine.section(' ', 4), "HH:mm:ss")
                                                                         .secsTo(QTime::fromString(startOfNine, "HH:mm:ss")))
                                                                    <= 1,
                 qPrintable(nine + " " + startOfNine));
        // Two advertisements and music 9 make three, so a report for music 1 or 2 would fail here.
        QCOMPARE(ReportsReceived(*service).size(), 3);
        player->Stop(true);
    }

    // From 11:00:54: music 1 and 2 take turns; the polite advertisement of 11:01 waits for the
    // end of the track that plays. Then the service has version 2, which plays music 3 instead;
    // the timed check picks it up, tells its observer, and the player takes it at the end of the
    // track.
    void newVersion()
    {
        ServedConfiguration first(1, service->MediaUrl());
        first.AddTrack(Music, 1, Source("m1.wav"));
        first.AddTrack(Music, 2, Source("m2.wav"));
        first.AddTrack(Ads, 21, Source("a21.wav"));
        first.AddPlaylist(1, Music, {1, 2});
        first.AddPeriod(kDate, "C", "11:00", "11:10", 1);
        first.AddAdBlock("polite", "11:01", false, {21}, kDate);
        service->SetState(first.State());

        const std::shared_ptr<Player> player = StartFromSavedSignIn();
        QVERIFY(player);
        PlayerEvents events;
        player->AddObserver(&events);
        // The advertisement is due six seconds after the start and may wait up to 3 s for a track
        // to end, which fits in 12 s.
        QVERIFY(events.WaitFor(Started("clip", 21), 12000));
        const qint64 ad = events.TimeOf(Started("clip", 21));
        const qint64 interrupted = LastStartBefore(events, "music", ad);
        // A 3 s track that was allowed to finish puts at least 2.5 s between its start and the
        // advertisement. One begun at 11:00:58.2 and cut at 11:01:00 would give only 1800 ms.
        QVERIFY2(ad - interrupted >= 2500, qPrintable(QString::number(ad - interrupted)));
        QCOMPARE(Logged(QString::fromUtf8("В очереди есть 'вежливая' реклама, начинаем воспроизведение")), 1);
        // Waits until music follows the advertisement, so that the new version arrives while a
        // track is playing. Adding 1 lets the strict comparison include an event of the current
        // millisecond.
        QTRY_VERIFY_WITH_TIMEOUT(LastStartBefore(events, "music", events.ElapsedMs() + 1) > ad, 4000);

        ServedConfiguration second(2, service->MediaUrl());
        second.AddTrack(Music, 1, Source("m1.wav"));
        second.AddTrack(Music, 2, Source("m2.wav"));
        second.AddTrack(Music, 3, Source("m3.wav"));
        // Music 1 and 2 are still served, so it is the playlist alone that takes them out of play.
        second.AddPlaylist(1, Music, {3});
        second.AddPeriod(kDate, "C", "11:00", "11:10", 1);
        service->SetState(second.State());
        // Marks the moment before the check, so the later searches for music 3 start from here.
        const qint64 checked = events.ElapsedMs();
        QStringList told;
        struct Observer : Core::PlaybackConfigurationUpdatedObserver {
            QStringList* told;
            void PlaybackConfigurationUpdated(bool updated, std::string updateTime) override
            {
                *told << QString::number(updated) + " " + QString::fromStdString(updateTime);
            }
        } observer;
        // The pointer has no initial value, so it is set before the observer is registered and can
        // be called.
        observer.told = &told;
        environment->AddConfigurationUpdatedObserver(&observer);
        // Calls the timer's handler by name instead of waiting for the timer; the check fails if
        // no such method can be invoked.
        QVERIFY(QMetaObject::invokeMethod(environment.get(), "UpdateTimerFired"));

        QVERIFY(events.WaitFor(Started("music", 3), 8000, checked));
        QCOMPARE(told.size(), 1);
        // Either minute is accepted, because a slow run may pass 11:02 before the check. The
        // leading 1 means that an update was found.
        QVERIFY2(told.first().startsWith("1 11:01 05.03.2026") || told.first().startsWith("1 11:02 05.03.2026"),
                 qPrintable(told.first()));
        const qint64 three = events.TimeOf(Started("music", 3), checked);
        // Same measure as for the advertisement: the track before music 3 had to play for at least
        // 2.5 s of its 3 s.
        QVERIFY2(three - LastStartBefore(events, "music", three) >= 2500,
                 qPrintable(events.TextsStartingWith("track").join(", ")));
        QCOMPARE(Logged(QString::fromUtf8("Перезапуск воспроизведения")), 1);
        // The observer lives on this stack frame while the environment is a member that outlives
        // the slot, so it is removed before the slot returns.
        environment->RemoveConfigurationUpdatedObserver(&observer);
        player->Stop(true);
    }

private:
    // As at start-up: the user environment from the saved sign-in, the configuration loaded as
    // the now-playing screen loads it, and the player started.
    std::shared_ptr<Player> StartFromSavedSignIn()
    {
        // Returns null when no sign-in is stored, when loading does not finish in time or when
        // there is no player; the slots check for that.
        if (!UserEnvironment::UserIsSignedIn())
            return nullptr;
        UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> current) { environment = current; });
        bool loaded = false;
        // Any call of the first callback counts as loaded, whatever its arguments. The error
        // callback does nothing, so a failed load shows up as the 5 s wait running out.
        environment->LoadPlaybackConfiguration([&](bool, std::string) { loaded = true; },
                                               [](std::shared_ptr<Core::DataTypes::Error>) {});
        if (!QTest::qWaitFor([&] { return loaded; }, 5000))
            return nullptr;
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        if (player)
            player->Start();
        return player;
    }

    // Members are destroyed in reverse order, so the environment is released before the service it
    // talks to.
    std::unique_ptr<StandInService> service;
    EngineSound sound;
    std::shared_ptr<UserEnvironment> environment;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    // The application object exists before this choice, so both roles run with it. An empty probe
    // name means the outer test, which passes the command line on to Qt Test.
    if (!ProbeName().isEmpty()) {
        EndToEndProbes probes;
        return ExecProbeTest(&probes);
    }
    EndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EndToEndTest.moc"
