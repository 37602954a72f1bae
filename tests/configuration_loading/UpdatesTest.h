#pragma once

#include "support/PlayReportsFixture.h"

// The configuration updates of the user environment: asked for by a screen, and timed.
class UpdatesTest : public PlayReportsFixture {
    Q_OBJECT

private slots:
    void loadStoresWithoutAPlayer();
    void loadsRunOneAtATime();
    void timedCheckTellsTheObserversFirst_data();
    void timedCheckTellsTheObserversFirst();
    void newConfigurationReachesThePlayer_data();
    void newConfigurationReachesThePlayer();
    void incompleteReplyChangesNothing_data();
    void incompleteReplyChangesNothing();
    void failedTimedCheckIsOnlyLogged();
    void observersAreRegisteredOnce();
    void observerRemovedByAnEarlierOneIsNotCalled();
    void answersAfterTheEnvironmentIsGone();
    void sped_up_data();
    void sped_up();
};

// Probes under a sped-up clock, each in a process of its own.
class UpdateProbes : public PlayReportsFixture {
    Q_OBJECT

private slots:
    void accountErrorsStopTheTimedChecks();
    void refreshTakesTheNewInterval();
};
