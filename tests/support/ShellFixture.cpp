/*
 * Takes the desktop program through its screens as a user would: sign-in, registration, the
 * shell's pages and sign-out. The free functions find widgets and QML items and wait for them; the
 * fixture's methods chain these, waiting for one screen before acting on the next. Most failures
 * come back as null or false for the test to check, while ClickSideBar() records a test failure
 * itself. Ways into the shell or to the end of registration finish with ForgetStartRequests(), so
 * a test begins with empty logs.
 */
#include "support/ShellFixture.h"

#include "core/database/DbManager.h"
#include "support/Accounts.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ChooseObjectWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"

#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStackedWidget>
#include <QtTest>

#include <algorithm>
#include <functional>

using UI::Desktop::MainWindowDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using UI::Desktop::SideBarWidgetDesktop;

namespace TestSupport {

namespace {

// The first item below `from` (itself included) for which `match` holds, in the visual tree.
QQuickItem* ItemWhere(QQuickItem* from, const std::function<bool(QQuickItem*)>& match)
{
    // A null start is allowed, so the result of a failed lookup can be passed straight in. The
    // search goes depth first and visits hidden items too; a caller that wants visible ones must
    // test that in `match`.
    if (!from || match(from))
        return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = ItemWhere(child, match))
            return found;
    }
    return nullptr;
}

} // namespace

Core::DataTypes::Auth::Server ServerWithContacts(const StandInService& service, bool contacts)
{
    Core::DataTypes::Auth::Server server = StandInServer(service);
    // Without contacts the three fields keep what StandInServer() gave them.
    if (contacts) {
        server.email = kSupportEmail;
        server.phone = kSupportPhone;
        server.landing_url = kSupportLanding;
    }
    return server;
}

QStackedWidget* MainStack(const MainWindowDesktop& window)
{
    return qobject_cast<QStackedWidget*>(window.centralWidget());
}

QStackedWidget* PageStack(PlayerWidgetDesktop* shell)
{
    // Found by type alone, anywhere below the shell, so a second stacked widget inside the shell
    // could make this answer ambiguous.
    return shell->findChild<QStackedWidget*>();
}

SideBarWidgetDesktop* SideBarOf(PlayerWidgetDesktop* shell)
{
    return shell->findChild<SideBarWidgetDesktop*>();
}

QQuickItem* SideBarRow(PlayerWidgetDesktop* shell, const QString& label)
{
    // The QML engine ends such class names with a number of its own, as in
    // "SideBarItem_QMLTYPE_12", so only the beginning can be compared.
    return ItemWhere(FindItem(SideBarOf(shell), "sideBar"), [&label](QQuickItem* item) {
        return QString(item->metaObject()->className()).startsWith("SideBarItem_QMLTYPE_")
            && item->property("label").toString() == label;
    });
}

int SideBarCurrentItem(PlayerWidgetDesktop* shell)
{
    return SideBarOf(shell)->GetPropertyOfChild("sideBar", "currentItem").toInt();
}

void ClickSideBar(PlayerWidgetDesktop* shell, const QString& label)
{
    // A failed QVERIFY leaves only this function. The caller runs on and has to notice by itself
    // that the page did not change.
    QVERIFY(WaitForRendering(shell));
    QQuickItem* row = SideBarRow(shell, label);
    QVERIFY2(row, qPrintable("no side-bar row " + label));
    Click(row);
}

bool WaitForNowPlayingLoad(PlayerWidgetDesktop* shell)
{
    // The now-playing page is expected at index 0 of the stack.
    QWidget* nowPlaying = PageStack(shell)->widget(0);
    return QTest::qWaitFor([nowPlaying] {
        // Looked up anew at each poll, since the button may not exist when the wait begins.
        QQuickItem* play = FindItem(nowPlaying, "playButton");
        return play && play->isEnabled();
    });
}

