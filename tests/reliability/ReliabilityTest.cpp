#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/FileUtilities.h"
#include "support/PlayReports.h"
#include "support/SelfProbe.h"
#include "support/ServedConfiguration.h"
#include "support/StandInService.h"
#include "support/ToneFiles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTime>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <set>
#include <vector>

using Core::UserEnvironment;
using Core::ContentPlaying::ContentFilesHelper;
using Core::ContentPlaying::Player;
using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::Track;
using namespace TestSupport;

namespace {

// Seven sequences run side by side, each in a directory and with a stand-in of its own; each
// kills its player four times and lets the fifth run end by itself.
const int kSequences = 7;
const int kRunsPerSequence = 5;
// The hold of a music report in these runs: a music track's report is owed once the player has
// told of a position this far into it, whatever time a loaded machine took to get there.
const int kMusicHoldMs = 1000;
// The stand-in answers a report 300 ms after it arrived. A report that arrived within this time
// before a kill may not have been answered yet, so it may be sent again after the restart.
const qint64 kUnansweredBeforeKillMs = 2000;
const char kPlayMsVariable[] = "TEST_PLAY_MS";
// How long the last run's program waits, once its play time is over, for the service to have
// taken every stored report.
const int kDeliveryMs = 15000;
// A run that has not ended after this is killed and fails the test.
const int kRunEndsWithinMs = kDeliveryMs + 20000;
// The program kills itself right after this advertisement of the run (1 is the first) has begun
// to play and gone to the journal.
const char kKillAtAdVariable[] = "TEST_KILL_AT_AD";
const char kServerVariable[] = "TEST_SERVER_URL";
// The run of its sequence that the program is, from 0.
const char kRunVariable[] = "TEST_RUN";
const char kJournal[] = "plays.txt";
const QString kDate = "05.03.2026";

// Every run of a sequence starts at second 57 of a minute, so that the advertising block of the
// next minute starts three seconds into it; two runs share no minute, so that no report of one
// equals a report of another.
QString RunClock(int run)
{
    return QStringLiteral("2026-03-05 10:%1:57").arg(2 * run, 2, 10, QChar('0'));
}

// The monotonic clock, on which the stand-in notes the arrival of every request.
qint64 MonotonicMs()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

// A line of the journal: "<HH:mm:ss.zzz> run <run>" at the start of a run; for every track once it
// plays "<HH:mm:ss.zzz> <type> <track id> <resumed> <whole|BROKEN>", with the time it started;
// for a music track once the player has told of a position past the hold of its report
// "<HH:mm:ss.zzz> music <track id> held".
void Journal(const QString& text, const QTime& at = QTime::currentTime())
{
    QFile journal(QCoreApplication::applicationDirPath() + "/" + kJournal);
    journal.open(QIODevice::Append);
    QTextStream(&journal) << at.toString("HH:mm:ss.zzz") << " " << text << "\n";
}

// What the player of one run is given: music 1 and 2 of every run, the music track 100 + run,
// large, which only this run's configuration holds, and two advertisements in an interrupting
// block at every minute from 10:01 on. Version run + 1, so that every run downloads anew.
ServedConfiguration RunConfiguration(int run, const QString& domain, const QString& sources)
{
    ServedConfiguration configuration(run + 1, domain);
    configuration.AddTrack(Music, 1, sources + "/m1.wav");
    configuration.AddTrack(Music, 2, sources + "/m2.wav");
    configuration.AddTrack(Music, 100 + run, sources + QStringLiteral("/m%1.wav").arg(100 + run));
    configuration.AddTrack(Ads, 21, sources + "/a21.wav");
    configuration.AddTrack(Ads, 22, sources + "/a22.wav");
    configuration.AddPlaylist(1, Music, {1, 100 + run, 2});
    configuration.AddPeriod(kDate, "day", "10:00", "10:30", 1);
    for (int minute = 1; minute < 30; ++minute)
        configuration.AddAdBlock(QStringLiteral("block %1").arg(minute), QStringLiteral("10:%1").arg(minute, 2, 10, QChar('0')),
                                 true, {21, 22}, kDate);
    return configuration;
}

bool MakeSources(const QString& dir)
{
    QDir().mkpath(dir);
    if (ToneFiles::Tone(dir, "m1.wav", 2, 330).isEmpty() || ToneFiles::Tone(dir, "m2.wav", 2, 440).isEmpty()
        || ToneFiles::Tone(dir, "a21.wav", 1, 990).isEmpty() || ToneFiles::Tone(dir, "a22.wav", 1, 1100).isEmpty())
        return false;
    for (int run = 0; run < kRunsPerSequence; ++run) {
        if (ToneFiles::Tone(dir, QStringLiteral("m%1.wav").arg(100 + run), 12, 550).isEmpty())
            return false;
    }
    return true;
}

// The player's observer in the headless program: every track goes to the journal once it really
// plays (at its first position past the start; a resumed one at once), after a look at the file
// that plays, which must be whole, with the local time of its start, which the play report has
// read just before. A music track goes to the journal again once the player has told of a
// position past the hold. The user environment has been told of each position before the
// observers, but its play report has not left the program yet.
class TrackJournal : public Core::ContentPlaying::PlayerObserver {
public:
    void PlayerDidStartPlayingTrack(const Player&, Core::DataTypes::Playback::ContentType type, const Track& track,
                                    bool resumed) override
    {
        if (resumed) {
            Write(type, track, true, QTime::currentTime());
            return;
        }
        starting[type] = {track, QTime::currentTime()};
        if (type == Music) {
            music = track.id;
            musicHeld = false;
        }
    }

