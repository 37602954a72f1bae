/*
 * Copies the built program into a directory, runs it there through QProcess and reads back the
 * files it leaves. The constructor makes the copy, IsReady tells whether it can be run, and Start
 * may then be called again after each exit. The start counter picks the output files, so the
 * reading methods follow the latest start.
 */
#include "support/PlayerProgram.h"

#include "support/ResidentMemory.h"

#include <QDir>
#include <QFile>

namespace TestSupport {

namespace {

QString TextOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

PlayerProgram::PlayerProgram(const QString& dir) : dir(dir)
{
    QDir().mkpath(dir);
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
    QFile::remove(QDir(dir).filePath("lirano_player"));
    QFile::copy(PLAYER_EXECUTABLE, QDir(dir).filePath("lirano_player"));
}

PlayerProgram::~PlayerProgram()
{
    if (process.state() != QProcess::NotRunning) {
        // Kills and then waits, so the process no longer uses the directory when the object is
        // gone.
        process.kill();
        process.waitForFinished();
    }
}

bool PlayerProgram::IsReady() const
{
    return QFileInfo(QDir(dir).filePath("lirano_player")).isExecutable();
}

QString PlayerProgram::Dir() const
{
    return dir;
}

void PlayerProgram::Start(const QProcessEnvironment& environment, const QStringList& arguments,
                          const QStringList& launcher)
{
    // Counted before the file names are built, so the first start writes output-1.txt and Output()
    // reads the same number.
    ++starts;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir);
    process.setStandardOutputFile(QDir(dir).filePath(QStringLiteral("output-%1.txt").arg(starts)));
    process.setStandardErrorFile(QDir(dir).filePath(QStringLiteral("errors-%1.txt").arg(starts)));
    // With a launcher, its first word becomes the program to run and the copy's path one of its
    // arguments. Pid() is then the launcher's process, which is the player only if the launcher
    // replaces itself with it.
    const QStringList command = launcher + QStringList{QDir(dir).filePath("lirano_player")} + arguments;
    process.start(command.first(), command.mid(1));
    process.waitForStarted();
}

bool PlayerProgram::IsRunning() const
{
    return process.state() == QProcess::Running;
}

qint64 PlayerProgram::Pid() const
{
    return process.processId();
}

bool PlayerProgram::WaitForExit(int timeoutMs)
{
    // waitForFinished returns false for a process that has already ended, hence the state check
    // first.
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

int PlayerProgram::ExitCode() const
{
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

qint64 PlayerProgram::ResidentKb() const
{
    // The qualified name selects the free function; unqualified, it would find this method.
    return TestSupport::ResidentKb(Pid());
}

QString PlayerProgram::Output() const
{
    return TextOf(QDir(dir).filePath(QStringLiteral("output-%1.txt").arg(starts)));
}

QStringList PlayerProgram::Messages() const
{
    return Output().split('\n', Qt::SkipEmptyParts);
}

QString PlayerProgram::Log() const
{
    return TextOf(QDir(dir).filePath("log.txt"));
}

} // namespace TestSupport
