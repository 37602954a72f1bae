/*
 * Declares test slots that Qt Test finds through the meta-object and runs in declaration order,
 * calling init before each test and each data row.
 */
#pragma once

#include <QObject>

// A period over fake blocks, driven by hand: no clock involved.
class PeriodTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startAsCurrent();
    // The _data suffix ties this row table to its test, so rename both together.
    void videoMutedUnderMusic_data();
    void videoMutedUnderMusic();
    void blocksWaitForTheirFiles();
    void handOver_data();
    void handOver();
    void trackStartsReachTheListener();
    void userCommands_data();
    void userCommands();
    void blockStoppedAfterItsTrack_data();
    void blockStoppedAfterItsTrack();
    void stopFindsTheStartedPeriod();
    void surfacesReachTheWholeSequence();
    void tracksOfThePeriod();
    void listenerDropsTheChain_data();
    void listenerDropsTheChain();
};