    void PlayerDidChangeState(const Player&, Core::ContentPlaying::PlayerState state) override
    {
        for (auto track = starting.begin(); track != starting.end();) {
            if (state.playbackStates[track->first].progress <= 0) {
                ++track;
                continue;
            }
            const auto [type, playing] = *track;
            track = starting.erase(track);
            Write(type, playing.first, false, playing.second);
        }
        const Core::ContentPlaying::PlaybackState& playback = state.playbackStates[Music];
        if (!musicHeld && !starting.count(Music) && playback.trackIdentifier == music
            && playback.progress * playback.durationSeconds * 1000 >= kMusicHoldMs) {
            musicHeld = true;
            Journal(QStringLiteral("music %1 held").arg(music));
        }
    }

private:
    void Write(Core::DataTypes::Playback::ContentType type, const Track& track, bool resumed, const QTime& startedAt)
    {
        const QString file = QString::fromStdString(ContentFilesHelper::FilenameForTrack(track));
        const bool whole = QFileInfo(file).size() == track.file_size_bytes
            && Core::Utilities::FileUtilities::FileContentsMd5(file.toStdString()) == track.md5;
        Journal(QStringLiteral("%1 %2 %3 %4")
                    .arg(QString::fromStdString(Core::DataTypes::Playback::ContentTypeToString(type)))
                    .arg(track.id)
                    .arg(int(resumed))
                    .arg(whole ? "whole" : "BROKEN"),
                startedAt);
        if (type == Ads && !resumed && ++advertisements == qEnvironmentVariableIntValue(kKillAtAdVariable))
            std::raise(SIGKILL);
    }

