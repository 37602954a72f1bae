#pragma once

namespace TestSupport {

// Starts this test executable again under faketime at `speedUp` ("+0 x100": a hundred times as
// fast), so that Qt's timers and the monotonic clock run that much faster; returns only in the
// process that already runs so. Qt Test's watchdog keeps its five minutes of wall time.
void RunUnderSpedUpClock(int argc, char** argv, const char* speedUp);

} // namespace TestSupport
