/*
 * Joins the side bar's QML document to the rest of the player. Clicks come in from QML as an item
 * number or a plain signal and go out again as the widget's own Qt signals, so listeners need to
 * know neither the document nor the numbers. The other way, the theme, the version and the
 * blackout are written into QML properties.
 */
#include "ui/desktop/SideBarWidgetDesktop.h"

#include "ui/ui_kit/SideBar.h"
#include "ui/ui_kit/UiKit.h"

#include <QCoreApplication>

namespace UI::Desktop {

SideBarWidgetDesktop::SideBarWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    // The document is loaded first, since the steps after it address its children by name.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/side_bar_widget.qml"));
    ConnectSignals();
    DisplayCurrentTheme();
    DisplayVersion();
}

void SideBarWidgetDesktop::ActivatePlayerButton()
{
    CallQmlFunction("activatePlayerButton");
}

void SideBarWidgetDesktop::HighlightNoItem()
{
    CallQmlFunction("highlightNoItem");
}

void SideBarWidgetDesktop::EnableBlackout(bool on)
{
    SetPropertyOfChild("blackout", "visible", on);
}

// The theme object stores the choice and tells every document at once.
void SideBarWidgetDesktop::SwitchThemeClicked(bool isDarkTheme)
{
    UI::UiKit::GetInstance()->SetDarkTheme(isDarkTheme);
}

// The number comes from QML and has to agree with the UI::SideBar constants; one that matches none
// of them is dropped without a signal.
void SideBarWidgetDesktop::SideBarItemClick(int item)
{
    switch (item) {
    case UI::SideBar::PLAYER:
        emit PlayerButtonClicked();
        break;
    case UI::SideBar::MUSIC:
        emit MusicButtonClicked();
        break;
    case UI::SideBar::VIDEO:
        emit VideoButtonClicked();
        break;
    case UI::SideBar::PHOTO:
        emit PhotoButtonClicked();
        break;
    case UI::SideBar::OBJECTS:
        emit ObjectsButtonClicked();
        break;
    case UI::SideBar::LICENSE:
        emit LicenseButtonClicked();
        break;
    case UI::SideBar::SETTINGS:
        emit SettingsButtonClicked();
        break;
    case UI::SideBar::LOGOUT:
        emit LogoutButtonClicked();
        break;
    default:
        break;
    }
}

void SideBarWidgetDesktop::BlackoutClicked()
{
    emit HideBlackout();
}

void SideBarWidgetDesktop::ConnectSignals()
{
    // These connections are matched as text at run time: a slot renamed or given another argument
    // type still compiles, but its clicks no longer arrive.
    ConnectQmlChild("sideBar", SIGNAL(themeChanged(bool)), this, SLOT(SwitchThemeClicked(bool)));
    ConnectQmlChild("sideBar", SIGNAL(itemClicked(int)), this, SLOT(SideBarItemClick(int)));
    ConnectQmlRoot(SIGNAL(blackoutClicked()), this, SLOT(BlackoutClicked()));
}

void SideBarWidgetDesktop::DisplayCurrentTheme()
{
    SetPropertyOfChild("sideBar", "isDarkTheme", UI::UiKit::GetInstance()->IsDarkTheme());
}

void SideBarWidgetDesktop::DisplayVersion()
{
    SetPropertyOfChild("appVersionText", "text", "Версия " + QCoreApplication::applicationVersion());
}

} // namespace UI::Desktop
