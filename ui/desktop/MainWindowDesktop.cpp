/*
 * Builds the main window around a stack of screens and picks the first screen from the saved
 * sign-in. The constructor sets the device type, makes the stack and starts the restore, whose
 * answer leads to the sign-in screen, a waiting screen or the player shell. Static operations
 * reach the stack through sInstance. Screens are taken off it in Release, which defers their
 * deletion.
 */
#include "ui/desktop/MainWindowDesktop.h"

#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/utilities/Logger.h"
#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"
#include "ui/desktop/DatabaseHeldWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStackedWidget>

namespace UI::Desktop {

MainWindowDesktop* MainWindowDesktop::sInstance = nullptr;

MainWindowDesktop::MainWindowDesktop(QWidget* parent) : QMainWindow(parent)
{
    // Set first, because the screens pushed below go through PushWidget, which does nothing while
    // this is null.
    sInstance = this;
    // Before any screen exists: the documents read the device's sizes once, when they bind.
    UI::UiKit::GetInstance()->SetDeviceType(UI::UiKit::Desktop);
    setWindowTitle("ЛИРАНО");
    SetupStackedWidget();
    ShowSignInOrPlayerScreen();
}

void MainWindowDesktop::PushWidget(QWidget* widget)
{
    if (!sInstance)
        return;
    // addWidget appends, so the newest screen has the highest index, which RemoveTopWidget relies
    // on. It does not switch to a widget added to a stack that already has one, hence the next
    // call.
    sInstance->stackedWidget->addWidget(widget);
    sInstance->stackedWidget->setCurrentWidget(widget);
}

void MainWindowDesktop::PopCurrentWidget()
{
    if (!sInstance || sInstance->stackedWidget->count() == 0)
        return;
    RemoveTopWidget();
}

void MainWindowDesktop::PopAllWidgetsAndShowIntro()
{
    if (!sInstance)
        return;
    while (sInstance->stackedWidget->count() > 0)
        RemoveTopWidget();
    PushWidget(new SignInWidgetDesktop());
}

void MainWindowDesktop::RemoveWidget(QWidget* widget)
{
    if (!sInstance || !widget || sInstance->stackedWidget->indexOf(widget) < 0)
        return;
    Release(widget);
}

void MainWindowDesktop::RemoveTopWidget()
{
    // Needs a stack that is not empty: with a count of 0 the index would be -1 and Release would
    // get a null widget. The callers check the count.
    QStackedWidget* stack = sInstance->stackedWidget;
    Release(stack->widget(stack->count() - 1));
}

// Released later, not now: the caller is often a handler of that very screen.
void MainWindowDesktop::Release(QWidget* widget)
{
    // removeWidget takes the screen off the stack at once, so loops on count() end, but leaves it
    // a child of the stack. Clearing the parent also hides it from the search in
    // FollowCredentialStore until it is deleted.
    sInstance->stackedWidget->removeWidget(widget);
    widget->setParent(nullptr);
    widget->deleteLater();
}

void MainWindowDesktop::StartedAgain(const QStringList& arguments)
{
    if (arguments.contains(QString::fromStdString(Core::Settings::AutoRunArgumentName()))) {
        Core::Utilities::Logger::Log("Плеер запущен ещё раз при входе в систему: он уже работает");
        return;
    }
    Core::Utilities::Logger::Log("Плеер запущен ещё раз: окно работающего плеера выведено вперёд");
    // Clears just the minimized bit, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindowDesktop::resizeEvent(QResizeEvent*)
{
    // Qt sends a resize event before a widget is first shown, so the background is in place when
    // the window appears.
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(UI::UiKit::GetInstance()->ScreenBackgroundColor()));
    setAutoFillBackground(true);
    setPalette(palette);
}

void MainWindowDesktop::closeEvent(QCloseEvent*)
{
    Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
        if (const auto player = environment->GetContentPlayer())
            player->Stop(true);
    });
    // Ends the program even while the full-screen window is open; by default Qt quits by itself
    // only once the last window has closed.
    QCoreApplication::quit();
}

void MainWindowDesktop::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
}

void MainWindowDesktop::SetupStackedWidget()
{
    stackedWidget = new QStackedWidget();
    setCentralWidget(stackedWidget);
}

void MainWindowDesktop::ShowSignInOrPlayerScreen()
{
    // The answer may come after the window has gone.
    const QPointer<MainWindowDesktop> window(this);
    Core::UserEnvironment::RestoreFromSavedData(
        [window](Core::UserEnvironment::SavedSignIn saved) {
            if (window)
                window->ShowFirstScreen(saved);
        },
        [window] {
            if (window)
                PushWidget(new DatabaseHeldWidgetDesktop());
        });
}

// Takes the place of a screen that waited for the database or the credential store.
void MainWindowDesktop::ShowFirstScreen(Core::UserEnvironment::SavedSignIn saved)
{
    using SavedSignIn = Core::UserEnvironment::SavedSignIn;
    while (stackedWidget->count() > 0)
        RemoveTopWidget();
    if (saved == SavedSignIn::None) {
        PushWidget(new SignInWidgetDesktop());
        return;
    }
    // Two outcomes share this case: with a playable stored configuration control falls through to
    // the shell, otherwise the waiting screen is pushed. The store is followed in both.
    if (saved == SavedSignIn::StoreUnreadable) {
        FollowCredentialStore();
        if (!StoredConfigurationPlays()) {
            PushWidget(new CredentialStoreLockedWidgetDesktop());
            return;
        }
    }
    PushWidget(new PlayerWidgetDesktop(false));
    CheckNeedMinimize();
}

bool MainWindowDesktop::StoredConfigurationPlays()
{
    bool plays = false;
    Core::UserEnvironment::GetSignedInEnvironment([&plays](std::shared_ptr<Core::UserEnvironment> environment) {
        plays = environment->GetContentPlayer() != nullptr;
    });
    return plays;
}

// The shell stays as it is once the store has given the secrets; the waiting screen gives way
// to it. A store without the sign-in ends at the sign-in screen, whatever is shown.
void MainWindowDesktop::FollowCredentialStore()
{
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        // The window is the context object, so the connection ends with it.
        connect(environment.get(), &Core::UserEnvironment::CredentialStoreOpened, this, [this](bool signInFound) {
            if (!signInFound) {
                PopAllWidgetsAndShowIntro();
                return;
            }
            // Finds the waiting screen only while it is on the stack. If the shell is there
            // instead, it plays on untouched.
            if (!stackedWidget->findChild<CredentialStoreLockedWidgetDesktop*>(QString(), Qt::FindDirectChildrenOnly))
                return;
            // Restored skips the StoreUnreadable branch, so no second connection is made.
            ShowFirstScreen(Core::UserEnvironment::SavedSignIn::Restored);
        });
    });
}

void MainWindowDesktop::CheckNeedMinimize()
{
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        if (environment->MainWindowShouldBeMinimized())
            setWindowState(Qt::WindowMinimized);
    });
}

} // namespace UI::Desktop
