#include "support/SelfProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace TestSupport {

namespace {

const char* const kProbeVariable = "PLAYER_TEST_PROBE";

// /proc/self/exe works before the application object exists, when a probe starts another one.
QString ThisExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// faketime preloads its library ahead of AddressSanitizer's runtime, which a build with the
// sanitizer would otherwise refuse.
void AllowPreloadedClock(QProcessEnvironment& environment)
{
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (sanitizer.isEmpty() ? "" : sanitizer + ":") + "verify_asan_link_order=0");
}

ProbeRun Run(const QString& program, const QStringList& arguments, QProcessEnvironment environment,
             const QString& workingDirectory, int timeoutSeconds = 30)
{
    AllowPreloadedClock(environment);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);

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
        return Run(ThisExecutable(), {}, environment, QFileInfo(ThisExecutable()).absolutePath());
    return Run("faketime", {"-f", frozenClock, ThisExecutable()}, environment,
               QFileInfo(ThisExecutable()).absolutePath());
}

ProbeRun RunProbeFrom(const QString& name, const QString& startClock, int speed, bool realMonotonicClock,
                      const QString& timeZone, int timeoutSeconds)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kProbeVariable, name);
    environment.insert("TZ", timeZone);
    const QString clock = QString("@%1 x%2").arg(startClock).arg(speed);
    if (realMonotonicClock)
        environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    return Run("faketime", {"-f", clock, ThisExecutable()}, environment,
               QFileInfo(ThisExecutable()).absolutePath(), timeoutSeconds);
}

void StartProbeFrom(QProcess& process, const QString& name, const QString& startClock, const QString& executable,
                    QProcessEnvironment environment, const QString& timeZone)
{
    environment.insert(kProbeVariable, name);
    environment.insert("TZ", timeZone);
    environment.remove("FAKETIME_DONT_FAKE_MONOTONIC");
    AllowPreloadedClock(environment);
    // The library is preloaded without the faketime program, which would run the probe as a
    // child of its own.
    for (const QString& dir : QDir("/usr/lib").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString library = "/usr/lib/" + dir + "/faketime/libfaketime.so.1";
        if (QFileInfo::exists(library))
            environment.insert("LD_PRELOAD", library);
    }
    environment.insert("FAKETIME", "@" + startClock);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(executable).absolutePath());
    process.start(executable, QStringList());
}

ProbeRun RunProbeIn(const QString& name, QProcessEnvironment environment, const QString& executable)
{
    const QString program = executable.isEmpty() ? ThisExecutable() : executable;
    environment.insert(kProbeVariable, name);
    return Run(program, {}, environment, QFileInfo(program).absolutePath());
}

ProbeRun RunSpedUpProbe(const QString& name, int speedUp, QProcessEnvironment environment)
{
    environment.insert(kProbeVariable, name);
    environment.remove("FAKETIME_DONT_FAKE_MONOTONIC");
    // Five minutes of wall time for each test function of the probe.
    environment.insert("QTEST_FUNCTION_TIMEOUT", QString::number(300000LL * speedUp));
    return Run("faketime", {"-f", "+0 x" + QString::number(speedUp), ThisExecutable()}, environment,
               QFileInfo(ThisExecutable()).absolutePath());
}

int ExecProbeTest(QObject* probes)
{
    return QTest::qExec(probes, {QCoreApplication::applicationFilePath(), ProbeName()});
}

} // namespace TestSupport
