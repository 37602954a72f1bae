#pragma once

#include "core/data_types/UserFacingSchedule.h"
#include "core/networking/ObjectExportedErrorListener.h"
#include "core/networking/UnauthorizedErrorListener.h"
#include "ui/ui_kit/SideBar.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace UI::Desktop {

class NowPlayingWidgetDesktop;
class SideBarWidgetDesktop;

// The screen of the signed-in state: the side bar on the left, the pages on the right. The
// now-playing page is page 0 for the shell's life; the pages of the side-bar items are made on
// their first click and kept until the playback object changes; a schedule page is made for
// every opening and released however it is left. The shell answers the account errors of the user environment with a dialog
// that ends at the sign-in screen, one dialog at a time. While the user environment waits for
// the credential store, a notice above the pages says so. Pages the shell drops are released, as
// the main window releases popped screens; whatever may call back later holds a QPointer.
class PlayerWidgetDesktop : public QWidget,
                            public Core::UnauthorizedErrorListener,
                            public Core::ObjectExportedErrorListener {
    Q_OBJECT

public:
    // `showLocalTimeWarning` is true right after signing in or registering, false when a saved
    // sign-in is restored at start.
    explicit PlayerWidgetDesktop(bool showLocalTimeWarning, QWidget* parent = nullptr);
    ~PlayerWidgetDesktop() override;

    void OnWrongTokenError() override;
    void OnAccountIsBlockedError() override;
    void OnObjectExportedError() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void PlayerButtonClicked();
    void MusicButtonClicked();
    void VideoButtonClicked();
    void PhotoButtonClicked();
    void LicenseButtonClicked();
    void ObjectsButtonClicked();
    void SettingsButtonClicked();
    void LogoutButtonClicked();
    void HideFullScreenPopup();
    void OpenScheduleWidget(std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules);
    void CloseScheduleWidget();

private:
    void SetupUI();
    void ConnectToSideBarSignals();
    void SetupUnauthErrorListener();
    void StartObservingObjectExportedError();
    void ShowCredentialStoreNotice();
    // The page of a side-bar item, made on first demand.
    template <typename Page>
    Page* ItemPage(UI::SideBar::Item item, const QString& name);
    void SetWidget(QWidget* page);
    void RemoveScheduleWidgetIfExist();
    void ClearStackedWidget();
    void ShowSignOutDialog();
    void PerformSignOut();
    static void PerformSignOutHard();
    QObject* GetThrobber() const;
    void ShowPreloader();
    void HidePreloader();
    void HandleObjectExportedError();
    void ShowObjectExportedMessage();
    void ShowAccountErrorDialog(QWidget* dialog);

    QHBoxLayout* layout = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    // The notice while there is one, then the page stack.
    QVBoxLayout* pagesLayout = nullptr;
    QPointer<QWidget> credentialStoreNotice;
    SideBarWidgetDesktop* sideBar = nullptr;
    const bool showLocalTimeWarning;
    NowPlayingWidgetDesktop* nowPlayingWidget = nullptr;
    const QString scheduleWidgetName = "ScheduleWidgetTablet";
    std::map<int, QWidget*> widgets;
    // The account-error dialog on the main stack, while there is one.
    QPointer<QWidget> accountErrorDialog;
};

} // namespace UI::Desktop
