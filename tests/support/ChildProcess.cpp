/*
 * Starts a test executable as a child process, marked by a variable in its environment, and
 * collects its exit code and its output.
 */
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QProcess>

namespace TestSupport {

ChildResult RunChild(const QStringList& testFunctions, QProcessEnvironment environment,
                     const QString& program)
{
    environment.insert(kChildVariable, "1");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                  testFunctions);
    ChildResult result;
    // After 60 seconds the child is killed; the second wait lets it end, so that what it had
    // printed can still be read.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.output = "child did not finish\n";
    }
    result.output += process.readAll();
    // A child that crashed or was killed keeps the exit code -1.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace TestSupport
