#pragma once

#include "PageFixture.h"

// Runs the probes below, each under a clock that starts at a chosen moment of 5 March 2026, so
// that an advertising block starts a few seconds into the test.
class TrackChangesTest : public QObject {
    Q_OBJECT

private slots:
    void probes_data();
    void probes();
};

class TrackChangesProbes : public PageFixture {
    Q_OBJECT

private slots:
    void crossfadeAndAdvertising();
};
