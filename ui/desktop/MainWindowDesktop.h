#pragma once

#include "core/user_environment/UserEnvironment.h"

#include <QMainWindow>
#include <QStringList>

class QStackedWidget;

namespace UI::Desktop {

// The one window of the player. Its stack holds full-window screens, the top one visible; any
// screen pushes and pops through the static operations without a pointer to the window.
// A screen leaves the stack for good: it is released once control is back in the event loop,
// so that a handler that pops its own screen runs on until it returns. Callbacks that may run
// later hold a screen by QPointer.
class MainWindowDesktop : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindowDesktop(QWidget* parent = nullptr);

    // Each does nothing before the window exists.
    static void PushWidget(QWidget* widget);
    static void PopCurrentWidget();
    // Removes this screen wherever it stands, the screens above it staying; nothing when it is
    // not on the stack.
    static void RemoveWidget(QWidget* widget);
    // Removes every screen and shows a new sign-in screen.
    static void PopAllWidgetsAndShowIntro();

    // The program was started again in this folder. Started by hand, this window comes forward
    // (shown, restored and activated), as a running program does when it is started again; a
    // start at login finds the player running and leaves the window as it is.
    void StartedAgain(const QStringList& arguments);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetupStackedWidget();
    // The first screen comes once the saved sign-in has been read, without waiting for the
    // credential store on the GUI thread. While the store cannot give the secrets, the shell
    // plays the stored configuration; with nothing stored, a screen waits for the store. While
    // another program holds the database, a screen says that the player waits for it.
    void ShowSignInOrPlayerScreen();
    void ShowFirstScreen(Core::UserEnvironment::SavedSignIn saved);
    static bool StoredConfigurationPlays();
    void FollowCredentialStore();
    void CheckNeedMinimize();
    static void RemoveTopWidget();
    static void Release(QWidget* widget);

    QStackedWidget* stackedWidget = nullptr;

    static MainWindowDesktop* sInstance;
};

} // namespace UI::Desktop
