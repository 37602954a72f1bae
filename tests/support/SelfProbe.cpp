#include "support/SelfProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace TestSupport {

namespace {

const char* const kProbeVariable = "PLAYER_TEST_PROBE";

// /proc/self/exe works before the application object exists, when a probe starts another one.
QString ThisExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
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

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(ThisExecutable()).absolutePath());
    if (frozenClock.isEmpty())
        process.start(ThisExecutable(), QStringList());
    else
        process.start("faketime", {"-f", frozenClock, ThisExecutable()});

    ProbeRun run;
    if (!process.waitForFinished(30000)) {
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

} // namespace TestSupport
