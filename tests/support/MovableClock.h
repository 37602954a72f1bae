#pragma once

namespace TestSupport {

// Starts this test executable again with libfaketime reading the offset of the system clock from
// a file, so that a test can set the clock forward or back while it runs; returns only in the
// process that already runs so. The monotonic clock stays real: Qt's timers keep real time.
void RunUnderMovableClock(char** argv);

// Sets the system clock of this process `seconds` ahead of real time (behind when negative);
// the next reading of the clock sees it.
void SetClockOffset(int seconds);

} // namespace TestSupport
