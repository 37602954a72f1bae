/*
 * Runs either the probes or both ordinary test objects under one QApplication.
 */
#include "PeriodClockTest.h"
#include "PeriodTest.h"
#include "support/SelfProbe.h"
#include "support/TestObjects.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A probe run returns from this branch, so it never reaches the ordinary tests.
    if (!TestSupport::ProbeName().isEmpty()) {
        PeriodClockProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    PeriodTest periodTest;
    PeriodClockTest clockTest;
    return RunTestObjects(argc, argv, {&periodTest, &clockTest});
}
