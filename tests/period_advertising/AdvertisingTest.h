#pragma once

#include <QObject>

// The advertising of a period: its scheduler and waiting blocks by hand, then every case by
// the clock, each in a probe of its own (AdvertisingProbes) under faketime.
class AdvertisingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void schedulerTimerReportsByKind_data();
    void schedulerTimerReportsByKind();
    void cancelledTimersStaySilent();
    void waitingBlocksComeOutAsOne();
    void dontPlayNextAudioTrack_data();
    void dontPlayNextAudioTrack();
    void byTheClock_data();
    void byTheClock();
    void adTimerNotBeforeItsTime();
    void clockCorrectedAhead();
};

// Real advertising blocks playing tone files through libVLC over fake content blocks.
class AdvertisingProbes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void schedulerArmsFutureBlocksOnly();
    void interruptingBlockOverMusic();
    void blocksAtThePeriodStart();
    void twoBlocksDueTogether();
    void politeBlockWaitsForTheTrack();
    void politeBlockWithNothingPlaying();
    void interruptingBlockWhilePoliteOneWaits();
    void audioAdOverVideo();
    void videoAdOverVideo();
    void videoAdAtThePeriodStart();
    void waitingBlockPlaysInTheNextPeriod();
    void blockWithoutFilesIsSkipped();
    void startBlockWithoutFilesLeavesTheContent();
    void adBlockNotBeforeItsTime();
    void clockCorrectedAhead();
};