    // The tracks started that have not played yet, by kind, with the time of their start.
    std::map<Core::DataTypes::Playback::ContentType, std::pair<Track, QTime>> starting;
    int64_t music = 0;
    bool musicHeld = false;
    int advertisements = 0;
};

// Whether the service has taken every report stored; a report leaves the table once it has.
bool EveryReportDelivered()
{
    std::vector<Core::Statistics::Report> stored;
    return Core::DataBase::DbManager::GetInstance()->SavedReports(stored) && stored.empty();
}

// The headless program: the user environment from the saved sign-in, the configuration loaded
// and the player started, as at a start of the player; it plays until TEST_PLAY_MS has passed,
// or until it is killed. Then it stops, and ends once every stored report has been delivered.
int PlayProbe()
{
    Core::Settings::SetUseCrossfade(false);
    Core::Settings::SetShuffle(Music, false);
    std::shared_ptr<UserEnvironment> environment;
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> current) { environment = current; });
    if (!environment)
        return 2;
    Journal("run " + qEnvironmentVariable(kRunVariable));
    TrackJournal journal;
    std::shared_ptr<Player> player;
    const auto start = [&] {
        player = environment->GetContentPlayer();
        if (!player)
            return;
        player->AddObserver(&journal);
        player->Start();
    };
    environment->LoadPlaybackConfiguration([&](bool, std::string) { start(); },
                                           [&](std::shared_ptr<Core::DataTypes::Error>) { start(); });
    QTimer delivered;
    QTimer::singleShot(qEnvironmentVariableIntValue(kPlayMsVariable), qApp, [&] {
        if (player)
            player->Stop(true);
        QObject::connect(&delivered, &QTimer::timeout, [] {
            if (EveryReportDelivered())
                qApp->quit();
        });
        delivered.start(100);
        QTimer::singleShot(kDeliveryMs, qApp, &QCoreApplication::quit);
    });
    return qApp->exec();
}

int SaveSignInProbe()
{
    Core::DataTypes::Auth::Server server;
    server.url = qEnvironmentVariable(kServerVariable).toStdString();
    Core::DataBase::DbManager* db = Core::DataBase::DbManager::GetInstance();
    return db->InitEmptyDataBase() && db->SaveAuthData(StandInObject(), server, "login", "password", kStandInToken)
        ? 0
        : 1;
}

struct ServedFile {
    qint64 size;
    QString md5;
};

// A play report as the stand-in received it or as the table holds it.
struct SeenReport {
    QString track; // "<type> <track id>"
    QString date;
    QString time;
    QString key; // every field of it
    QString equalKey; // the fields by which the player tells duplicates: the time without seconds
    qint64 receivedMs = -1;
    int run = -1; // of the received ones: the run that sent it
};

SeenReport Seen(QJsonObject report)
{
    SeenReport seen;
    seen.track = report["type"].toString() + " " + QString::number(report["track_id"].toInt());
    seen.date = report["date"].toString();
    seen.time = report["time"].toString();
    seen.key = QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact));
    report["time"] = seen.time.left(5);
    seen.equalKey = QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact));
    return seen;
}

// A track start of the journal.
struct Play {
    int run;
    int ms; // of the day, local time
    QString track; // "<type> <track id>"
    bool resumed;
    bool whole;
    QString line;
    bool held = false; // music: played past the hold of its report
};

// The report of the play: its time, in whole seconds, is the track's start, read just before the
// journal's.
bool IsReportOf(const SeenReport& report, const Play& play)
{
    const int ms = QTime::fromString(report.time, "HH:mm:ss").msecsSinceStartOfDay();
    return report.track == play.track && report.date == kDate && ms <= play.ms && play.ms - ms < 3000;
}

// One sequence: its directory with a copy of the test program, its stand-in, and the runs.
class Sequence {
public:
    Sequence(int index, const QString& sources, quint32 seed) : index(index), sources(sources), random(seed)
    {
        dir = QDir::currentPath() + QStringLiteral("/sequence%1").arg(index);
        QDir().mkpath(dir);
        program = dir + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QFile::copy(QCoreApplication::applicationFilePath(), program);
        // The media are slow, and so are the answers to play reports, so that a kill often
        // falls in the middle of either.
        service.SetFaults({{".wav", QJsonObject{{"bytes_per_second", 1000000}}},
                           {"/statistics", QJsonObject{{"delay_ms", 300}}}});
    }

    bool IsReady() const
    {
        return service.IsRunning();
    }

