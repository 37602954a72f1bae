/*
 * Runs the signed-in screen: a side-bar click arrives as a signal, ItemPage finds or builds the
 * page, and SetWidget brings it to the front of the stack. Several methods take index 0 for the
 * now-playing page, so that page has to be added first and stay in place. The stack and the
 * `widgets` map refer to the same side-bar pages and must be emptied together. Account errors come
 * in through the listener methods and share one guard, `accountErrorDialog`, before a dialog is
 * pushed on the main window.
 */
#include "ui/desktop/PlayerWidgetDesktop.h"

#include "core/content_playing/Player.h"
#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/CredentialStoreNoticeWidgetDesktop.h"
#include "ui/desktop/LicenseWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/MusicPlaylistsWidgetDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/desktop/ObjectsWidgetDesktop.h"
#include "ui/desktop/PhotoPlaylistsWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/desktop/SettingsWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"
#include "ui/desktop/UnauthErrorWidgetDesktop.h"
#include "ui/desktop/VideoPlaylistsWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QHBoxLayout>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <string>

namespace UI::Desktop {

using Core::UserEnvironment;

namespace {

// Takes a page off the stack for good.
void ReleasePage(QStackedWidget* stack, QWidget* page)
{
    stack->removeWidget(page);
    // removeWidget leaves the stack as the page's parent, so the page is detached by hand.
    // Deletion is deferred because a release may be started by a signal or handler of the page
    // itself.
    page->setParent(nullptr);
    page->deleteLater();
}

} // namespace

PlayerWidgetDesktop::PlayerWidgetDesktop(bool showLocalTimeWarning, QWidget* parent)
    : QWidget(parent), showLocalTimeWarning(showLocalTimeWarning)
{
    // Covers each integer from MUSIC to SETTINGS. An item outside that range would still read as
    // null, since operator[] of the map creates a null pointer for a new key.
    for (int item = UI::SideBar::MUSIC; item <= UI::SideBar::SETTINGS; ++item)
        widgets[item] = nullptr;
    // Has to run first: the later steps use the side bar and the pages layout that it creates.
    SetupUI();
    ConnectToSideBarSignals();
    SetupUnauthErrorListener();
    StartObservingObjectExportedError();
    ShowCredentialStoreNotice();
}

// The user environment outlives its screens; a newer shell's registration stays.
PlayerWidgetDesktop::~PlayerWidgetDesktop()
{
    // Registration handed out a raw `this` in two listener roles, hence the two arguments. Left
    // registered, the environment would call into a destroyed shell.
    UserEnvironment::RemoveErrorListeners(this, this);
}

void PlayerWidgetDesktop::SetupUI()
{
    layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stackedWidget = new QStackedWidget();
    sideBar = new SideBarWidgetDesktop();
    pagesLayout = new QVBoxLayout();
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->setSpacing(0);
    pagesLayout->addWidget(stackedWidget);
    layout->addWidget(sideBar);
    layout->addLayout(pagesLayout);

    // The first widget added to the stack gets index 0, which PlayerButtonClicked,
    // ObjectsButtonClicked and ClearStackedWidget rely on.
    nowPlayingWidget = new NowPlayingWidgetDesktop(showLocalTimeWarning);
    stackedWidget->addWidget(nowPlayingWidget);
    stackedWidget->setCurrentWidget(nowPlayingWidget);
    // Both widgets belong to the shell and are destroyed one after the other, so the handler
    // checks that the side bar still exists.
    nowPlayingWidget->SetBlackoutHandler([sideBar = QPointer<SideBarWidgetDesktop>(sideBar)](bool on) {
        if (sideBar)
            sideBar->EnableBlackout(on);
    });
    connect(nowPlayingWidget, &NowPlayingWidgetDesktop::OpenScheduleWidget, this,
            &PlayerWidgetDesktop::OpenScheduleWidget);
    // Only here do the side bar and the stack get the shell as parent: setLayout reparents the
    // widgets of the layout and of the layouts nested in it. From then on they are deleted with
    // the shell.
    setLayout(layout);
}

void PlayerWidgetDesktop::ConnectToSideBarSignals()
{
    connect(sideBar, &SideBarWidgetDesktop::PlayerButtonClicked, this, &PlayerWidgetDesktop::PlayerButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::MusicButtonClicked, this, &PlayerWidgetDesktop::MusicButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::VideoButtonClicked, this, &PlayerWidgetDesktop::VideoButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::PhotoButtonClicked, this, &PlayerWidgetDesktop::PhotoButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::LicenseButtonClicked, this, &PlayerWidgetDesktop::LicenseButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::ObjectsButtonClicked, this, &PlayerWidgetDesktop::ObjectsButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::SettingsButtonClicked, this,
            &PlayerWidgetDesktop::SettingsButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::LogoutButtonClicked, this, &PlayerWidgetDesktop::LogoutButtonClicked);
    connect(sideBar, &SideBarWidgetDesktop::HideBlackout, this, &PlayerWidgetDesktop::HideFullScreenPopup);
}

void PlayerWidgetDesktop::SetupUnauthErrorListener()
{
    UserEnvironment::GetSignedInEnvironment(
        [this](std::shared_ptr<UserEnvironment> environment) { environment->SetUnathorizedErrorListener(this); });
}

void PlayerWidgetDesktop::StartObservingObjectExportedError()
{
    UserEnvironment::GetSignedInEnvironment(
        [this](std::shared_ptr<UserEnvironment> environment) { environment->SetObjectExportedErrorListener(this); });
}

// Above the pages, whichever is shown: for a sign-in that the store could not keep, as long as
// the shell lives; while the player waits for the store, until it has answered. Asked again after
// a change of object, whose sign-in the store may not have kept either.
void PlayerWidgetDesktop::ShowCredentialStoreNotice()
{
    using Kind = CredentialStoreNoticeWidgetDesktop::Kind;
    // A notice already shown is kept, whichever kind it is. The QPointer turns null when the
    // notice is deleted, so a later call can put up a new one.
    if (credentialStoreNotice)
        return;
    UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> environment) {
        // Checked before the waiting state: a sign-in that was not kept takes precedence, and its
        // notice is not connected to the store's opening.
        if (!environment->SignInRemembered()) {
            credentialStoreNotice = new CredentialStoreNoticeWidgetDesktop(Kind::SignInNotRemembered);
            pagesLayout->insertWidget(0, credentialStoreNotice);
            return;
        }
        if (!environment->WaitsForCredentialStore())
            return;
        credentialStoreNotice = new CredentialStoreNoticeWidgetDesktop(Kind::WaitingForStore);
        pagesLayout->insertWidget(0, credentialStoreNotice);
        // The shell is the context object, so the connection ends with it. If the notice is
        // already gone, the QPointer is null and delete does nothing.
        connect(environment.get(), &UserEnvironment::CredentialStoreOpened, this, [this] {
            delete credentialStoreNotice;
        });
    });
}

