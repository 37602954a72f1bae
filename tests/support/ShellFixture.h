#pragma once

#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "support/AuthScreensFixture.h"
#include "support/PlayReports.h"
#include "support/SelfProbe.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <QString>

#include <string>

class QQuickItem;
class QStackedWidget;

namespace UI::Desktop {
class PlayerWidgetDesktop;
class ScheduleWidgetDesktop;
class SideBarWidgetDesktop;
class SignUpSuccessWidgetDesktop;
} // namespace UI::Desktop

namespace TestSupport {

// The support contacts of the stand-in's server as the account dialogs show them.
const std::string kSupportEmail = "help@player.test";
const std::string kSupportPhone = "+7 900 000 00 00";
const std::string kSupportLanding = "https://player.test";

// The stand-in's server with these contacts; with `contacts` false, with none.
Core::DataTypes::Auth::Server ServerWithContacts(const StandInService& service, bool contacts = true);

QStackedWidget* MainStack(const UI::Desktop::MainWindowDesktop& window);
// The page stack of a shell and its side bar.
QStackedWidget* PageStack(UI::Desktop::PlayerWidgetDesktop* shell);
UI::Desktop::SideBarWidgetDesktop* SideBarOf(UI::Desktop::PlayerWidgetDesktop* shell);
// The row of the side bar with this label ("Музыка", "Выход из аккаунта").
QQuickItem* SideBarRow(UI::Desktop::PlayerWidgetDesktop* shell, const QString& label);
// A click on that row, once the side bar has rendered.
void ClickSideBar(UI::Desktop::PlayerWidgetDesktop* shell, const QString& label);
// The side bar's highlighted row (an item of UI::SideBar), -1 when none is.
int SideBarCurrentItem(UI::Desktop::PlayerWidgetDesktop* shell);
// Until the now-playing page's configuration load has ended: its play button is enabled again.
bool WaitForNowPlayingLoad(UI::Desktop::PlayerWidgetDesktop* shell);
// Once the now-playing page has loaded its configuration, a click on its schedule button; the
// schedule page it opens, rendered, or null.
UI::Desktop::ScheduleWidgetDesktop* OpenScheduleFromNowPlaying(UI::Desktop::PlayerWidgetDesktop* shell);
// The visible text item of the screen that reads `text`, or null.
QQuickItem* TextShown(QWidget* screen, const QString& text);

} // namespace TestSupport

// AuthScreensFixture with the shell: a start with a saved sign-in, the sign-in through the
// screens, the sign-out through the side bar.
class ShellFixture : public AuthScreensFixture {
    Q_OBJECT

protected:
    // A start of the program with the sign-in saved for `object` (of the code StandInObject() has)
    // on `server`: a new window whose first screen is the shell. The requests of the start have
    // been answered and are gone from the stand-in's log and from the application log. Null when
    // that fails.
    UI::Desktop::PlayerWidgetDesktop* StartSignedIn(const Core::DataTypes::Auth::Server& server,
                                                    const Core::DataTypes::Auth::PlaybackObject& object
                                                    = TestSupport::StandInObject());
    // Signs in from the sign-in screen on top as a user does, with the keyboard, choosing the
    // first object; the new shell on top, or null. Its requests are gone from the logs as above.
    UI::Desktop::PlayerWidgetDesktop* SignIn();
    // Registers from the sign-in screen on top as a user does: a new phone number, `city` typed
    // and taken from the suggestions, the business type, the music styles skipped. The sign-up
    // success screen on top, with the registration's screens below it, or null.
    UI::Desktop::SignUpSuccessWidgetDesktop* Register(const QString& city);
    // Clicks "Выход из аккаунта" and confirms; true at a new sign-in screen that has loaded.
    bool SignOut(UI::Desktop::PlayerWidgetDesktop* shell);

    // The top screen as a `Screen`, or null.
    template <typename Screen>
    Screen* TopAs() const
    {
        return qobject_cast<Screen*>(Top());
    }

private:
    bool ForgetStartRequests();
};

// The main function of a shell test, as RunAuthScreensTest's; started as a probe, it runs the
// probe of that name among the functions of `Probes`.
template <typename Test, typename Probes>
int RunShellTest(int argc, char** argv)
{
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion("3.13");
    UI::UiKit::GetInstance();
    if (!TestSupport::ProbeName().isEmpty()) {
        Probes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    Test test;
    return QTest::qExec(&test, argc, argv);
}