    // The sign-in with this sequence's stand-in, saved by the program in its directory: the
    // secrets are kept for the directory of the program.
    bool SaveSignIn()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kServerVariable, service.BaseUrl());
        return RunProbeIn("saveSignIn", environment, program).exitCode == 0;
    }

    // Starts the next run; false when all have run.
    bool StartNextRun()
    {
        if (run == kRunsPerSequence)
            return false;
        const ServedConfiguration configuration = RunConfiguration(run, service.MediaUrl(), sources);
        QJsonObject state = configuration.State();
        state["faults"] = service.State()["faults"];
        service.SetState(state);
        for (const auto& entry : configuration.Json()["content"].toArray()) {
            for (const auto& value : entry.toObject()["tracks"].toArray()) {
                const QJsonObject track = value.toObject();
                served[track["path"].toString()] = {track["file_size_bytes"].toInt(), track["md5"].toString()};
            }
        }
        last = run == kRunsPerSequence - 1;
        if (last)
            storedBeforeLastRun = ReadStoredReports();
        // The kills take turns: while media arrive, right after an advertisement began to play (its
        // report not yet sent), and while a play report is under way.
        kill = last ? Kill::None : static_cast<Kill>(1 + (index + run) % 3);
        killAtMs = kill == Kill::Download ? 200 + random.bounded(2300) : -1;
        reportSeenMs = -1;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kPlayMsVariable, last ? "8000" : "60000");
        environment.insert(kRunVariable, QString::number(run));
        environment.insert("PLAYER_MUSIC_REPORT_HOLD_MS", QString::number(kMusicHoldMs));
        if (kill == Kill::AdStart)
            environment.insert(kKillAtAdVariable, QString::number(1 + random.bounded(2)));
        runFirstRequest.push_back(int(service.Requests().size()));
        killedAtMs.push_back(-1);
        StartProbeFrom(process, "play", RunClock(run), program, environment);
        clock.start();
        ++run;
        return true;
    }

    // Kills the running program when its moment has come; true once the run has ended.
    bool Poll()
    {
        if (process.state() == QProcess::NotRunning) {
            // QProcess gives the signal of a crash as its exit code: only SIGKILL is the planned end.
            if (kill == Kill::AdStart && process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGKILL) {
                killedAtMs.back() = MonotonicMs();
                CheckKilledBeforeItsReport();
                kills << "start";
                return true;
            }
            if (!last || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
                failures << QStringLiteral("run %1 ended by itself: %2 %3")
                                .arg(run)
                                .arg(process.exitCode())
                                .arg(QString::fromUtf8(process.readAllStandardError()));
            return true;
        }
        if (kill == Kill::Report && reportSeenMs < 0 && StatisticsSince(runFirstRequest.back()))
            reportSeenMs = clock.elapsed() + random.bounded(280);
        const qint64 due = kill == Kill::Report ? reportSeenMs : killAtMs;
        if (due >= 0 && clock.elapsed() >= due) {
            process.kill();
            process.waitForFinished();
            killedAtMs.back() = MonotonicMs();
            kills << (kill == Kill::Report ? "report" : "download");
            return true;
        }
        if (clock.elapsed() > kRunEndsWithinMs) {
            process.kill();
            process.waitForFinished();
            failures << QStringLiteral("run %1 did not end").arg(run);
            return true;
        }
        return false;
    }

    // Every file under its final name in the media folders is one the service sent, whole, and
    // the database passes its check.
    void CheckRun()
    {
        for (const char* folder : {"music", "ads"}) {
            QDirIterator files(dir + "/" + folder, QDir::Files);
            while (files.hasNext()) {
                const QString file = files.next();
                if (file.endsWith("tmp"))
                    continue;
                const QString name = QFileInfo(file).fileName();
                const auto expected = served.find(name);
                if (expected == served.end()) {
                    failures << "unknown file " + file;
                    continue;
                }
                if (QFileInfo(file).size() != expected->second.size
                    || QString::fromStdString(Core::Utilities::FileUtilities::FileContentsMd5(file.toStdString()))
                        != expected->second.md5)
                    failures << QStringLiteral("run %1: %2 is not whole").arg(run).arg(file);
            }
        }
        ReadStoredReports();
    }

    // After the last run: no track played from a file that was not whole; the stand-in received
    // the report of every advertisement played and of every music track that the player told of
    // past the hold, and each report once, but for one that may have been unanswered when its run was
    // killed; every report stored before the last run reached the stand-in in it, and none is
    // left in the table.
    void CheckPlays()
    {
        const std::vector<SeenReport> received = Receipts();
        CheckReceivedOnce(received);

        std::vector<Play> owed;
        const std::vector<Play> plays = JournalPlays();
        for (size_t index = 0; index < plays.size(); ++index) {
            const Play& play = plays[index];
            if (!play.whole)
                failures << "played a file that was not whole: " + play.line;
            if (play.resumed)
                continue;
            if (play.track.startsWith("clip ")) {
                ++advertisements;
                owed.push_back(play);
            } else if (play.held || PlayedToItsEnd(plays, index)) {
                ++musicReports;
                musicReportsByTheClock += PlayedToItsEnd(plays, index);
                owed.push_back(play);
            }
        }
        const auto reportedAs = [&](const Play& play) {
            return std::find_if(received.begin(), received.end(),
                                [&](const SeenReport& report) { return IsReportOf(report, play); });
        };
        for (const Play& play : owed) {
            if (reportedAs(play) != received.end())
                continue;
            // The player drops a stored report that equals another one (the same track in the
            // same minute): that other one's report stands for both.
            const bool equalReported = std::any_of(owed.begin(), owed.end(), [&](const Play& other) {
                const auto report = reportedAs(other);
                return &other != &play && report != received.end() && report->track == play.track
                    && report->time.left(5) == QTime::fromMSecsSinceStartOfDay(play.ms).toString("HH:mm");
            });
            if (!equalReported)
                failures << "play not reported: " + play.line;
        }

        for (const SeenReport& stored : storedBeforeLastRun) {
            if (std::none_of(received.begin(), received.end(), [&](const SeenReport& report) {
                    return report.run == kRunsPerSequence - 1
                        && (report.key == stored.key || report.equalKey == stored.equalKey);
                }))
                failures << "stored, but not sent after the last restart: " + stored.key;
        }
        for (const SeenReport& left : ReadStoredReports())
            failures << "still stored after the last run: " + left.key;
    }

    int index;
    QStringList kills;
    QStringList failures;
    int advertisements = 0;
    int musicReports = 0;
    // Of those, the ones that the wall clock owes, whatever the player told of their positions.
    int musicReportsByTheClock = 0;

private:
    enum class Kill { None, Download, AdStart, Report };

    // By the journal's clock alone: the music play was followed in its run by the start of the
    // next music track, and had played for longer than the hold in between (the advertisements
    // that interrupted it not counted), so it played to its end, past the hold, as every music
    // file here lasts 2 s or more.
    static bool PlayedToItsEnd(const std::vector<Play>& plays, size_t index)
    {
        const Play& play = plays[index];
        int playedMs = 0;
        int since = play.ms;
        for (size_t next = index + 1; next < plays.size() && plays[next].run == play.run; ++next) {
            const Play& later = plays[next];
            if (later.track.startsWith("clip ")) {
                if (since >= 0)
                    playedMs += later.ms - since;
                since = -1;
            } else if (later.resumed) {
                if (since < 0)
                    since = later.ms;
            } else {
                return since >= 0 && playedMs + later.ms - since > kMusicHoldMs;
            }
        }
        return false;
    }

    // A report received more than once must have been unanswered each time but the last: it
    // arrived shortly before the kill that ended its run.
    void CheckReceivedOnce(const std::vector<SeenReport>& received)
    {
        std::map<QString, std::vector<const SeenReport*>> byKey;
        for (const SeenReport& report : received)
            byKey[report.key].push_back(&report);
        for (const auto& [key, receipts] : byKey) {
            for (size_t i = 0; i + 1 < receipts.size(); ++i) {
                const SeenReport& earlier = *receipts[i];
                const qint64 killed = killedAtMs[earlier.run];
                const bool unanswered = receipts[i + 1]->run != earlier.run && killed >= 0
                    && earlier.receivedMs >= killed - kUnansweredBeforeKillMs;
                if (!unanswered)
                    failures << QStringLiteral("received %1 times: %2").arg(receipts.size()).arg(key);
            }
        }
    }

    // The program killed itself once an advertisement had begun to play, before it could send
    // the report: the stand-in has not seen it, and CheckPlays finds it later.
    void CheckKilledBeforeItsReport()
    {
        const std::vector<Play> plays = JournalPlays();
        if (plays.empty() || !plays.back().track.startsWith("clip ") || plays.back().run != run - 1) {
            failures << QStringLiteral("run %1 was not killed at an advertisement: %2")
                            .arg(run)
                            .arg(plays.empty() ? QString() : plays.back().line);
            return;
        }
        const std::vector<SeenReport> received = Receipts();
        if (std::any_of(received.begin(), received.end(),
                        [&](const SeenReport& report) { return IsReportOf(report, plays.back()); }))
            failures << QStringLiteral("run %1: the stand-in had the report before the kill: %2")
                            .arg(run)
                            .arg(plays.back().line);
    }

    bool StatisticsSince(int first) const
    {
        const auto requests = service.Requests();
        for (size_t i = first; i < requests.size(); ++i) {
            if (requests[i].Path().endsWith("/statistics"))
                return true;
        }
        return false;
    }

    // Every report the stand-in received, in the order of arrival, with the run that sent it.
    std::vector<SeenReport> Receipts() const
    {
        std::vector<SeenReport> received;
        const auto requests = service.Requests();
        for (size_t i = 0; i < requests.size(); ++i) {
            if (requests[i].method != "POST" || !requests[i].Path().endsWith("/statistics"))
                continue;
            const int sender = int(std::upper_bound(runFirstRequest.begin(), runFirstRequest.end(), int(i))
                                   - runFirstRequest.begin())
                - 1;
            for (const auto& value : QJsonDocument::fromJson(requests[i].body).array()) {
                SeenReport report = Seen(value.toObject());
                report.receivedMs = requests[i].receivedMs;
                report.run = sender;
                received.push_back(report);
            }
        }
        return received;
    }

    // The track starts of the journal, each with its run.
    std::vector<Play> JournalPlays() const
    {
        QFile journal(dir + "/" + kJournal);
        journal.open(QIODevice::ReadOnly);
        std::vector<Play> plays;
        int journaledRun = -1;
        for (const QString& line : QString::fromUtf8(journal.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(' ');
            const int ms = QTime::fromString(parts[0], "HH:mm:ss.zzz").msecsSinceStartOfDay();
            if (parts.value(1) == "run")
                journaledRun = parts.value(2).toInt();
            else if (parts.size() == 5)
                plays.push_back({journaledRun, ms, parts[1] + " " + parts[2], parts[3] != "0", parts[4] == "whole",
                                 line});
            else if (parts.value(3) == "held")
                MarkHeld(plays, journaledRun, parts[1] + " " + parts[2]);
        }
        return plays;
    }

    // The last play of the track in the run, not a resumed one, played past the hold.
    static void MarkHeld(std::vector<Play>& plays, int run, const QString& track)
    {
        const auto play = std::find_if(plays.rbegin(), plays.rend(), [&](const Play& candidate) {
            return candidate.run == run && candidate.track == track && !candidate.resumed;
        });
        if (play != plays.rend())
            play->held = true;
    }

    // The reports table, read through a connection of the test's own once the database has
    // passed its integrity check; every failure is one of the test.
    std::vector<SeenReport> ReadStoredReports()
    {
        std::vector<SeenReport> reports;
        const QString connection = QStringLiteral("sequence%1").arg(index);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(dir + "/db.sqlite");
            const QString failure = [&]() -> QString {
                if (!db.open())
                    return "does not open: " + db.lastError().text();
                QSqlQuery check(db);
                if (!check.exec("PRAGMA integrity_check;") || !check.next())
                    return "cannot be checked: " + check.lastError().text();
                if (check.value(0).toString() != "ok")
                    return "fails its check: " + check.value(0).toString();
                QSqlQuery query(db);
                if (!query.exec("SELECT track_id, shop_id, date, time, type, volume FROM reports;"))
                    return "cannot be read: " + query.lastError().text();
                while (query.next()) {
                    Core::Statistics::Report report;
                    report.track_id = query.value(0).toInt();
                    report.shop_id = query.value(1).toInt();
                    report.date = query.value(2).toString().toStdString();
                    report.time = query.value(3).toString().toStdString();
                    report.type = query.value(4).toString().toStdString();
                    report.volume = query.value(5).toInt();
                    reports.push_back(Seen(ReportJson(report)));
                }
                return QString();
            }();
            if (!failure.isEmpty())
                failures << QStringLiteral("run %1: the database %2").arg(run).arg(failure);
        }
        QSqlDatabase::removeDatabase(connection);
        return reports;
    }

    QString dir;
    QString program;
    QString sources;
    QRandomGenerator random;
    StandInService service;
    QProcess process;
    QElapsedTimer clock;
    std::map<QString, ServedFile> served;
    int run = 0;
    bool last = false;
    Kill kill = Kill::None;
    qint64 killAtMs = -1;
    qint64 reportSeenMs = -1;
    // Per run: the index of its first request at the stand-in, and when it was killed (-1: not
    // killed).
    std::vector<int> runFirstRequest;
    std::vector<qint64> killedAtMs;
    std::vector<SeenReport> storedBeforeLastRun;
};

} // namespace