// Single precision and truncated, as the side bar's share is given.
void PlayerWidgetDesktop::resizeEvent(QResizeEvent*)
{
    // A width of zero keeps the last fixed width instead of collapsing the side bar.
    if (width() < 1)
        return;
    // With a share of 0.25, for example, a width of 1366 gives 341.5 and the side bar becomes 341
    // pixels wide.
    sideBar->setFixedWidth(int(float(width()) * UI::UiKit::GetInstance()->SideBarScreenWidthPercent()));
}

// A schedule page left behind would keep its document and engine until some other page is chosen.
void PlayerWidgetDesktop::PlayerButtonClicked()
{
    // The now-playing page comes to the front before the removal, so the stack does not have to
    // pick a new current page by itself.
    stackedWidget->setCurrentIndex(0);
    RemoveScheduleWidgetIfExist();
}

void PlayerWidgetDesktop::MusicButtonClicked()
{
    SetWidget(ItemPage<MusicPlaylistsWidgetDesktop>(UI::SideBar::MUSIC, "MusicPlaylistsWidget"));
}

void PlayerWidgetDesktop::VideoButtonClicked()
{
    SetWidget(ItemPage<VideoPlaylistsWidgetDesktop>(UI::SideBar::VIDEO, "VideoPlaylistsWidgetDesktop"));
}

void PlayerWidgetDesktop::PhotoButtonClicked()
{
    SetWidget(ItemPage<PhotoPlaylistsWidgetDesktop>(UI::SideBar::PHOTO, "PhotoPlaylistsWidgetDesktop"));
}

void PlayerWidgetDesktop::LicenseButtonClicked()
{
    SetWidget(ItemPage<LicenseWidgetDesktop>(UI::SideBar::LICENSE, "LicenseWidgetDesktop"));
}

// After a change of object every page but the now-playing one belongs to the old object.
void PlayerWidgetDesktop::ObjectsButtonClicked()
{
    auto* page = ItemPage<ObjectsWidgetDesktop>(UI::SideBar::OBJECTS, "ObjectsWidgetDesktop");
    SetWidget(page);
    // Set at each click, also when ItemPage returns the kept page. The handler runs later, from
    // the objects page, so it holds the shell weakly.
    page->SetObjectChangedHandler([self = QPointer<PlayerWidgetDesktop>(this)] {
        if (!self)
            return;
        self->sideBar->ActivatePlayerButton();
        // Page 0 must be current before the other pages are dropped, the calling objects page
        // among them.
        self->stackedWidget->setCurrentIndex(0);
        self->ClearStackedWidget();
        self->ShowCredentialStoreNotice();
    });
}

