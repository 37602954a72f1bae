#include "support/ShellFixture.h"

#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"

#include <QQuickItem>
#include <QStackedWidget>
#include <QtTest>

using UI::Desktop::MainWindowDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using UI::Desktop::SideBarWidgetDesktop;

namespace TestSupport {

namespace {

QQuickItem* RowLabelled(QQuickItem* item, const QString& label)
{
    if (QString(item->metaObject()->className()).startsWith("SideBarItem_QMLTYPE_")
        && item->property("label").toString() == label)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = RowLabelled(child, label))
            return found;
    }
    return nullptr;
}

} // namespace

Core::DataTypes::Auth::Server ServerWithContacts(const StandInService& service, bool contacts)
{
    Core::DataTypes::Auth::Server server = StandInServer(service);
    if (contacts) {
        server.email = kSupportEmail;
        server.phone = kSupportPhone;
        server.landing_url = kSupportLanding;
    }
    return server;
}

void ReleasePoppedScreens()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStackedWidget* MainStack(const MainWindowDesktop& window)
{
    return qobject_cast<QStackedWidget*>(window.centralWidget());
}

QStackedWidget* PageStack(PlayerWidgetDesktop* shell)
{
    return shell->findChild<QStackedWidget*>();
}

SideBarWidgetDesktop* SideBarOf(PlayerWidgetDesktop* shell)
{
    return shell->findChild<SideBarWidgetDesktop*>();
}

QQuickItem* SideBarRow(PlayerWidgetDesktop* shell, const QString& label)
{
    QQuickItem* sideBar = FindItem(SideBarOf(shell), "sideBar");
    return sideBar ? RowLabelled(sideBar, label) : nullptr;
}

void ClickSideBar(PlayerWidgetDesktop* shell, const QString& label)
{
    QVERIFY(WaitForRendering(shell));
    QQuickItem* row = SideBarRow(shell, label);
    QVERIFY2(row, qPrintable("no side-bar row " + label));
    Click(row);
}

} // namespace TestSupport

using namespace TestSupport;

void ShellFixture::initTestCase()
{
    AccountsFixture::initTestCase();
    FailOnQmlWarnings();
    MakeWindow();
}

void ShellFixture::init()
{
    AccountsFixture::init();
    UseTheme(true);
}

void ShellFixture::cleanup()
{
    UseTheme(true);
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    ReleasePoppedScreens();
}

void ShellFixture::MakeWindow()
{
    window = std::make_unique<MainWindowDesktop>();
    window->setMinimumSize(1024, 708);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// The player version and the stored reports go out at every sign-in.
void ShellFixture::ForgetStartRequests()
{
    QTest::qWaitFor([] { return LogEntries().size() >= 2; });
    service->ClearRequests();
    ClearLog();
}

PlayerWidgetDesktop* ShellFixture::StartSignedIn(const Core::DataTypes::Auth::Server& server)
{
    window.reset();
    if (!Core::DataBase::DbManager::GetInstance()->SaveAuthData(StandInObject(), server, kLogin, kPassword,
                                                                kStandInToken))
        return nullptr;
    MakeWindow();
    ForgetStartRequests();
    return TopAs<PlayerWidgetDesktop>();
}

PlayerWidgetDesktop* ShellFixture::SignIn()
{
    bool signedIn = false;
    Core::UserEnvironment::CreateAndStoreEnvironment(
        StandInServer(*service), StandInObject(), kLogin, kPassword,
        [&](std::shared_ptr<Core::UserEnvironment>) {
            signedIn = true;
            MainWindowDesktop::PushWidget(new PlayerWidgetDesktop(true));
        },
        [&](std::shared_ptr<Core::DataTypes::Error> error) { qWarning("sign-in failed: %s", error->message.c_str()); });
    if (!QTest::qWaitFor([&] { return signedIn; }))
        return nullptr;
    ForgetStartRequests();
    return TopAs<PlayerWidgetDesktop>();
}

bool ShellFixture::SignOut(PlayerWidgetDesktop* shell)
{
    ClickSideBar(shell, "Выход из аккаунта");
    auto* dialog = TopAs<UI::Desktop::SkippableDialogWidgetDesktop>();
    if (!dialog || !WaitForRendering(dialog))
        return false;
    Click(FindItem(dialog, "okButton"));
    return QTest::qWaitFor([this] { return TopAs<UI::Desktop::SignInWidgetDesktop>() != nullptr; });
}

QStackedWidget* ShellFixture::Stack() const
{
    return MainStack(*window);
}

QWidget* ShellFixture::Top() const
{
    return Stack()->currentWidget();
}
