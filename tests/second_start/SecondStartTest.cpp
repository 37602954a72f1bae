#include "core/data_types/ContentType.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "support/DemoService.h"
#include "support/EngineMedia.h"
#include "support/PlayReports.h"
#include "support/PlayerProgram.h"
#include "support/PrivateSink.h"
#include "support/SinkStreams.h"
#include "support/WindowManager.h"
#include "support/XDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>

using namespace TestSupport;

namespace {

const QString kTitle = "ЛИРАНО";
const QString kStartedByHand = "Плеер запущен ещё раз: окно работающего плеера выведено вперёд";
const QString kStartedAtLogin = "Плеер запущен ещё раз при входе в систему: он уже работает";
const QString kNoAnswer = "Плеер уже работает в этой папке, но не ответил на повторный запуск";
const int kMusicHoldMs = 1000;
// The later start waits 5 s for the running player's answer; the rest is its own start on a busy
// machine.
const int kNoAnswerMs = 10000;
// Root, as the tests run, without its right to open and change the files of other accounts: a
// lock file of another account is then what it is to the shop's account.
const QStringList kWithoutOverridingFileModes = {"setpriv", "--bounding-set",
                                                 "-dac_override,-dac_read_search,-fowner", "--"};

QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

// Another start of the program in the folder, as a click on its icon makes it.
struct SecondStart {
    bool ended = false;
    int exitCode = -1;
    qint64 ms = 0;
    QByteArray output;
};

SecondStart StartAgain(const QProcessEnvironment& environment, const QStringList& arguments = {},
                       const QStringList& launcher = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(AppDir());
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    const QStringList command = launcher + QStringList{AppDir() + "/lirano_player"} + arguments;
    process.start(command.first(), command.mid(1));
    SecondStart start;
    start.ended = process.waitForFinished(15000);
    start.ms = clock.elapsed();
    if (!start.ended) {
        process.kill();
        process.waitForFinished();
    }
    start.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    start.output = process.readAll();
    return start;
}

QString Describe(const SecondStart& start)
{
    return QString("ended %1 after %2 ms, exit %3: %4")
        .arg(start.ended)
        .arg(start.ms)
        .arg(start.exitCode)
        .arg(QString::fromUtf8(start.output));
}

qulonglong ActiveWindow()
{
    QProcess xdotool;
    xdotool.start("xdotool", {"getactivewindow"});
    xdotool.waitForFinished(10000);
    return xdotool.readAllStandardOutput().trimmed().toULongLong();
}

QString LockFile()
{
    return AppDir() + "/lirano_player.lock";
}

// Leaves a lock file as a power cut, or a killed start of another account, left it.
bool LeaveLockFile(const QByteArray& content, bool ofAnotherAccount, int mode)
{
    QFile::remove(LockFile());
    QFile file(LockFile());
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush()
        && ::chmod(qPrintable(LockFile()), mode_t(mode)) == 0
        && (!ofAnotherAccount || QProcess::execute("chown", {"nobody", LockFile()}) == 0);
}

// Whether a live process holds the lock file, as flock(1) tells.
bool LockIsHeld()
{
    return QProcess::execute("flock", {"--nonblock", LockFile(), "true"}) == 1;
}

// A process id that no process has now.
QByteArray GonePid()
{
    QProcess gone;
    gone.start("true", QStringList());
    gone.waitForStarted();
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return QByteArray::number(pid);
}

// The music reports the service received for this track.
int ReportsOf(const StandInService& service, int trackId)
{
    int count = 0;
    for (const QJsonArray& batch : StatisticsBatches(service)) {
        for (const QJsonValue& report : batch)
            count += report["track_id"].toInt() == trackId;
    }
    return count;
}

} // namespace

