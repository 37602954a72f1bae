#pragma once

#include "PageFixture.h"

// The page driven as a user would, against the real player and the stand-in, by the real clock.
class NowPlayingTest : public PageFixture {
    Q_OBJECT

private slots:
    void notStartedThenPlaying();
};
