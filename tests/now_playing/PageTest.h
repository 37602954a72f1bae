#pragma once

#include "support/NowPlayingFixture.h"

// The page's own work against the real player and the stand-in, by the real clock: the
// configuration loads with automatic play, a failed update by the button, the content tabs with their popups and the
// full-screen window, the local-time banner, and callbacks that come back to a page that is gone.
// The failed loads and their retry screens are tested with those screens.
class PageTest : public NowPlayingFixture {
    Q_OBJECT

private slots:
    void autoPlay_data();
    void autoPlay();
    void updateButton_data();
    void updateButton();
    void failedLoadPlaysTheStored_data();
    void failedLoadPlaysTheStored();
    void slowLoadPlaysTheStored_data();
    void slowLoadPlaysTheStored();
    void failedUpdateSaysSo_data();
    void failedUpdateSaysSo();
    void tabs_data();
    void tabs();
    void waitingPopupCancelled();
    void autoShow();
    void localTimeBanner_data();
    void localTimeBanner();
    void pageGone_data();
    void pageGone();

private:
    // Signs in from the saved data and stores the served configuration, as a start before the
    // program's window does; the user environment stays current.
    std::shared_ptr<Core::UserEnvironment> LoadBeforeTheProgram();
    // Version 2 of MusicConfiguration(), whose playlist holds music 3 alone.
    TestSupport::ServedConfiguration NewerConfiguration() const;
};