void PlayerWidgetDesktop::SettingsButtonClicked()
{
    SetWidget(ItemPage<SettingsWidgetDesktop>(UI::SideBar::SETTINGS, "SettingsWidgetDesktop"));
}

template <typename Page>
Page* PlayerWidgetDesktop::ItemPage(UI::SideBar::Item item, const QString& name)
{
    // The item alone decides which page is returned, so each item must be asked for with the same
    // Page type every time; the static_cast does not check it. The name is set only at creation
    // and is what SetWidget searches by.
    if (!widgets[item]) {
        widgets[item] = new Page();
        widgets[item]->setObjectName(name);
    }
    return static_cast<Page*>(widgets[item]);
}

void PlayerWidgetDesktop::SetWidget(QWidget* page)
{
    // Goes first so that the search below sees no schedule page and none stays behind the new
    // page.
    RemoveScheduleWidgetIfExist();
    for (int index = 0; index < stackedWidget->count(); ++index) {
        // Pages are matched by object name, not by pointer, so the names must differ. With a
        // duplicate, the earlier page would come up and the new one would never enter the stack.
        if (stackedWidget->widget(index)->objectName() == page->objectName()) {
            stackedWidget->setCurrentIndex(index);
            return;
        }
    }
    stackedWidget->addWidget(page);
    // Adding a page does not show it while another one is current, so the switch is explicit. The
    // stack owns the page from here on.
    stackedWidget->setCurrentWidget(page);
}

// The page whose handler runs this is among them: it is released once control is back in the
// event loop.
void PlayerWidgetDesktop::ClearStackedWidget()
{
    // Drops pages from the end until one is left: with now-playing, music and objects, index 2
    // goes, then index 1, and the count of 1 ends the loop.
    while (stackedWidget->count() > 1)
        ReleasePage(stackedWidget, stackedWidget->widget(stackedWidget->count() - 1));
    // Without this ItemPage would hand out pointers to released pages; a null entry makes the next
    // click build a page for the new object.
    for (auto& entry : widgets)
        entry.second = nullptr;
}

void PlayerWidgetDesktop::OpenScheduleWidget(std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules)
{
    auto* page = new ScheduleWidgetDesktop(std::move(schedules));
    // The name is the only mark by which RemoveScheduleWidgetIfExist recognises the page; the
    // shell keeps no pointer to it.
    page->setObjectName(scheduleWidgetName);
    connect(page, &ScheduleWidgetDesktop::Close, this, &PlayerWidgetDesktop::CloseScheduleWidget);
    stackedWidget->addWidget(page);
    stackedWidget->setCurrentWidget(page);
    // The schedule is no page of the side bar's: "Плеер" leads back from it.
    sideBar->HighlightNoItem();
}

void PlayerWidgetDesktop::CloseScheduleWidget()
{
    sideBar->ActivatePlayerButton();
    stackedWidget->setCurrentWidget(nowPlayingWidget);
    RemoveScheduleWidgetIfExist();
}

void PlayerWidgetDesktop::RemoveScheduleWidgetIfExist()
{
    // Walks backwards because a removal shifts the later indices down: after index 3 is taken out,
    // index 2 is still the next one to look at. The loop does not stop at a match, so several
    // schedule pages would all go.
    for (int index = stackedWidget->count() - 1; index >= 0; --index) {
        QWidget* page = stackedWidget->widget(index);
        if (page->objectName() != scheduleWidgetName)
            continue;
        // The page lives on until its deferred deletion. A Close signal sent in that time must not
        // move the user back to the now-playing page.
        disconnect(page, nullptr, this, nullptr);
        ReleasePage(stackedWidget, page);
    }
}

void PlayerWidgetDesktop::HideFullScreenPopup()
{
    // A current page of another type, or no page at all, gives null here and the call does
    // nothing.
    if (auto* page = qobject_cast<BaseWidgetDesktop*>(stackedWidget->currentWidget()))
        page->HideFullScreenPopup();
}

QObject* PlayerWidgetDesktop::GetThrobber() const
{
    // Looked up anew at each call, on the page that is current then. ShowPreloader and
    // HidePreloader therefore reach the same throbber only if the page has not changed in between.
    // A page without a Quick view, a loaded root or such an item gives null, and both calls do
    // nothing.
    QWidget* page = stackedWidget->currentWidget();
    auto* view = page ? page->findChild<QQuickWidget*>() : nullptr;
    QQuickItem* root = view ? view->rootObject() : nullptr;
    return root ? root->findChild<QObject*>("fullScreenThrobber") : nullptr;
}

void PlayerWidgetDesktop::ShowPreloader()
{
    if (QObject* throbber = GetThrobber())
        throbber->setProperty("visible", true);
}

void PlayerWidgetDesktop::HidePreloader()
{
    if (QObject* throbber = GetThrobber())
        throbber->setProperty("visible", false);
}

