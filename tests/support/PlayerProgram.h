#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The built program (not the test executable): a copy of it in a directory of its own, where it
// keeps its settings, database, log and media, started there as a process as a user starts it.
// The standard output and error of each start go to "output-<n>.txt" and "errors-<n>.txt" in the
// directory, which a failed test keeps.
class PlayerProgram {
public:
    explicit PlayerProgram(const QString& dir);
    ~PlayerProgram();
    PlayerProgram(const PlayerProgram&) = delete;
    PlayerProgram& operator=(const PlayerProgram&) = delete;

    // False when the program could not be copied.
    bool IsReady() const;
    QString Dir() const;

    // A launcher, when given, is a command that starts the program with its arguments after it (as
    // "setpriv ..." does).
    void Start(const QProcessEnvironment& environment, const QStringList& arguments = {},
               const QStringList& launcher = {});
    bool IsRunning() const;
    qint64 Pid() const;
    // False when it has not ended within `timeoutMs`.
    bool WaitForExit(int timeoutMs);
    // Its exit code, or -1 when it crashed or still runs.
    int ExitCode() const;
    // Its resident memory in kB; -1 when it cannot be read.
    qint64 ResidentKb() const;

    // The standard output of the last start so far.
    QString Output() const;
    // The lines of Output() that are messages of Qt, each a warning that a user should never see:
    // the program writes nothing else there.
    QStringList Messages() const;
    QString Log() const; // "log.txt"

private:
    QString dir;
    QProcess process;
    int starts = 0;
};

} // namespace TestSupport
