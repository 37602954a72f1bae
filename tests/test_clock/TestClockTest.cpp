#include "support/SelfProbe.h"
#include "support/SpedUpClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QThread>
#include <QTimeZone>
#include <QtTest>

#include <cstdio>

// The clock a test runs on: run-isolated moves a test that could still run at midnight past it,
// and the processes the test starts keep that clock.
namespace {

const char* const kReadingsProbe = "readings";
const char* const kSpedUpProbe = "sped up";
const char* const kClockProbe = "clock";
const char* const kOwnClock = "2026-03-05 10:00:00";

const char* const kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
const char* const kZone = "Europe/Moscow";

// Seconds since the epoch, as this process reads them, then as the demo service (which runs
// without the fake clock) and a probe sped up from the test's clock read them.
int PrintReadings()
{
    std::printf("test=%lld\n", QDateTime::currentSecsSinceEpoch());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LD_PRELOAD");
    environment.remove("FAKETIME");
    QProcess python;
    python.setProcessEnvironment(environment);
    python.start("python3", {"-c", "import sys; sys.path.insert(0, '" TESTS_SOURCE_DIR "/support'); "
                                   "import demo_service; print('demo=%d' % demo_service.now().timestamp())"});
    python.waitForFinished(30000);
    std::printf("%s", python.readAllStandardOutput().constData());
    const TestSupport::ProbeRun spedUp = TestSupport::RunSpedUpProbe(kSpedUpProbe, 10);
    std::printf("sped=%s", spedUp.output.constData());
    // A probe with a clock of its own, started once this process has run a while, starts at its
    // own time.
    QThread::sleep(3);
    const TestSupport::ProbeRun own = TestSupport::RunProbeFrom(kClockProbe, kOwnClock, 1, true, kZone);
    std::printf("own=%s", own.output.constData());
    return 0;
}

} // namespace

class TestClockTest : public QObject {
    Q_OBJECT

private slots:
    void movedPastMidnight_data()
    {
        QTest::addColumn<QString>("startClock");
        QTest::addColumn<int>("timeLimit");
        QTest::addColumn<bool>("moved");
        QTest::newRow("a minute before midnight") << "23:59:00" << 300 << true;
        QTest::newRow("midnight beyond the time limit") << "23:58:00" << 30 << false;
        QTest::newRow("an hour before midnight, a long limit") << "23:00:00" << 7200 << true;
    }

    // The test's clock starts a minute past midnight when the test could reach midnight within
    // its time limit, and where it was otherwise.
    void movedPastMidnight()
    {
        QFETCH(QString, startClock);
        QFETCH(int, timeLimit);
        QFETCH(bool, moved);
        const QTimeZone zone(kZone);
        const QDate today = QDateTime::currentDateTime().toTimeZone(zone).date();
        const QDateTime start(today, QTime::fromString(startClock, "hh:mm:ss"), zone);
        const QDateTime midnight(today.addDays(1), QTime(0, 0), zone);
        // The whole run starts on a clock at `start`, whatever clock this test runs on.
        const qint64 realNow = QDateTime::currentSecsSinceEpoch() - TestSupport::TestClockOffset();
        const qint64 offset = start.toSecsSinceEpoch() - realNow;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", kFakeTimeLibrary);
        environment.insert("FAKETIME", QString::asprintf("%+lld", offset));
        environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        environment.insert("TZ", kZone);
        environment.insert("TEST_TIME_LIMIT", QString::number(timeLimit));
        environment.insert("PLAYER_TEST_PROBE", kReadingsProbe);
        // No display and no sound server: the probe needs neither.
        environment.remove("DISPLAY");
        environment.remove("XDG_RUNTIME_DIR");
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(TESTS_SOURCE_DIR "/support/run-isolated", {QCoreApplication::applicationFilePath()});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAllStandardOutput();
        QVERIFY2(run.exitCode() == 0, (output + run.readAllStandardError()).constData());

        const qint64 expected = moved ? midnight.toSecsSinceEpoch() + 60 : start.toSecsSinceEpoch();
        int readings = 0;
        for (const QByteArray& line : output.split('\n')) {
            const int equals = line.lastIndexOf('=');
            if (equals < 0)
                continue;
            ++readings;
            const qint64 seconds = line.mid(equals + 1).toLongLong();
            if (line.startsWith("own=")) {
                const QDateTime parsed = QDateTime::fromString(kOwnClock, "yyyy-MM-dd hh:mm:ss");
                const qint64 own = QDateTime(parsed.date(), parsed.time(), zone).toSecsSinceEpoch();
                QVERIFY2(seconds >= own && seconds <= own + 2, line.constData());
                continue;
            }
            // The sped-up probe's clock has run ten times as fast for the moment it took to start.
            QVERIFY2(seconds >= expected - 2 && seconds <= expected + 60,
                     qPrintable(line + " for " + QDateTime::fromSecsSinceEpoch(expected, zone).toString()));
        }
        QCOMPARE(readings, 4);
    }
};

int main(int argc, char** argv)
{
    if (TestSupport::ProbeName() == kReadingsProbe) {
        QCoreApplication app(argc, argv);
        TestSupport::EndProbe(PrintReadings());
    }
    if (TestSupport::ProbeName() == kSpedUpProbe || TestSupport::ProbeName() == kClockProbe) {
        std::printf("%lld\n", QDateTime::currentSecsSinceEpoch());
        TestSupport::EndProbe(0);
    }
    QCoreApplication app(argc, argv);
    TestClockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestClockTest.moc"
