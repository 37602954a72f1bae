/*
 * Runs the clock-driven probe slots when a probe name is set, and the ordinary test slots
 * otherwise.
 */
#include "AdvertisingTest.h"
#include "support/SelfProbe.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!TestSupport::ProbeName().isEmpty()) {
        AdvertisingProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    AdvertisingTest test;
    return QTest::qExec(&test, argc, argv);
}
