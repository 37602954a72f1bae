#include "ui/desktop/MainWindowDesktop.h"

#include "core/content_playing/Player.h"
#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QCoreApplication>
#include <QStackedWidget>

namespace UI::Desktop {

MainWindowDesktop* MainWindowDesktop::sInstance = nullptr;

MainWindowDesktop::MainWindowDesktop(QWidget* parent) : QMainWindow(parent)
{
    sInstance = this;
    // Before any screen exists: the documents read the device's sizes once, when they bind.
    UI::UiKit::GetInstance()->SetDeviceType(UI::UiKit::Desktop);
    setWindowTitle("ЛИРАНО");
    SetupStackedWidget();
    ShowSignInOrPlayerScreen();
    CheckNeedMinimize();
}

void MainWindowDesktop::PushWidget(QWidget* widget)
{
    if (!sInstance)
        return;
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
    QStackedWidget* stack = sInstance->stackedWidget;
    Release(stack->widget(stack->count() - 1));
}

// Released later, not now: the caller is often a handler of that very screen.
void MainWindowDesktop::Release(QWidget* widget)
{
    sInstance->stackedWidget->removeWidget(widget);
    widget->setParent(nullptr);
    widget->deleteLater();
}

void MainWindowDesktop::resizeEvent(QResizeEvent*)
{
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
    QWidget* first = nullptr;
    if (Core::UserEnvironment::UserIsSignedIn())
        first = new PlayerWidgetDesktop(false);
    else
        first = new SignInWidgetDesktop();
    PushWidget(first);
}

void MainWindowDesktop::CheckNeedMinimize()
{
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        if (environment->MainWindowShouldBeMinimized())
            setWindowState(Qt::WindowMinimized);
    });
}

} // namespace UI::Desktop
