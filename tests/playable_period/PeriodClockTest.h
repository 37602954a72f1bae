#pragma once

#include <QObject>

// Runs each probe of PeriodClockProbes in a process of its own with the clock set by faketime.
class PeriodClockTest : public QObject {
    Q_OBJECT

private slots:
    void currentPeriod_data();
    void currentPeriod();
    void chainByTheClock_data();
    void chainByTheClock();
    void timersFireNotBeforeTheirTime();
    void readingsAcrossMidnight_data();
    void readingsAcrossMidnight();
};

// The cases themselves, each run as a probe under its clock (see PeriodClockTest.cpp).
class PeriodClockProbes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void isCurrent();
    void middleOfTheSecondPeriod();
    void overlappingPeriods();
    void noCurrentPeriod();
    void handOverAtTheBoundary();
    void periodEndsNotBeforeItsTime();
    void periodEndingAtMidnight();
    void sameDayGapFilledAtOnce();
    void nextDayStartingAtMidnight();
    void nextDayPeriodStartsAtItsTime();
    void stopWhileWaitingForTheNextDay();
    void waitForTheFirstStart();
    void handOverSkipsEndedPeriods();
    void overnightPeriodEndsAtMidnight();
    void currentAcrossMidnight();
    void finishTimerArmedAcrossMidnight();
};
