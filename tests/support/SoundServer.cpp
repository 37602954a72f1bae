/*
 * Ends and restarts the PulseAudio daemon that the environment points to: PULSE_RUNTIME_PATH leads
 * to the pid file, PULSE_SERVER to the socket. Both directions finish by polling `pactl info`,
 * since neither a sent signal nor a finished start command shows by itself whether clients get an
 * answer.
 */
#include "support/SoundServer.h"

#include "support/Pactl.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace TestSupport {

namespace {

QString RuntimePath()
{
    return qEnvironmentVariable("PULSE_RUNTIME_PATH");
}

bool Answers()
{
    return !Pactl({"info"}).isEmpty();
}

} // namespace

bool SoundServer::Stop()
{
    QFile pidFile(RuntimePath() + "/pid");
    if (RuntimePath().isEmpty() || !pidFile.open(QIODevice::ReadOnly))
        return false;
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    // Text that is no number reads as 0, and kill() with 0 or a negative pid would signal a whole
    // process group, possibly the test's own.
    if (pid <= 0 || kill(static_cast<pid_t>(pid), SIGTERM) != 0)
        return false;
    return QTest::qWaitFor([] { return !Answers(); }, 10000);
}

bool SoundServer::Start()
{
    const QString server = qEnvironmentVariable("PULSE_SERVER");
    if (RuntimePath().isEmpty() || !server.startsWith("unix:"))
        return false;
    QProcess pulseaudio;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Off the session bus, as run-isolated starts it: the name there belongs to another server.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "");
    pulseaudio.setProcessEnvironment(environment);
    // With --daemonize the command returns while the server lives on, so waitForFinished sees only
    // the launch. mid(5) drops "unix:", so "unix:/tmp/s" becomes "/tmp/s".
    pulseaudio.start("pulseaudio",
                     {"--daemonize=yes", "--exit-idle-time=-1", "-n", "--use-pid-file=yes",
                      "--load=module-native-protocol-unix socket=" + server.mid(5) + " auth-anonymous=1",
                      "--load=module-null-sink sink_name=sinkA", "--load=module-null-sink sink_name=sinkB",
                      "--log-level=error"});
    if (!pulseaudio.waitForFinished(10000) || pulseaudio.exitCode() != 0)
        return false;
    return QTest::qWaitFor(Answers, 10000);
}

} // namespace TestSupport
