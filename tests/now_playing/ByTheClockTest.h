#pragma once

#include "PageFixture.h"

// Runs the probes below, each on a clock of its own that starts at 10:00 on 5 March 2026.
class ByTheClockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void probes_data();
    void probes();
};

// Each sets its clock once the page has loaded, so that an advertising block or the start or the
// end of a period comes a few seconds later, however long the start took.
class ByTheClockProbes : public PageFixture {
    Q_OBJECT

private:
    // The wall clock jumps to `time` of today.
    void SetClockTo(const QTime& time);

private slots:
    void crossfadeAndAdvertising();
    void unscheduledPeriodAfterScheduled();
    void noCurrentPeriodUntilTheNextStarts();
};
