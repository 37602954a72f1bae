#pragma once

#include "support/NowPlayingFixture.h"

// Runs the probes below, each under a clock that starts at a chosen moment of 5 March 2026, so
// that an advertising block or the start or the end of a period comes a few seconds into the test.
class ByTheClockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void probes_data();
    void probes();
};

class ByTheClockProbes : public NowPlayingFixture {
    Q_OBJECT

private slots:
    void crossfadeAndAdvertising();
    void unscheduledPeriodAfterScheduled();
    void noCurrentPeriodUntilTheNextStarts();
};