void PlayerWidgetDesktop::LogoutButtonClicked()
{
    ShowSignOutDialog();
}

void PlayerWidgetDesktop::ShowSignOutDialog()
{
    auto* dialog = new SkippableDialogWidgetDesktop("Выход из аккаунта", "Вы уверены, что хотите выйти?");
    dialog->SetOkButtonHandler([self = QPointer<PlayerWidgetDesktop>(this)] {
        // The dialog comes off first, so the throbber on the page beneath can be seen while the
        // request runs.
        MainWindowDesktop::PopCurrentWidget();
        if (self)
            self->PerformSignOut();
    });
    MainWindowDesktop::PushWidget(dialog);
}

// The side bar takes no click while the request runs: it would start a second sign-out. Without
// a user environment nothing is behind the shell any more, so the sign-in screen comes at once.
void PlayerWidgetDesktop::PerformSignOut()
{
    // Captured by reference, which works because the callback runs before GetSignedInEnvironment
    // returns. It stays false when there is no environment.
    bool requested = false;
    UserEnvironment::GetSignedInEnvironment([this, &requested](std::shared_ptr<UserEnvironment> environment) {
        requested = true;
        sideBar->setEnabled(false);
        ShowPreloader();
        // Both outcomes end at the sign-in screen, even if the shell is gone by then, because
        // neither needs it for that. The side bar is not enabled again after a failure, since all
        // screens are popped anyway.
        environment->SignOut([] { MainWindowDesktop::PopAllWidgetsAndShowIntro(); },
                             [self = QPointer<PlayerWidgetDesktop>(this)](std::shared_ptr<Core::DataTypes::Error>) {
                                 if (self)
                                     self->HidePreloader();
                                 PerformSignOutHard();
                             });
    });
    if (!requested)
        MainWindowDesktop::PopAllWidgetsAndShowIntro();
}

void PlayerWidgetDesktop::PerformSignOutHard()
{
    UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<UserEnvironment> environment) {
        environment->ClearStoredEnvironmentWithoutSigningOut();
    });
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
}

// An unattended player meets the same error at every timed check: one dialog is enough.
void PlayerWidgetDesktop::OnWrongTokenError()
{
    // The QString wrapper matters: a bare literal would convert to bool before it converted to
    // QString, and so be taken for the flag that the blocked-account dialog passes.
    if (!accountErrorDialog)
        ShowAccountErrorDialog(
            new UnauthErrorWidgetDesktop("Ошибка авторизации", QString("Выполнен вход на другом устройстве")));
}

void PlayerWidgetDesktop::OnAccountIsBlockedError()
{
    // All three account errors share this guard, so the first dialog stays and an error of another
    // kind adds none.
    if (!accountErrorDialog)
        ShowAccountErrorDialog(new UnauthErrorWidgetDesktop("Ваш аккаунт заблокирован", true));
}

void PlayerWidgetDesktop::OnObjectExportedError()
{
    HandleObjectExportedError();
}

void PlayerWidgetDesktop::HandleObjectExportedError()
{
    // Playback is stopped at each report, even when a dialog is already up and no new one follows.
    // The player may be null.
    UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<UserEnvironment> environment) {
        if (const auto player = environment->GetContentPlayer())
            player->Stop(true);
    });
    if (!accountErrorDialog)
        ShowObjectExportedMessage();
}

void PlayerWidgetDesktop::ShowObjectExportedMessage()
{
    UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> environment) {
        std::string email;
        std::string phone;
        std::string landingUrl;
        environment->GetServerInfo(email, phone, landingUrl);
        QString text = "Воспроизведение через приложение запрещено, так как используется выгрузка треков.\n"
                       "Свяжитесь с Вашим менеджером:\n";
        // Empty contacts are left out: with only a phone known, the text gets one "- " line, and
        // with none it ends after the request to get in touch.
        for (const std::string& contact : {email, phone, landingUrl}) {
            if (!contact.empty())
                text += "- " + QString::fromStdString(contact) + "\n";
        }
        auto* dialog = new NonskippableDialogWidgetDesktop("Ошибка", text);
        // Holds the environment itself and not the shell, so confirming works whether or not the
        // shell still exists.
        dialog->SetOkButtonHandler([environment] {
            environment->ClearStoredEnvironmentWithoutSigningOut();
            MainWindowDesktop::PopAllWidgetsAndShowIntro();
        });
        ShowAccountErrorDialog(dialog);
    });
}

void PlayerWidgetDesktop::ShowAccountErrorDialog(QWidget* dialog)
{
    // The QPointer turns null when the dialog is destroyed, which lets the next account error show
    // a dialog; no code resets it by hand.
    accountErrorDialog = dialog;
    MainWindowDesktop::PushWidget(dialog);
}

} // namespace UI::Desktop
