#pragma once

#include "support/NowPlayingFixture.h"

// The music half of the page against the real player and the stand-in, by the real clock: what
// it shows of the player, and what its controls do to the player and send to the service.
class MusicPanelTest : public NowPlayingFixture {
    Q_OBJECT

private slots:
    void playAndStop();
    void drawsOnlyWhatChanges();
    void unseenPageCatchesUp_data();
    void unseenPageCatchesUp();
    void controls_data();
    void controls();
    void likes_data();
    void likes();
    void lateLikeReply();
    void likeFailure();
    void lateFailureWaitsForItsPage();
    void dislikeExplainedOnce();
    void downloading();
    void scheduleNotSet();
    void notPlaying_data();
    void notPlaying();
    void lastPeriodFinished();
    void scheduleButton_data();
    void scheduleButton();
    void adsListButton();
};