UI::Desktop::ScheduleWidgetDesktop* OpenScheduleFromNowPlaying(PlayerWidgetDesktop* shell)
{
    QWidget* nowPlaying = PageStack(shell)->widget(0);
    if (!WaitForNowPlayingLoad(shell))
        return nullptr;
    // The load is awaited first, whichever page is in front; the page is then brought forward
    // because the click needs it rendered.
    PageStack(shell)->setCurrentIndex(0);
    if (!WaitForRendering(nowPlaying))
        return nullptr;
    Click(FindItem(nowPlaying, "scheduleButton"));
    UI::Desktop::ScheduleWidgetDesktop* page = nullptr;
    if (!QTest::qWaitFor([&] {
            // The assignment is intended: the wait ends on the first non-null cast, and `page`
            // keeps it for the code below.
            return (page = qobject_cast<UI::Desktop::ScheduleWidgetDesktop*>(PageStack(shell)->currentWidget()));
        }))
        return nullptr;
    return WaitForRendering(page) ? page : nullptr;
}

QQuickItem* TextShown(QWidget* screen, const QString& text)
{
    QQuickWidget* view = QuickWidgetOf(screen);
    return ItemWhere(view ? view->quickWindow()->contentItem() : nullptr, [&text](QQuickItem* item) {
        // inherits() also accepts QML types built on Text, and isVisible() is false when a parent
        // item is hidden. The text must match exactly.
        return item->inherits("QQuickText") && item->isVisible() && item->property("text").toString() == text;
    });
}

} // namespace TestSupport

using namespace TestSupport;

// The player version and the stored reports go out at every sign-in. The stored reports are
// logged at once, the version once answered; the now-playing page logs its own load meanwhile.
// False when the version was never answered: its request could come after the clearing.
bool ShellFixture::ForgetStartRequests()
{
    // Success and error both end the wait, since either means that the request has been answered.
    if (!QTest::qWaitFor([] {
            const QStringList entries = LogEntries();
            return std::any_of(entries.begin(), entries.end(), [](const QString& entry) {
                return entry.startsWith("Версия плеера успешно отправлена") || entry.startsWith("Ошибка отправки версии плеера");
            });
        }))
        return false;
    service->ClearRequests();
    // This also removes the version entry itself. Left in the log, it would end the wait of the
    // next start in the same test at once, before that start's request was answered.
    ClearLog();
    return true;
}

PlayerWidgetDesktop* ShellFixture::StartSignedIn(const Core::DataTypes::Auth::Server& server,
                                                 const Core::DataTypes::Auth::PlaybackObject& object)
{
    // The previous window is destroyed before the sign-in is stored, and the new one is made after
    // it, so that it starts with the saved data.
    window.reset();
    if (!Core::DataBase::DbManager::GetInstance()->SaveAuthData(object, server, kLogin, kPassword,
                                                                kStandInToken))
        return nullptr;
    MakeWindow();
    return ForgetStartRequests() ? TopAs<PlayerWidgetDesktop>() : nullptr;
}

PlayerWidgetDesktop* ShellFixture::SignIn()
{
    auto* signIn = TopAs<UI::Desktop::SignInWidgetDesktop>();
    if (!signIn || !WaitForPreloader() || !WaitForRendering(signIn))
        return nullptr;
    TypeInto("loginTextInput", QString::fromStdString(kLogin));
    TypeInto("passwordTextInput", QString::fromStdString(kPassword));
    // Return goes to whichever widget has the focus, not to a named field, so nothing may move the
    // focus between the typing and this line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The screen's arrival is not enough: the second wait holds until an item named "checkMark"
    // exists, and only then does Return confirm the choice.
    if (!QTest::qWaitFor([this] { return TopAs<UI::Desktop::ChooseObjectWidgetDesktop>() != nullptr; })
        || !QTest::qWaitFor([this] { return !FindItems(Top(), "checkMark").isEmpty(); }))
        return nullptr;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (!QTest::qWaitFor([this] { return TopAs<PlayerWidgetDesktop>() != nullptr; }) || !ForgetStartRequests())
        return nullptr;
    // Asked again instead of kept from the wait, because ForgetStartRequests() runs the event loop
    // and the top screen may change meanwhile.
    return TopAs<PlayerWidgetDesktop>();
}