// The built program from a saved sign-in against the demo service, playing at start, started
// again in its folder while it runs.
class SecondStartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<DemoService>(AppDir() + "/demo", DemoService::Schedule{30, 30, 30});
        QVERIFY(service->IsRunning());
        QVERIFY(sink.IsLoaded());
        QVERIFY(Core::DataBase::DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(service->SaveSignIn());
        QVERIFY(UseAudioOutput(sink.Name()));
        Core::Settings::SetAutoPlayOnAppStart(true);
        Core::Settings::SetShuffle(Core::DataTypes::Playback::Music, false);
        environment = service->ProgramEnvironment(QProcessEnvironment::systemEnvironment());
        environment.insert("PLAYER_MUSIC_REPORT_HOLD_MS", QString::number(kMusicHoldMs));
        QVERIFY(program.IsReady());
        // The player of another folder on the same computer, as far as a lock file's reader can
        // tell: a process of the program's name.
        QVERIFY(QDir().mkpath(AppDir() + "/other"));
        QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), AppDir() + "/other/lirano_player"));
        otherFolderPlayer.start(AppDir() + "/other/lirano_player", {"1000"});
        QVERIFY(otherFolderPlayer.waitForStarted());
    }

    void cleanupTestCase()
    {
        otherFolderPlayer.kill();
        otherFolderPlayer.waitForFinished();
    }

    // A test that failed leaves no player behind for the next one.
    void cleanup()
    {
        if (program.IsRunning()) {
            ::kill(pid_t(program.Pid()), SIGKILL);
            program.WaitForExit(10000);
        }
    }

    // A start by hand brings the running player's window forward from wherever a window manager
    // put it, and ends at once without a sound of its own; a start at login leaves it as it is.
    void secondStartBringsTheRunningPlayerForward_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("state");
        for (const QString& manager : WindowManager::Names())
            QTest::addRow("minimized through %s, started by hand", qPrintable(manager)) << manager << QStringList() << "Normal";
        QTest::newRow("minimized through openbox, started at login") << "openbox" << QStringList{"-autorun"} << "Iconic";
    }

    void secondStartBringsTheRunningPlayerForward()
    {
        QFETCH(QString, manager);
        QFETCH(QStringList, arguments);
        QFETCH(QString, state);
        WindowManager windowManager(manager);
        QVERIFY(windowManager.IsRunning());
        const qulonglong window = StartFirst();
        QVERIFY(window);
        QVERIFY(WindowManager::Minimize(window));
        QTRY_COMPARE(WindowManager::State(window), QString("Iconic"));

        const SecondStart second = StartAgain(environment, arguments);
        QVERIFY2(second.ended && second.exitCode == 0 && second.ms < 10000, qPrintable(Describe(second)));
        QVERIFY2(second.output.isEmpty(), qPrintable(Describe(second)));
        const QString told = arguments.isEmpty() ? kStartedByHand : kStartedAtLogin;
        QTRY_VERIFY_WITH_TIMEOUT(program.Log().contains(told), 10000);
        QTRY_COMPARE(WindowManager::State(window), state);
        if (state == "Normal")
            QTRY_COMPARE(ActiveWindow(), window);
        QCOMPARE(SinkStreams(sink.Name()).size(), 1);
        CloseFirst(window);
    }

    // Two starts in one folder play one stream, and the service hears of each play once.
    void eachPlayReportedOnce()
    {
        const qulonglong window = StartFirst();
        QVERIFY(window);
        const QList<int> tracks = service->PlaylistTracks(service->CurrentPeriod()["music_playlist_id"].toInt());
        const int first = tracks.value(0);
        const int next = tracks.value(1);
        QVERIFY(first && next);
        const SecondStart second = StartAgain(environment);
        QVERIFY2(second.ended && second.exitCode == 0, qPrintable(Describe(second)));
        QCOMPARE(SinkStreams(sink.Name()).size(), 1);
        // A second player would have reported its first track long before the first one's next.
        QTRY_VERIFY_WITH_TIMEOUT(ReportsOf(*service, next) >= 1, 40000);
        QCOMPARE(ReportsOf(*service, first), 1);
        QCOMPARE(ReportsOf(*service, next), 1);
        QCOMPARE(program.Log().count(kStartedByHand), 1);
        CloseFirst(window);
    }

    // Two entries of start at login start the program twice at the same moment: one of the two
    // hands over to the other and ends, the other plays alone; also when both replace a lock file
    // of another account at once.
    void twoStartsAtOnce_data()
    {
        QTest::addColumn<bool>("foreignLock");
        QTest::newRow("over the last player's lock file") << false;
        QTest::newRow("over another account's unreadable lock file") << true;
    }

    void twoStartsAtOnce()
    {
        QFETCH(bool, foreignLock);
        QStringList launcher;
        if (foreignLock) {
            QVERIFY(LeaveLockFile(QByteArray(), true, 0600));
            launcher = kWithoutOverridingFileModes;
        }
        QFile::remove(AppDir() + "/log.txt");
        QProcess other;
        other.setProcessEnvironment(environment);
        other.setWorkingDirectory(AppDir());
        other.setProcessChannelMode(QProcess::MergedChannels);
        program.Start(environment, {"-autorun"}, launcher);
        const QStringList command = launcher + QStringList{AppDir() + "/lirano_player", "-autorun"};
        other.start(command.first(), command.mid(1));
        QVERIFY(other.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!program.IsRunning() || other.state() == QProcess::NotRunning, 15000);
        QProcess* running = nullptr;
        if (program.IsRunning()) {
            QCOMPARE(other.exitStatus(), QProcess::NormalExit);
            QCOMPARE(other.exitCode(), 0);
        } else {
            QCOMPARE(program.ExitCode(), 0);
            running = &other;
        }
        QVERIFY(program.IsRunning() || other.state() == QProcess::Running);
        QVERIFY(sink.WaitForSound(30000));
        QTRY_VERIFY_WITH_TIMEOUT(program.Log().contains(kStartedAtLogin), 10000);
        QCOMPARE(SinkStreams(sink.Name()).size(), 1);
        if (running) {
            running->kill();
            QVERIFY(running->waitForFinished(10000));
        }
    }

    // What a player killed with SIGKILL left in the folder stops neither the next start nor its
    // taking over later starts.
    void startsAfterAKilledPlayer()
    {
        QVERIFY(StartFirst());
        QVERIFY(QFile::exists(AppDir() + "/lirano_player.lock"));
        QCOMPARE(::kill(pid_t(program.Pid()), SIGKILL), 0);
        QVERIFY(program.WaitForExit(10000));
        QVERIFY(QFile::exists(AppDir() + "/lirano_player.lock"));
        QTRY_COMPARE_WITH_TIMEOUT(SinkStreams(sink.Name()).size(), 0, 10000);

        const qulonglong window = StartFirst();
        QVERIFY(window);
        const SecondStart second = StartAgain(environment);
        QVERIFY2(second.ended && second.exitCode == 0, qPrintable(Describe(second)));
        QTRY_VERIFY_WITH_TIMEOUT(program.Log().contains(kStartedByHand), 10000);
        CloseFirst(window);
    }

    // What a power cut or a killed start of another account left in the lock file keeps no start
    // out: the first start plays and holds the lock, and a later one hands over to it.
    void startsOverALeftLockFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<int>("mode");
        const QByteArray full = GonePid() + "\nlirano_player\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        QTest::newRow("empty") << QByteArray() << false << 0644;
        QTest::newRow("zero-filled") << QByteArray(96, '\0') << false << 0644;
        QTest::newRow("cut after the pid") << GonePid() + "\n" << false << 0644;
        // After a reboot the pid that the file names may be another process's now, here the player
        // of another folder.
        const QByteArray other = QByteArray::number(otherFolderPlayer.processId());
        QTest::newRow("naming another folder's player") << other + full.mid(full.indexOf('\n')) << false << 0644;
        QTest::newRow("another account's, readable") << full << true << 0644;
        QTest::newRow("another account's, unreadable") << full << true << 0600;
    }

    void startsOverALeftLockFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, foreign);
        QFETCH(int, mode);
        QVERIFY(LeaveLockFile(content, foreign, mode));
        const QStringList launcher = foreign ? kWithoutOverridingFileModes : QStringList();

        const qulonglong window = StartFirst(launcher);
        QVERIFY2(window, qPrintable(program.Output()));
        QVERIFY(LockIsHeld());
        const SecondStart second = StartAgain(environment, {}, launcher);
        QVERIFY2(second.ended && second.exitCode == 0, qPrintable(Describe(second)));
        QTRY_VERIFY_WITH_TIMEOUT(program.Log().contains(kStartedByHand), 10000);
        QCOMPARE(SinkStreams(sink.Name()).size(), 1);
        CloseFirst(window);
    }

    // A running player whose lock file was deleted is found all the same, and one that hangs is
    // not doubled either: the later start says in the log that it had no answer, and ends with 1.
    void runningPlayerWithoutItsLockOrHung_data()
    {
        QTest::addColumn<bool>("deleteLock");
        QTest::addColumn<bool>("stop");
        QTest::newRow("lock file deleted") << true << false;
        QTest::newRow("stopped") << false << true;
        QTest::newRow("stopped, lock file deleted") << true << true;
    }

    void runningPlayerWithoutItsLockOrHung()
    {
        QFETCH(bool, deleteLock);
        QFETCH(bool, stop);
        const qulonglong window = StartFirst();
        QVERIFY(window);
        if (deleteLock)
            QVERIFY(QFile::remove(LockFile()));
        if (stop)
            QCOMPARE(::kill(pid_t(program.Pid()), SIGSTOP), 0);

        const SecondStart second = StartAgain(environment);
        QVERIFY2(second.ended && second.exitCode == (stop ? 1 : 0), qPrintable(Describe(second)));
        if (stop) {
            QVERIFY2(second.ms < kNoAnswerMs, qPrintable(Describe(second)));
            QVERIFY2(second.output.contains(kNoAnswer.toUtf8()), qPrintable(Describe(second)));
            QVERIFY2(program.Log().contains(kNoAnswer), qPrintable(program.Log()));
            QCOMPARE(::kill(pid_t(program.Pid()), SIGCONT), 0);
        }
        // The player that goes on again is still the folder's one player, and does not answer the
        // start that gave up on it.
        const SecondStart next = StartAgain(environment);
        QVERIFY2(next.ended && next.exitCode == 0, qPrintable(Describe(next)));
        QCOMPARE(program.Log().count(kStartedByHand), stop ? 1 : 2);
        QTRY_COMPARE(SinkStreams(sink.Name()).size(), 1);
        CloseFirst(window);
    }

