#include "support/SelfProbe.h"

#include "support/SpedUpClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace TestSupport {

namespace {

const char* const kProbeVariable = "PLAYER_TEST_PROBE";

// libfaketime as the faketime program names it; the dynamic loader expands $LIB.
const char* const kFakeTimeLibrary = "/usr/$LIB/faketime/libfaketime.so.1";

// Where libfaketime reads the wall clock of a probe that RunProbeOnClockFile runs.
const char* const kClockFileVariable = "FAKETIME_TIMESTAMP_FILE";

// /proc/self/exe works before the application object exists, when a probe starts another one.
QString ThisExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// The library is preloaded straight away rather than through the faketime program, which makes
// a semaphore and shared memory named after its process id: one killed earlier leaves them
// behind, and a later faketime that gets the same id then fails at its start. It is preloaded
// ahead of AddressSanitizer's runtime, which a build with the sanitizer would otherwise refuse.
void PreloadFakeTimeLibrary(QProcessEnvironment& environment)
{
    const QString preloaded = environment.value("LD_PRELOAD");
    environment.insert("LD_PRELOAD", kFakeTimeLibrary + (preloaded.isEmpty() ? "" : " " + preloaded));
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (sanitizer.isEmpty() ? "" : sanitizer + ":") + "verify_asan_link_order=0");
    // Of the test's clock (run-isolated); a probe's own clock does without it, and starts with the
    // probe rather than with the test that the library's shared state tells of.
    environment.remove("FAKETIME_FORCE_MONOTONIC_FIX");
    environment.remove("FAKETIME_SHARED");
}

void PreloadFakeClock(const QString& clock, QProcessEnvironment& environment)
{
    PreloadFakeTimeLibrary(environment);
    environment.insert("FAKETIME", clock);
}

ProbeRun Run(const QString& program, QProcessEnvironment environment, int timeoutSeconds = 30)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitized build is about twice as slow, and its tests have twice their time.
    timeoutSeconds *= 2;
#endif
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.start(program, QStringList());

    ProbeRun run;
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished();
        run.errors = "probe did not finish: " + process.errorString().toUtf8();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

ProbeRun RunUnderFakeClock(const QString& clock, QProcessEnvironment environment, int timeoutSeconds = 30)
{
    PreloadFakeClock(clock, environment);
    return Run(ThisExecutable(), environment, timeoutSeconds);
}

} // namespace

QString ProbeName()
{
    return qEnvironmentVariable(kProbeVariable);
}

ProbeRun RunProbe(const QString& name, const QString& frozenClock, const QString& timeZone)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kProbeVariable, name);
    environment.insert("TZ", timeZone);
    environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    if (frozenClock.isEmpty())
        return Run(ThisExecutable(), environment);
    return RunUnderFakeClock(frozenClock, environment);
}

ProbeRun RunProbeFrom(const QString& name, const QString& startClock, int speed, bool realMonotonicClock,
                      const QString& timeZone, int timeoutSeconds)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kProbeVariable, name);
    environment.insert("TZ", timeZone);
    if (realMonotonicClock)
        environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    else
        environment.remove("FAKETIME_DONT_FAKE_MONOTONIC");
    // Five minutes of wall time for each test function of the probe.
    environment.insert("QTEST_FUNCTION_TIMEOUT", QString::number(300000LL * speed));
    return RunUnderFakeClock(QString("@%1 x%2").arg(startClock).arg(speed), environment, timeoutSeconds);
}

void StartProbeFrom(QProcess& process, const QString& name, const QString& startClock, const QString& executable,
                    QProcessEnvironment environment, const QString& timeZone)
{
    environment.insert(kProbeVariable, name);
    environment.insert("TZ", timeZone);
    environment.remove("FAKETIME_DONT_FAKE_MONOTONIC");
    PreloadFakeClock("@" + startClock, environment);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(executable).absolutePath());
    process.start(executable, QStringList());
}

ProbeRun RunProbeIn(const QString& name, QProcessEnvironment environment, const QString& executable,
                    int timeoutSeconds)
{
    environment.insert(kProbeVariable, name);
    return Run(executable.isEmpty() ? ThisExecutable() : executable, environment, timeoutSeconds);
}

ProbeRun RunProbeOnClockFile(const QString& name, const QString& startClock, int timeoutSeconds,
                             const QString& timeZone)
{
    QDateTime start = QDateTime::fromString(startClock, "yyyy-MM-dd hh:mm:ss");
    start.setTimeZone(QTimeZone(timeZone.toUtf8()));
    const QString clockFile = QFileInfo(ThisExecutable()).absoluteDir().absoluteFilePath("probe-clock.rc");
    // The file holds the offset from real time, not from the test's clock.
    if (!WriteClockOffset(clockFile, QDateTime::currentDateTimeUtc().secsTo(start) + TestClockOffset())) {
        ProbeRun run;
        run.errors = "cannot write " + clockFile.toUtf8();
        return run;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kProbeVariable, name);
    environment.insert("TZ", timeZone);
    environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    // The file counts only without FAKETIME; it is read again once a second.
    environment.remove("FAKETIME");
    environment.insert(kClockFileVariable, clockFile);
    environment.insert("FAKETIME_CACHE_DURATION", "1");
    PreloadFakeTimeLibrary(environment);
    return Run(ThisExecutable(), environment, timeoutSeconds);
}

bool MoveProbeClock(int seconds)
{
    const QString clockFile = qEnvironmentVariable(kClockFileVariable);
    QFile file(clockFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool read = false;
    const qint64 offset = file.readAll().trimmed().toLongLong(&read);
    file.close();
    return read && WriteClockOffset(clockFile, offset + seconds);
}

ProbeRun RunSpedUpProbe(const QString& name, int speedUp, QProcessEnvironment environment)
{
    environment.insert(kProbeVariable, name);
    environment.remove("FAKETIME_DONT_FAKE_MONOTONIC");
    // Five minutes of wall time for each test function of the probe.
    environment.insert("QTEST_FUNCTION_TIMEOUT", QString::number(300000LL * speedUp));
    const qint64 offset = TestClockOffset();
    return RunUnderFakeClock(QString("%1%2 x%3").arg(offset < 0 ? "" : "+").arg(offset).arg(speedUp), environment);
}

int ExecProbeTest(QObject* probes)
{
    return QTest::qExec(probes, {QCoreApplication::applicationFilePath(), ProbeName()});
}

void EndProbe(int exitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

bool WaitForTheLastSecondOfTheDay()
{
    for (;;) {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        if (local.tm_hour == 23 && local.tm_min == 59 && local.tm_sec == 58)
            return true;
        if (local.tm_hour == 23 && local.tm_min == 59 && local.tm_sec == 59)
            return false;
    }
}

} // namespace TestSupport