// A headless program builds the user environment from the saved sign-in and plays against the
// stand-in; it is killed with SIGKILL at random moments while media arrive, right after an
// advertisement started and while play reports are under way, and started again. No final media
// file may be broken, no broken file may play, the database must pass its integrity check after
// every run, and the stand-in must have received every report owed, each once (see CheckPlays).
class ReliabilityTest : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomMoments()
    {
        const QString sources = QDir::currentPath() + "/sources";
        QVERIFY(MakeSources(sources));
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);

        std::vector<std::unique_ptr<Sequence>> sequences;
        for (int index = 0; index < kSequences; ++index) {
            auto sequence = std::make_unique<Sequence>(index, sources, seed + index);
            QVERIFY(sequence->IsReady());
            QVERIFY(sequence->SaveSignIn());
            QVERIFY(sequence->StartNextRun());
            sequences.push_back(std::move(sequence));
        }
        for (size_t running = sequences.size(); running > 0;) {
            QTest::qWait(10);
            for (auto& sequence : sequences) {
                if (sequence && sequence->Poll()) {
                    sequence->CheckRun();
                    if (!sequence->StartNextRun()) {
                        sequence->CheckPlays();
                        finished.push_back(std::move(sequence));
                        --running;
                    }
                }
            }
        }

        QStringList failures;
        QStringList kills;
        int advertisements = 0;
        int musicReports = 0;
        int musicReportsByTheClock = 0;
        for (const auto& sequence : finished) {
            failures << sequence->failures;
            kills << sequence->kills;
            advertisements += sequence->advertisements;
            musicReports += sequence->musicReports;
            musicReportsByTheClock += sequence->musicReportsByTheClock;
        }
        qInfo("kills: %s; advertisements played: %d; music reports owed: %d, by the clock alone: %d",
              qPrintable(kills.join(' ')), advertisements, musicReports, musicReportsByTheClock);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(kills.size(), kSequences * (kRunsPerSequence - 1));
        QVERIFY(advertisements >= kSequences * 2);
        QVERIFY(musicReports >= kSequences);
        // Every last run plays at least one music track to its end.
        QVERIFY(musicReportsByTheClock >= kSequences);
    }

private:
    std::vector<std::unique_ptr<Sequence>> finished;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    if (ProbeName() == "play")
        return PlayProbe();
    if (ProbeName() == "saveSignIn")
        return SaveSignInProbe();
    ReliabilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReliabilityTest.moc"