private:
    // The program started in the folder, with its window up and its music playing; 0 on failure.
    qulonglong StartFirst(const QStringList& launcher = {})
    {
        QFile::remove(AppDir() + "/log.txt");
        service->ClearRequests();
        program.Start(environment, {}, launcher);
        const qulonglong window = XDisplay::WaitForWindow(program.Pid(), kTitle, 30000);
        if (!window || !sink.WaitForSound(30000))
            return 0;
        // The period's video window opens by itself; it would take the place of the main window.
        const qulonglong video = XDisplay::WaitForOtherWindow(program.Pid(), window, 30000);
        if (!video || !XDisplay::Focus(video) || !XDisplay::Key("Escape")
            || !QTest::qWaitFor([&] { return !XDisplay::Windows(program.Pid()).contains(video); }, 10000))
            return 0;
        return window;
    }

    void CloseFirst(qulonglong window)
    {
        QVERIFY(XDisplay::Close(window));
        QVERIFY(program.WaitForExit(10000));
        QCOMPARE(program.ExitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(SinkStreams(sink.Name()).size(), 0, 10000);
    }

    std::unique_ptr<DemoService> service;
    PrivateSink sink;
    PlayerProgram program{AppDir()};
    QProcessEnvironment environment;
    QProcess otherFolderPlayer;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SecondStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SecondStartTest.moc"