UI::Desktop::SignUpSuccessWidgetDesktop* ShellFixture::Register(const QString& city)
{
    using namespace UI::Desktop;
    // Logs the stage and gives a null of the right type, so each failed step can leave in one
    // line. The text names the last stage reached: "at the phone and city" means that the
    // confirmation screen did not follow.
    const auto stopped = [](const char* step) -> SignUpSuccessWidgetDesktop* {
        qWarning("the registration stopped %s", step);
        return nullptr;
    };
    // The argument is a null pointer that is never followed; only its type matters, as the target
    // of the cast. The screen must be both on top and rendered before the next click.
    const auto arrived = [this](auto* screen) {
        return QTest::qWaitFor([this, screen] { return qobject_cast<decltype(screen)>(Top()) != nullptr; })
            && WaitForRendering(Top());
    };
    auto* signIn = TopAs<SignInWidgetDesktop>();
    if (!signIn || !WaitForPreloader())
        return stopped("before the sign-in screen had loaded");
    Click(FindItem(signIn, "signUpButton"));
    if (!arrived(static_cast<EnterRegistrationDataWidgetDesktop*>(nullptr)))
        return stopped("at the sign-in screen");
    TypeInto("phoneInput", "9001234567");
    TypeInto("cityTextInput", city);
    QQuickItem* suggestion = nullptr;
    if (!QTest::qWaitFor([&] {
            // The search starts at the list, not at the whole screen as in TextShown(), so the
            // city's name elsewhere on the screen is not taken for a suggestion.
            suggestion = ItemWhere(FindItem(Top(), "citiesListView"), [&city](QQuickItem* item) {
                return item->inherits("QQuickText") && item->isVisible() && item->property("text").toString() == city;
            });
            return suggestion != nullptr;
        }))
        return stopped("without the city among the suggestions");
    Click(suggestion);
    // The list has to be closed before the next click, which could otherwise land on it instead of
    // the button.
    if (!QTest::qWaitFor([this] { return !FindItem(Top(), "citiesRectangle")->isVisible(); }))
        return stopped("with the suggestions open");
    Click(FindItem(Top(), "proceedButton"));
    if (!arrived(static_cast<ConfirmPhoneNumberWidgetDesktop*>(nullptr)))
        return stopped("at the phone and city");
    // No button is pressed here: entering the whole code is what leads to the next screen.
    TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
    // The business types may appear after the screen does, so their text is awaited and the screen
    // rendered once more before the click.
    if (!arrived(static_cast<ChooseBusinessTypeWidgetDesktop*>(nullptr))
        || !QTest::qWaitFor([this] { return TextShown(Top(), "Кафе и рестораны") != nullptr; })
        || !WaitForRendering(Top()))
        return stopped("at the confirmation code");
    Click(TextShown(Top(), "Кафе и рестораны"));
    Click(FindItem(Top(), "proceedButton"));
    // The styles load behind a preloader, which takes the click; the buttons move down once the
    // styles are laid out, at the next frame.
    if (!arrived(static_cast<ChooseMusicStyleWidgetDesktop*>(nullptr))
        || !QTest::qWaitFor([this] { return TextShown(Top(), "Джаз") != nullptr; })
        || !QTest::qWaitFor([this] { return !FindItem(Top(), "fullScreenThrobber")->isVisible(); })
        || !WaitForRendering(Top()))
        return stopped("at the business type");
    Click(FindItem(Top(), "skipButton"));
    if (!arrived(static_cast<SignUpSuccessWidgetDesktop*>(nullptr)))
        return stopped("at the music styles");
    // Registration sends the start requests as well, so they are cleared here as after a sign-in.
    if (!ForgetStartRequests())
        return stopped("before the player version was answered");
    return TopAs<SignUpSuccessWidgetDesktop>();
}

bool ShellFixture::SignOut(PlayerWidgetDesktop* shell)
{
    ClickSideBar(shell, "Выход из аккаунта");
    // Taken without a wait, so the dialog has to be on top as soon as the click returns. If the
    // side-bar row was not found, there is no dialog and the result is false.
    auto* dialog = TopAs<UI::Desktop::SkippableDialogWidgetDesktop>();
    if (!dialog || !WaitForRendering(dialog))
        return false;
    Click(FindItem(dialog, "okButton"));
    return QTest::qWaitFor([this] { return TopAs<UI::Desktop::SignInWidgetDesktop>() != nullptr; })
        && WaitForPreloader();
}
