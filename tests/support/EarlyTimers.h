#pragma once

#include "support/SelfProbe.h"

#include <QString>

// Qt's default timer type turns an interval of 20 s or more into whole seconds of the monotonic
// clock and may then fire up to half a second early. A probe that arms a timer just after a whole
// second of the wall clock, in a process whose monotonic clock stands 150 to 450 ms further into
// its second, sees such a timer fire before its time on the wall clock; a precise timer fires
// after it. The two clocks stand differently in every process that faketime starts.
namespace TestSupport {

// In the probe: whether this process's clocks stand so. When not, the probe skips (QSKIP).
bool ClocksShowEarlyTimers();

// In the probe: returns just after the wall clock has begun a new second.
void WaitForTheNextWallSecond();

// Runs the probe from `startClock` with the real monotonic clock (RunProbeFrom) again until a
// run does not skip.
ProbeRun RunProbeWhereClocksShowEarlyTimers(const QString& name, const QString& startClock);

// The run neither failed nor skipped.
bool ProbePassed(const ProbeRun& run);

} // namespace TestSupport
