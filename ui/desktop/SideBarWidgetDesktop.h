#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The left column of the player shell: one signal per item of the side bar, the theme switch,
// the version, and the overlay that dims the column while the now-playing page shows its
// full-screen popup.
class SideBarWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit SideBarWidgetDesktop(QWidget* parent = nullptr);

    // Highlights PLAYER without reporting a click.
    void ActivatePlayerButton();
    // For a page that is none of the items': a click on any item, PLAYER too, then leads to it.
    void HighlightNoItem();
    void EnableBlackout(bool on);

signals:
    void PlayerButtonClicked();
    void MusicButtonClicked();
    void VideoButtonClicked();
    void PhotoButtonClicked();
    void LicenseButtonClicked();
    void ObjectsButtonClicked();
    void SettingsButtonClicked();
    void LogoutButtonClicked();
    void HideBlackout();

public slots:
    void SwitchThemeClicked(bool isDarkTheme);
    void SideBarItemClick(int item);
    void BlackoutClicked();

private:
    void ConnectSignals();
    void DisplayCurrentTheme();
    void DisplayVersion();
};

} // namespace UI::Desktop
