#include "support/SelfProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace TestSupport {

namespace {

const char* const kProbeVariable = "PLAYER_TEST_PROBE";

// libfaketime as the faketime program names it; the dynamic loader expands $LIB.
const char* const kFakeTimeLibrary = "/usr/$LIB/faketime/libfaketime.so.1";

// /proc/self/exe works before the application object exists, when a probe starts another one.
QString ThisExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// The library is preloaded straight away rather than through the faketime program, which makes
// a semaphore and shared memory named after its process id: one killed earlier leaves them
// behind, and a later faketime that gets the same id then fails at its start. It is preloaded
// ahead of AddressSanitizer's runtime, which a build with the sanitizer would otherwise refuse.
void PreloadFakeClock(const QString& clock, QProcessEnvironment& environment)
{
    const QString preloaded = environment.value("LD_PRELOAD");
    environment.insert("LD_PRELOAD", kFakeTimeLibrary + (preloaded.isEmpty() ? "" : " " + preloaded));
    environment.insert("FAKETIME", clock);
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (sanitizer.isEmpty() ? "" : sanitizer + ":") + "verify_asan_link_order=0");
}

ProbeRun Run(const QString& program, QProcessEnvironment environment, int timeoutSeconds = 30)
{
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

ProbeRun RunProbeIn(const QString& name, QProcessEnvironment environment, const QString& executable)
{
    environment.insert(kProbeVariable, name);
    return Run(executable.isEmpty() ? ThisExecutable() : executable, environment);
}

ProbeRun RunSpedUpProbe(const QString& name, int speedUp, QProcessEnvironment environment)
{
    environment.insert(kProbeVariable, name);
    environment.remove("FAKETIME_DONT_FAKE_MONOTONIC");
    // Five minutes of wall time for each test function of the probe.
    environment.insert("QTEST_FUNCTION_TIMEOUT", QString::number(300000LL * speedUp));
    return RunUnderFakeClock("+0 x" + QString::number(speedUp), environment);
}

int ExecProbeTest(QObject* probes)
{
    return QTest::qExec(probes, {QCoreApplication::applicationFilePath(), ProbeName()});
}

} // namespace TestSupport
