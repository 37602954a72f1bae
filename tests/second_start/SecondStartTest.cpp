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
#include <QtTest>

#include <csignal>
#include <memory>

using namespace TestSupport;

namespace {

const QString kTitle = "ЛИРАНО";
const QString kStartedByHand = "Плеер запущен ещё раз: окно работающего плеера выведено вперёд";
const QString kStartedAtLogin = "Плеер запущен ещё раз при входе в систему: он уже работает";
const int kMusicHoldMs = 1000;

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

SecondStart StartAgain(const QProcessEnvironment& environment, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(AppDir());
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(AppDir() + "/lirano_player", arguments);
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
    // hands over to the other and ends, the other plays alone.
    void twoStartsAtOnce()
    {
        QFile::remove(AppDir() + "/log.txt");
        QProcess other;
        other.setProcessEnvironment(environment);
        other.setWorkingDirectory(AppDir());
        other.setProcessChannelMode(QProcess::MergedChannels);
        program.Start(environment, {"-autorun"});
        other.start(AppDir() + "/lirano_player", {"-autorun"});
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

private:
    // The program started in the folder, with its window up and its music playing; 0 on failure.
    qulonglong StartFirst()
    {
        QFile::remove(AppDir() + "/log.txt");
        service->ClearRequests();
        program.Start(environment);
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
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SecondStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SecondStartTest.moc"
