#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A test executable can start itself again as a "probe": a short action in a process of its own,
// for what the running test cannot show itself, such as the clock at a chosen moment or what
// happens before the application object exists. The probe shares the test's directory.
//
// main() asks ProbeName() first and, when it is not empty, runs that probe instead of the tests:
//
//     int main(int argc, char** argv)
//     {
//         if (TestSupport::ProbeName() == "entries")
//             return WriteEntries(argc, argv);
//         QCoreApplication app(argc, argv);
//         MyTest test;
//         return QTest::qExec(&test, argc, argv);
//     }
namespace TestSupport {

struct ProbeRun {
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray errors; // standard error
};

// The probe this process was started as; empty in an ordinary test run.
QString ProbeName();

// Runs this executable as probe `name`, with this process's environment. With `frozenClock`
// ("2026-03-05 07:30:09") the probe runs under faketime with the wall clock stopped at that
// local time of `timeZone`; the monotonic clock keeps running, so Qt's timers still work.
ProbeRun RunProbe(const QString& name, const QString& frozenClock = QString(),
                  const QString& timeZone = QStringLiteral("Europe/Moscow"));

// Runs this executable as probe `name` under faketime with the wall clock starting at
// `startClock` local time of `timeZone` and running on, `speed` times as fast as real time.
// The monotonic clock is faked alike, so Qt's timers and libVLC keep time with the wall clock.
// With `realMonotonicClock` it is left alone; libVLC then plays files much too fast.
// A probe that has not ended after `timeoutSeconds` is killed.
ProbeRun RunProbeFrom(const QString& name, const QString& startClock, int speed = 1,
                      bool realMonotonicClock = false,
                      const QString& timeZone = QStringLiteral("Europe/Moscow"), int timeoutSeconds = 30);

// Starts `executable` as probe `name` in `environment` under the clock of RunProbeFrom (at real
// speed) without waiting for it. The process is the probe itself, so that the caller may kill
// it at any moment.
void StartProbeFrom(QProcess& process, const QString& name, const QString& startClock, const QString& executable,
                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                    const QString& timeZone = QStringLiteral("Europe/Moscow"));

// Runs `executable` (this one when empty, or a copy of it in another directory) as probe `name`
// in `environment`, for what depends on the environment, such as the session bus. A probe that has
// not ended after `timeoutSeconds` is killed.
ProbeRun RunProbeIn(const QString& name, QProcessEnvironment environment,
                    const QString& executable = QString(), int timeoutSeconds = 30);

// Runs this executable as probe `name` under faketime with the monotonic clock left alone and the
// wall clock read from a file, from `startClock` local time of `timeZone` on at real speed. The
// probe moves its wall clock with MoveProbeClock, as NTP or a machine woken from sleep would.
ProbeRun RunProbeOnClockFile(const QString& name, const QString& startClock, int timeoutSeconds = 30,
                             const QString& timeZone = QStringLiteral("Europe/Moscow"));

// In a probe that RunProbeOnClockFile runs: moves the wall clock `seconds` ahead (back when
// negative) by rewriting the file; the clock shows it within a second. False when the file could
// not be rewritten.
bool MoveProbeClock(int seconds);

// Runs this executable as probe `name` in `environment` under faketime with every clock, the
// monotonic one included, running `speedUp` times as fast from the test's clock, so that Qt's
// timers of minutes fire within a second. Qt Test's own watchdog is moved out of the way. The
// stand-in service that a probe starts keeps real time.
ProbeRun RunSpedUpProbe(const QString& name, int speedUp,
                        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// For probes written as Qt Test functions: runs the function of `probes` named like the probe.
int ExecProbeTest(QObject* probes);

// Ends a probe with `exitCode` without running the exit handlers. At exit the fake clock library
// unmaps its clock while threads of the D-Bus library under the secret store may still read it,
// which crashed about one probe in thirty on a busy machine. The library's files it leaves in
// /dev/shm go with the test's own /dev/shm (run-isolated).
[[noreturn]] void EndProbe(int exitCode);

// In a probe whose clock moves on by a second at every reading (RunProbe with faketime's "i1", as
// "@2026-03-05 23:00:00 i1"): reads the clock until it shows 23:59:58, so that the next reading
// is the last second of the day and the one after it midnight; false when it went past.
bool WaitForTheLastSecondOfTheDay();

} // namespace TestSupport
