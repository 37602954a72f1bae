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
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QTime>
#include <QTimer>
#include <QtTest>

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
const char kPlayMsVariable[] = "TEST_PLAY_MS";
// The program kills itself right after the start of this advertisement of the run (1 is the
// first) has gone to the journal.
const char kKillAtAdVariable[] = "TEST_KILL_AT_AD";
const char kServerVariable[] = "TEST_SERVER_URL";
const char kJournal[] = "plays.txt";
const QString kDate = "05.03.2026";

// Every run of a sequence starts at second 57 of its own minute after 10:00, so that the
// advertising block of the next minute starts three seconds into it.
QString RunClock(int run)
{
    return QStringLiteral("2026-03-05 10:%1:57").arg(run, 2, 10, QChar('0'));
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

// The player's observer in the headless program: every track start goes to the journal with the
// local time, after a look at the file that plays, which must be whole. The user environment has
// seen the start before the observers, but its play report has not left the program yet.
class Journal : public Core::ContentPlaying::PlayerObserver {
public:
    void PlayerDidStartPlayingTrack(const Player&, Core::DataTypes::Playback::ContentType type, const Track& track,
                                    bool resumed) override
    {
        const QString file = QString::fromStdString(ContentFilesHelper::FilenameForTrack(track));
        const bool whole = QFileInfo(file).size() == track.file_size_bytes
            && Core::Utilities::FileUtilities::FileContentsMd5(file.toStdString()) == track.md5;
        {
            QFile journal(QCoreApplication::applicationDirPath() + "/" + kJournal);
            journal.open(QIODevice::Append);
            QTextStream(&journal) << QTime::currentTime().toString("HH:mm:ss") << " "
                                  << QString::fromStdString(Core::DataTypes::Playback::ContentTypeToString(type))
                                  << " " << track.id << " " << int(resumed) << " " << (whole ? "whole" : "BROKEN")
                                  << "\n";
        }
        if (type == Ads && !resumed && ++advertisements == qEnvironmentVariableIntValue(kKillAtAdVariable))
            std::raise(SIGKILL);
    }

private:
    int advertisements = 0;
};

// The headless program: the user environment from the saved sign-in, the configuration loaded
// and the player started, as at a start of the player; it plays until TEST_PLAY_MS has passed,
// or until it is killed.
int PlayProbe()
{
    Core::Settings::SetUseCrossfade(false);
    Core::Settings::SetShuffle(Music, false);
    std::shared_ptr<UserEnvironment> environment;
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> current) { environment = current; });
    if (!environment)
        return 2;
    Journal journal;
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
    QTimer::singleShot(qEnvironmentVariableIntValue(kPlayMsVariable), qApp, &QCoreApplication::quit);
    const int result = qApp->exec();
    if (player)
        player->Stop(true);
    return result;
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
        // The kills take turns: while media arrive, right after an advertisement started (its
        // report not yet sent), and while a play report is under way.
        kill = last ? Kill::None : static_cast<Kill>(1 + (index + run) % 3);
        killAtMs = kill == Kill::Download ? 200 + random.bounded(2300) : -1;
        reportSeenMs = -1;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kPlayMsVariable, last ? "5000" : "60000");
        if (kill == Kill::AdStart)
            environment.insert(kKillAtAdVariable, QString::number(1 + random.bounded(2)));
        StartProbeFrom(process, "play", RunClock(run), program, environment);
        clock.start();
        requestsBefore = int(service.Requests().size());
        ++run;
        return true;
    }

    // Kills the running program when its moment has come; true once the run has ended.
    bool Poll()
    {
        if (process.state() == QProcess::NotRunning) {
            // QProcess gives the signal of a crash as its exit code: only SIGKILL is the planned end.
            if (kill == Kill::AdStart && process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGKILL) {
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
        if (kill == Kill::Report && reportSeenMs < 0 && StatisticsSince(requestsBefore))
            reportSeenMs = clock.elapsed() + random.bounded(280);
        const qint64 due = kill == Kill::Report ? reportSeenMs : killAtMs;
        if (due >= 0 && clock.elapsed() >= due) {
            process.kill();
            process.waitForFinished();
            kills << (kill == Kill::Report ? "report" : "download");
            return true;
        }
        if (clock.elapsed() > 20000) {
            process.kill();
            process.waitForFinished();
            failures << QStringLiteral("run %1 did not end").arg(run);
            return true;
        }
        return false;
    }

    // Every file under its final name in the media folders is one the service sent, whole.
    void CheckFiles()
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
    }

    // Every advertisement the journal shows played was reported to the stand-in or waits in the
    // database; no track played from a file that was not whole.
    void CheckPlays()
    {
        QFile journal(dir + "/" + kJournal);
        journal.open(QIODevice::ReadOnly);
        std::multiset<QString> reported = ReportsOfStandIn();
        for (const QString& stored : StoredReports())
            reported.insert(stored);
        for (const QString& line : QString::fromUtf8(journal.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(' ');
            if (parts.value(4) != "whole")
                failures << "played a file that was not whole: " + line;
            if (parts.value(1) != "clip" || parts.value(3) != "0")
                continue;
            ++advertisements;
            const auto found = reported.find(parts[2] + " " + parts[0].left(5));
            if (found == reported.end())
                failures << "play neither reported nor stored: " + line;
            else
                reported.erase(found);
        }
    }

    int index;
    QStringList kills;
    QStringList failures;
    int advertisements = 0;

private:
    enum class Kill { None, Download, AdStart, Report };

    // The program killed itself at the start of an advertisement, before it could send the
    // report: the stand-in has not seen it, and CheckPlays finds it later.
    void CheckKilledBeforeItsReport()
    {
        QFile journal(dir + "/" + kJournal);
        journal.open(QIODevice::ReadOnly);
        const QStringList lines = QString::fromUtf8(journal.readAll()).split('\n', Qt::SkipEmptyParts);
        const QStringList parts = lines.isEmpty() ? QStringList() : lines.last().split(' ');
        if (parts.value(1) != "clip") {
            failures << QStringLiteral("run %1 was not killed at an advertisement: %2").arg(run).arg(parts.join(' '));
            return;
        }
        if (ReportsOfStandIn().count(parts[2] + " " + parts[0].left(5)) > 0)
            failures << QStringLiteral("run %1: the stand-in had the report before the kill: %2")
                            .arg(run)
                            .arg(parts.join(' '));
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

    // Each report as "<track id> <HH:MM>".
    std::multiset<QString> ReportsOfStandIn() const
    {
        std::multiset<QString> reports;
        for (const QJsonArray& batch : StatisticsBatches(service)) {
            for (const auto& value : batch) {
                const QJsonObject report = value.toObject();
                reports.insert(QString::number(report["track_id"].toInt()) + " " + report["time"].toString().left(5));
            }
        }
        return reports;
    }

    QStringList StoredReports() const
    {
        QStringList reports;
        const QString connection = QStringLiteral("sequence%1").arg(index);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(dir + "/db.sqlite");
            db.open();
            QSqlQuery query("SELECT track_id, time FROM reports;", db);
            while (query.next())
                reports << query.value(0).toString() + " " + query.value(1).toString().left(5);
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
    int requestsBefore = 0;
};

} // namespace

// A headless program builds the user environment from the saved sign-in and plays against the
// stand-in; it is killed with SIGKILL at random moments while media arrive, right after an
// advertisement started and while play reports are under way, and started again. No final media
// file may be broken, no broken file may play, and every advertisement played must be
// acknowledged by the stand-in or stored.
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
                    sequence->CheckFiles();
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
        for (const auto& sequence : finished) {
            failures << sequence->failures;
            kills << sequence->kills;
            advertisements += sequence->advertisements;
        }
        qInfo("kills: %s; advertisements played: %d", qPrintable(kills.join(' ')), advertisements);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(kills.size(), kSequences * (kRunsPerSequence - 1));
        QVERIFY(advertisements >= kSequences * 2);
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
