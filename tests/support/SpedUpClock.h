#pragma once

#include <QString>
#include <QtGlobal>

// Clocks of a whole test executable, through libfaketime.
namespace TestSupport {

// How far the test's wall clock is ahead of real time, in seconds: run-isolated runs a test that
// could still run at midnight a minute past it. The clocks below start from the test's clock.
qint64 TestClockOffset();

// Starts this test executable again with libfaketime `speedUp` times as fast, so that Qt's timers
// and the monotonic clock run that much faster; returns only in the process that already runs so.
// Qt Test's watchdog keeps its five minutes of wall time.
void RunUnderSpedUpClock(char** argv, int speedUp);

// Starts this test executable again with libfaketime reading the offset of the system clock from
// a file, so that a test can set the clock forward or back while it runs; returns only in the
// process that already runs so. The monotonic clock stays real: Qt's timers keep real time.
void RunUnderMovableClock(char** argv);

// Under RunUnderMovableClock: sets the system clock `seconds` ahead of the test's clock (behind
// when negative); the next reading of the clock sees it.
void SetClockOffset(int seconds);

// Writes the offset of the system clock from real time, `seconds` ahead (behind when negative),
// into the file that libfaketime reads it from; whole or not at all, since libfaketime may read
// the file at any moment. False when it could not be written.
bool WriteClockOffset(const QString& fileName, qint64 seconds);

} // namespace TestSupport
