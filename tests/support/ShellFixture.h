#pragma once

#include "core/data_types/Server.h"
#include "support/AccountsFixture.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <QApplication>
#include <QList>
#include <QString>

#include <memory>
#include <string>

class QQuickItem;
class QStackedWidget;

namespace UI::Desktop {
class PlayerWidgetDesktop;
class SideBarWidgetDesktop;
} // namespace UI::Desktop

// The support contacts of the stand-in's server as the account dialogs show them.
namespace TestSupport {

const std::string kSupportEmail = "help@player.test";
const std::string kSupportPhone = "+7 900 000 00 00";
const std::string kSupportLanding = "https://player.test";

// The stand-in's server with these contacts; with `contacts` false, with none.
Core::DataTypes::Auth::Server ServerWithContacts(const StandInService& service, bool contacts = true);

// The live widgets of a screen class, shown or not.
template <typename Screen>
int LiveScreens()
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<Screen*>(widget) != nullptr;
    return count;
}

// Lets the screens and pages released by the stacks go.
void ReleasePoppedScreens();

QStackedWidget* MainStack(const UI::Desktop::MainWindowDesktop& window);
// The page stack of a shell and its side bar.
QStackedWidget* PageStack(UI::Desktop::PlayerWidgetDesktop* shell);
UI::Desktop::SideBarWidgetDesktop* SideBarOf(UI::Desktop::PlayerWidgetDesktop* shell);
// The row of the side bar with this label ("Музыка", "Выход из аккаунта").
QQuickItem* SideBarRow(UI::Desktop::PlayerWidgetDesktop* shell, const QString& label);
// A click on that row, once the side bar has rendered.
void ClickSideBar(UI::Desktop::PlayerWidgetDesktop* shell, const QString& label);

} // namespace TestSupport

// AccountsFixture with the program's main window, as main() makes it, and the QML warning check.
// Every test function starts at one sign-in screen in the dark theme and ends with the screens
// the stacks released gone.
class ShellFixture : public AccountsFixture {
    Q_OBJECT

protected:
    // A start of the program with the sign-in saved for StandInObject() on `server`: a new window
    // whose first screen is the shell. The requests of the start have been answered and are gone
    // from the stand-in's log and from the application log. Null when that fails.
    UI::Desktop::PlayerWidgetDesktop* StartSignedIn(const Core::DataTypes::Auth::Server& server);
    // What the choose-object screen does: a sign-in of StandInObject() and a new shell on top,
    // with its local-time warning. Null when that fails.
    UI::Desktop::PlayerWidgetDesktop* SignIn();
    // Clicks "Выход из аккаунта" and confirms; true at a new sign-in screen.
    bool SignOut(UI::Desktop::PlayerWidgetDesktop* shell);

    QStackedWidget* Stack() const;
    QWidget* Top() const;
    // The top screen as a `Screen`, or null.
    template <typename Screen>
    Screen* TopAs() const
    {
        return qobject_cast<Screen*>(Top());
    }

    std::unique_ptr<UI::Desktop::MainWindowDesktop> window;

protected slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    void MakeWindow();
    void ForgetStartRequests();
};
