#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/Accounts.h"
#include "support/ConfigurationParts.h"
#include "support/EngineMedia.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "support/ShellFixture.h"
#include "ui/desktop/LoadingConfigurationErrorWidgetDesktop.h"
#include "ui/desktop/MusicPlaylistsWidgetDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/desktop/SettingsWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"
#include "ui/desktop/UnauthErrorWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using Core::UserEnvironment;
using namespace UI::Desktop;
using namespace TestSupport;

namespace {

// The fixed part of the subtitle for an exported object. Contact lines follow directly after the
// trailing newline, and without contacts this text is the whole subtitle.
const QString kExportedText = "Воспроизведение через приложение запрещено, так как используется выгрузка треков.\n"
                              "Свяжитесь с Вашим менеджером:\n";

// Provoke produces WrongToken by changing the service's stored state and the other two by injected
// faults, so a new value needs a decision there.
enum class AccountError { WrongToken, Blocked, Exported };

// The requests of the signed-in object ("POST shop-1/sign_out"); a new sign-in screen asks
// for its server list on its own.
QStringList ObjectRequests(const StandInService& service)
{
    // Keeps the log entries containing "shop-1/": "POST shop-1/sign_out" stays, while "POST
    // auth/objects" is dropped.
    return RequestLog(service).filter(QString::fromStdString(kStandInObjectCode) + "/");
}

bool SignedInOrSaved()
{
    return UserEnvironment::UserIsSignedIn();
}

// Clears the user environment as another part of the program could, without a request.
void ClearEnvironmentElsewhere()
{
    UserEnvironment::GetSignedInEnvironment(
        [](std::shared_ptr<UserEnvironment> environment) { environment->ClearStoredEnvironmentWithoutSigningOut(); });
}

// A signed-in request of the test: a configuration load, which asks for the version first.
void LoadConfiguration()
{
    // Either callback counts as an answer, because the tests provoke errors on purpose. What
    // matters is that the reply has been handled before the caller looks at the screens.
    bool answered = false;
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        environment->LoadPlaybackConfiguration([&](bool, std::string) { answered = true; },
                                               [&](std::shared_ptr<Core::DataTypes::Error>) { answered = true; });
    });
    // Runs the event loop until the reply arrives. A timeout marks the test as failed but returns
    // from this helper only.
    QTRY_VERIFY(answered);
}

// The dialogs of the signed-in state on the main stack, from the bottom.
QList<QWidget*> AccountDialogs(QStackedWidget* stack)
{
    QList<QWidget*> dialogs;
    for (int index = 0; index < stack->count(); ++index) {
        QWidget* screen = stack->widget(index);
        // Both classes count, since an exported object brings up the nonskippable dialog and a
        // wrong token the unauthorised one. Looking for one class alone would miss a second dialog
        // of the other kind.
        if (qobject_cast<UnauthErrorWidgetDesktop*>(screen) || qobject_cast<NonskippableDialogWidgetDesktop*>(screen))
            dialogs << screen;
    }
    return dialogs;
}

// Stores a configuration whose one period today plays music track 1 ("1.wav").
bool StoreMusicConfiguration()
{
    using namespace Core::DataTypes::Playback;
    PlaybackConfiguration configuration = MakeConfiguration();
    // The file name has to match the one objectExportedStopsThePlayer writes as media, and the
    // track id the one listed in the playlist.
    configuration.content[Music].push_back(MakeTrack(1, Music, "1.wav"));
    configuration.playlists.push_back(MakePlaylist(1, Music, {1}));
    // The day carries the current local date, so the schedule applies whenever the test is run.
    configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                      {MakePeriod("day", "00:00", "00:00", 1)})};
    return Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(configuration);
}

} // namespace

// QTest data columns and QFETCH carry values in a QVariant, which needs the enum declared as a
// metatype. The macro must stand at global scope and before the first addColumn that uses the
// type.
Q_DECLARE_METATYPE(AccountError)

class ShellExitsTest : public ShellFixture {
    Q_OBJECT

private slots:
    // QtTest finds the private slots by name. A slot ending in _data fills the rows for the slot
    // of the same name, which then runs once per row.
    void dialogsLook_data();
    void dialogsLook();
    void signOutConfirmed();
    void signOutCancelled();
    void signOutFailing_data();
    void signOutFailing();
    void sideBarTakesNoClickWhileSigningOut();
    void signOutWithTheEnvironmentGone();
    void accountErrors_data();
    void accountErrors();
    void objectExportedStopsThePlayer();
    void accountErrorOkWithTheEnvironmentGone();
    void shellGoneKeepsNewerListener();
    void noScreenOutlivesSignOutCycles();

private:
    // Makes the stand-in answer the next signed-in request with `error`.
    void Provoke(AccountError error);
    PlayerWidgetDesktop* StartLoaded(const Core::DataTypes::Auth::Server& server);
    void ExpectStartAtSignIn();
};

// Acts on the service only; the player notices at its next signed-in request. The calls add up: a
// later Blocked or Exported sets faults but does not restore a token changed by an earlier
// WrongToken.
void ShellExitsTest::Provoke(AccountError error)
{
    if (error == AccountError::WrongToken) {
        QJsonObject state = ServiceState();
        // QJsonObject is a value type, so each level taken out here is a copy. The changed object
        // has to be written back into the objects, and those into the state, before SetState.
        QJsonObject objects = state["objects"].toObject();
        QJsonObject object = objects[QString::fromStdString(kStandInObjectCode)].toObject();
        object["token"] = "signed-in-elsewhere";
        objects[QString::fromStdString(kStandInObjectCode)] = object;
        state["objects"] = objects;
        service->SetState(state);
        return;
    }
    // A configuration load asks for the version first, so both paths carry the fault and the error
    // comes whichever of them is asked. Blocked is answered with 403003, Exported with 403013.
    const QJsonObject fault{{"api_error", error == AccountError::Blocked ? 403003 : 403013}};
    service->SetFaults({{"playback/version", fault}, {"playback/configuration_v2", fault}});
}

// A start with the saved sign-in once the now-playing page's first configuration load has ended,
// loaded or failed into the retry screen above the shell; its requests are gone as the start's
// are. The shell, or null.
PlayerWidgetDesktop* ShellExitsTest::StartLoaded(const Core::DataTypes::Auth::Server& server)
{
    // The result is not used here: the shell is looked up in the window, and a missing window
    // gives null like a missing shell.
    StartSignedIn(server);
    auto* shell = window ? window->findChild<PlayerWidgetDesktop*>() : nullptr;
    // The load has ended when the play button is enabled or the retry screen is on top. Waiting
    // for the button alone would time out with a server that refuses connections. The button is
    // tested for null because the page may not have it yet.
    if (!shell || !QTest::qWaitFor([this, shell] {
            QQuickItem* play = FindItem(PageStack(shell)->widget(0), "playButton");
            return (play && play->isEnabled()) || TopAs<LoadingConfigurationErrorWidgetDesktop>();
        }))
        return nullptr;
    // Cleared only after the load has ended; earlier, a late request of the start could still land
    // in the log that callers compare exactly.
    service->ClearRequests();
    return shell;
}

// The next start of the program, in a process of its own, finds nothing saved.
void ShellExitsTest::ExpectStartAtSignIn()
{
    // The name must equal the slot in StartProbes. The probe's output becomes the failure message,
    // as its own checks are not reported in this process.
    const ProbeRun run = RunProbe("startShowsSignIn");
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

// Both dialogs: a column in the middle third of the width, the texts centred.
void ShellExitsTest::dialogsLook_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("dialog");
    // Two themes and two dialogs give four rows. The dialog value selects the class to build and
    // also names the screenshot.
    for (bool dark : {true, false}) {
        const QString theme = dark ? "dark" : "light";
        QTest::newRow(qPrintable("confirmation " + theme)) << dark << "skippable_dialog";
        QTest::newRow(qPrintable("account error " + theme)) << dark << "unauth_error_dialog";
    }
}

void ShellExitsTest::dialogsLook()
{
    QFETCH(bool, dark);
    QFETCH(QString, dialog);
    // The theme is chosen before the window, the shell and the dialog are created.
    UseTheme(dark);
    QVERIFY(StartSignedIn(ServerWithContacts(*service)));
    BaseWidgetDesktop* screen = nullptr;
    if (dialog == "skippable_dialog")
        screen = new SkippableDialogWidgetDesktop("Выход из аккаунта", "Вы уверены, что хотите выйти?");
    else
        screen = new UnauthErrorWidgetDesktop("Ваш аккаунт заблокирован", true);
    MainWindowDesktop::PushWidget(screen);
    // An empty string means the picture passed; otherwise the text explains the failure.
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), dialog));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The column starts at one third and is one third wide. On a screen 1200 wide it begins at 400
    // and ends at 800. Widths not divisible by three work too, because QCOMPARE compares
    // floating-point values with a tolerance.
    const qreal third = screen->width() / 3.0;
    for (const char* name : {"headerText", "subtitleText", "okButton"}) {
        const QRectF part = SceneRect(FindItem(screen, name));
        QCOMPARE(part.left(), third);
        QCOMPARE(part.width(), third);
    }
    for (const char* name : {"headerText", "subtitleText"})
        QCOMPARE(FindItem(screen, name)->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    // The button heights are fixed numbers, while the gap between the two buttons below scales
    // with the screen.
    QCOMPARE(SceneRect(FindItem(screen, "okButton")).height(), 56.0);
    if (dialog == "skippable_dialog") {
        QCOMPARE(FindItem(screen, "okButton")->property("text").toString(), QString("Подтвердить"));
        const QRectF cancel = SceneRect(FindItem(screen, "cancelButton"));
        QCOMPARE(cancel.height(), 24.0);
        // The gap is 36 parts in 800 of the screen height: 36 at a height of 800, 45 at 1000. The
        // divisor is floating-point, so the fraction is kept.
        QCOMPARE(cancel.top() - SceneRect(FindItem(screen, "okButton")).bottom(), screen->height() * 36 / 800.0);
        QCOMPARE(FindItem(screen, "cancelButton")->property("text").toString(), QString("Отмена"));
    } else {
        QCOMPARE(FindItem(screen, "okButton")->property("text").toString(), QString("OK"));
        // This dialog has a preloader of its own, which must be hidden as long as OK has not been
        // pressed.
        QVERIFY(!FindItem(screen, "fullScreenThrobber")->isVisible());
    }
}

// Confirmed: the request goes out, and a new sign-in screen stands alone with nothing stored.
void ShellExitsTest::signOutConfirmed()
{
    // A QPointer turns null when its object is destroyed, which lets the end of the test prove
    // that the shell was deleted and not merely taken off the stack.
    QPointer<PlayerWidgetDesktop> shell = StartLoaded(ServerWithContacts(*service));
    QVERIFY(shell);
    QVERIFY(SignOut(shell));
    // StartLoaded emptied the log, so the exact comparison also rules out a repeated or additional
    // signed-in request.
    QCOMPARE(ObjectRequests(*service), QStringList{"POST shop-1/sign_out"});
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(!SignedInOrSaved());
    // Leaving the stack and being destroyed are separate steps, so the checks for dead screens
    // come after this call.
    ReleasePoppedScreens();
    QVERIFY(!shell);
    QCOMPARE(LiveScreens<SkippableDialogWidgetDesktop>(), 0);
}

void ShellExitsTest::signOutCancelled()
{
    PlayerWidgetDesktop* shell = StartLoaded(ServerWithContacts(*service));
    QVERIFY(shell);
    // Cancelling must take away the dialog alone: the same shell is on top again, still signed in,
    // and no request has gone out.
    ClickSideBar(shell, "Выход из аккаунта");
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog);
    QVERIFY(WaitForRendering(dialog));
    Click(FindItem(dialog, "cancelButton"));
    QCOMPARE(Top(), shell);
    QCOMPARE(Stack()->count(), 1);
    // A missing request can only be checked after giving a stray one time to arrive.
    QTest::qWait(300);
    QCOMPARE(ObjectRequests(*service), QStringList());
    QVERIFY(SignedInOrSaved());
    ReleasePoppedScreens();
    QCOMPARE(LiveScreens<SkippableDialogWidgetDesktop>(), 0);
}

// Refused by the service, or with nobody listening: the preloader goes, and the player is
// signed out here all the same.
void ShellExitsTest::signOutFailing_data()
{
    QTest::addColumn<bool>("serviceRunning");
    QTest::newRow("refused") << true;
    QTest::newRow("service stopped") << false;
}

void ShellExitsTest::signOutFailing()
{
    QFETCH(bool, serviceRunning);
    // The fault concerns sign_out only, so the shell still loads normally in the "refused" row. In
    // the other row the player talks to a different, refusing server and this service sees
    // nothing.
    service->SetFaults({{"sign_out", QJsonObject{{"api_error", 500000}}}});
    PlayerWidgetDesktop* shell = StartLoaded(serviceRunning ? ServerWithContacts(*service) : RefusingServer());
    QVERIFY(shell);
    // Nobody listening, the page's configuration failed to load as well: the user leaves its retry screen.
    auto* retry = TopAs<LoadingConfigurationErrorWidgetDesktop>();
    // Checked in both directions: the retry screen must appear when nobody listens and must not
    // appear when the service runs.
    QCOMPARE(retry != nullptr, !serviceRunning);
    if (retry) {
        QVERIFY(WaitForRendering(retry));
        Click(FindItem(retry, "cancelButton"));
        QCOMPARE(Top(), shell);
    }
    // Taken before the sign-out, while the shell and its current page are still there to be
    // searched.
    QQuickItem* throbber = FindItem(PageStack(shell)->currentWidget(), "fullScreenThrobber");
    QList<bool> shown;
    // The preloader can appear and vanish inside SignOut, so its changes are recorded from the
    // signal instead of sampled. The expected list, true then false, means it was shown once and
    // hidden once.
    connect(throbber, &QQuickItem::visibleChanged, this, [&] { shown << throbber->isVisible(); });
    QVERIFY(SignOut(shell));
    QCOMPARE(shown, (QList<bool>{true, false}));
    QCOMPARE(ObjectRequests(*service), serviceRunning ? QStringList{"POST shop-1/sign_out"} : QStringList());
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(!SignedInOrSaved());
}

// A second sign-out would start from the side bar while the first runs; it takes no click.
void ShellExitsTest::sideBarTakesNoClickWhileSigningOut()
{
    // The delay keeps the first sign-out unanswered long enough for the clicks made further down.
    service->SetFaults({{"sign_out", QJsonObject{{"delay_ms", 1500}}}});
    PlayerWidgetDesktop* shell = StartLoaded(ServerWithContacts(*service));
    QVERIFY(shell);
    ClickSideBar(shell, "Выход из аккаунта");
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog && WaitForRendering(dialog));
    Click(FindItem(dialog, "okButton"));
    // Waits until the request has reached the service, so that the following clicks surely fall
    // within its delay.
    QTRY_COMPARE(service->RequestsTo("/sign_out").size(), size_t(1));
    QCOMPARE(Top(), shell);
    QVERIFY(FindItem(PageStack(shell)->currentWidget(), "fullScreenThrobber")->isVisible());

    // One click would open a second confirmation, the other would switch the page. The shell
    // staying on top with page 0 current shows that neither got through.
    ClickSideBar(shell, "Выход из аккаунта");
    ClickSideBar(shell, "Музыка");
    QCOMPARE(Top(), shell);
    QCOMPARE(PageStack(shell)->currentIndex(), 0);
    // The delayed answer still has to end in a normal sign-out, and the log must then hold a
    // single request.
    QTRY_VERIFY(TopAs<SignInWidgetDesktop>());
    QCOMPARE(ObjectRequests(*service), QStringList{"POST shop-1/sign_out"});
    QCOMPARE(LiveScreens<MusicPlaylistsWidgetDesktop>(), 0);
}

// Nothing is behind the shell any more: confirming ends at the sign-in screen.
void ShellExitsTest::signOutWithTheEnvironmentGone()
{
    PlayerWidgetDesktop* shell = StartLoaded(ServerWithContacts(*service));
    QVERIFY(shell);
    ClickSideBar(shell, "Выход из аккаунта");
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog && WaitForRendering(dialog));
    // Cleared while the confirmation is already open, so that the environment is missing exactly
    // when OK looks for it.
    ClearEnvironmentElsewhere();
    Click(FindItem(dialog, "okButton"));
    // Checked without waiting: there is no request whose answer could be awaited.
    QVERIFY(TopAs<SignInWidgetDesktop>());
    QCOMPARE(Stack()->count(), 1);
    QTest::qWait(300);
    QCOMPARE(ObjectRequests(*service), QStringList());
}

void ShellExitsTest::accountErrors_data()
{
    // The contacts column selects the preparation: "all" keeps them, "none" signs in without any,
    // "no e-mail" removes one, and "nothing saved" empties the database after the start.
    QTest::addColumn<AccountError>("error");
    QTest::addColumn<QString>("contacts");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("wrong token") << AccountError::WrongToken << "all" << "Ошибка авторизации"
                                 << "Выполнен вход на другом устройстве";
    QTest::newRow("blocked, phone saved") << AccountError::Blocked << "all" << "Ваш аккаунт заблокирован"
                                          << "Свяжитесь с нами по номеру +7 900 000 00 00";
    QTest::newRow("blocked, no phone") << AccountError::Blocked << "none" << "Ваш аккаунт заблокирован" << "";
    QTest::newRow("exported, contacts") << AccountError::Exported << "all" << "Ошибка"
                                        << kExportedText + "- help@player.test\n- +7 900 000 00 00\n- https://player.test\n";
    // Contacts are listed in the order e-mail, phone, site. A missing one leaves out its line,
    // with no blank line in its place.
    QTest::newRow("exported, no e-mail") << AccountError::Exported << "no e-mail" << "Ошибка"
                                         << kExportedText + "- +7 900 000 00 00\n- https://player.test\n";
    QTest::newRow("exported, no contacts") << AccountError::Exported << "none" << "Ошибка" << kExportedText;
    QTest::newRow("exported, nothing saved") << AccountError::Exported << "nothing saved" << "Ошибка" << kExportedText;
}

// One dialog, however often and in whatever kind the errors come; its OK ends the signed-in state
// without a request, and the next start knows nothing of it.
void ShellExitsTest::accountErrors()
{
    QFETCH(AccountError, error);
    QFETCH(QString, contacts);
    QFETCH(QString, header);
    QFETCH(QString, subtitle);
    // Only "none" starts without contacts. "no e-mail" and "nothing saved" begin with the full set
    // and are reduced below.
    Core::DataTypes::Auth::Server server = ServerWithContacts(*service, contacts != "none");
    if (contacts == "no e-mail")
        server.email.clear();
    QPointer<PlayerWidgetDesktop> shell = StartSignedIn(server);
    QVERIFY(shell);
    // The start needs the saved sign-in, so the database is emptied only afterwards. The dialog
    // must then manage without saved contacts, although the server had them.
    if (contacts == "nothing saved")
        QVERIFY(Core::DataBase::DbManager::GetInstance()->ClearDataBase());
    Provoke(error);
    LoadConfiguration();
    QList<QWidget*> dialogs = AccountDialogs(Stack());
    QCOMPARE(dialogs.size(), 1);
    QPointer<BaseWidgetDesktop> dialog = qobject_cast<BaseWidgetDesktop*>(dialogs.first());
    QCOMPARE(Top(), dialog.data());
    QCOMPARE(dialog->GetPropertyOfChild("headerText", "text").toString(), header);
    QCOMPARE(dialog->GetPropertyOfChild("subtitleText", "text").toString(), subtitle);
    // The row's tag is part of the name, so that each row keeps its own picture.
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), QString("account_error_") + QTest::currentDataTag()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Again from the update timer, as on an unattended player, and in the other kinds.
    const size_t asked = service->Requests().size();
    // The timer's handler is called directly instead of waiting for the timer. A growing request
    // count shows that the update really asked the service, and the short wait after it lets the
    // answer be handled.
    UserEnvironment::GetSignedInEnvironment(
        [](std::shared_ptr<UserEnvironment> environment) { environment->UpdateTimerFired(); });
    QTRY_VERIFY(service->Requests().size() > asked);
    QTest::qWait(200);
    for (AccountError other : {AccountError::Exported, AccountError::Blocked}) {
        Provoke(other);
        LoadConfiguration();
    }
    // Compares the pointer and not just the number: the first dialog must still be there, neither
    // joined nor replaced by a newer one.
    QCOMPARE(AccountDialogs(Stack()), QList<QWidget*>{dialog.data()});

    // From here on the log shows only what OK causes, which must be no signed-in request.
    service->ClearRequests();
    Click(FindItem(dialog, "okButton"));
    QVERIFY(TopAs<SignInWidgetDesktop>());
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(!SignedInOrSaved());
    ReleasePoppedScreens();
    QVERIFY(!dialog && !shell);
    QTest::qWait(200);
    QCOMPARE(ObjectRequests(*service), QStringList());
    ExpectStartAtSignIn();
}

// The object's tracks now play elsewhere: this player stops.
void ShellExitsTest::objectExportedStopsThePlayer()
{
    using Core::DataTypes::Playback::Music;
    // The configuration and the media file have to exist before the shell starts, so the player
    // has something to play.
    QVERIFY(StoreMusicConfiguration());
    QVERIFY(WriteMediaFile(Music, "1.wav", 30));
    QVERIFY(StartSignedIn(ServerWithContacts(*service)));
    std::shared_ptr<Core::ContentPlaying::Player> player;
    UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<UserEnvironment> environment) { player = environment->GetContentPlayer(); });
    QVERIFY(player);
    // Declared after the player and before the guard. Locals are destroyed in reverse order, so
    // the observer is removed while both it and the player still exist.
    PlayerEvents screen;
    player->AddObserver(&screen);
    const auto detach = qScopeGuard([&] { player->RemoveObserver(&screen); });
    player->Start();
    // Playback must really have begun; otherwise the checks for a stopped player would pass
    // without proving anything.
    QVERIFY(screen.WaitFor("track music 1 0", 5000));

    Provoke(AccountError::Exported);
    LoadConfiguration();
    // Both sides are checked: the player's own state and the last state its observer was told.
    QVERIFY(!player->CurrentState().playingNow);
    QVERIFY(!screen.states.back().playingNow);
    QVERIFY(TopAs<NonskippableDialogWidgetDesktop>());
}

// The dialog's OK ends at the sign-in screen also when the user environment went meanwhile.
void ShellExitsTest::accountErrorOkWithTheEnvironmentGone()
{
    QVERIFY(StartSignedIn(ServerWithContacts(*service)));
    Provoke(AccountError::WrongToken);
    LoadConfiguration();
    auto* dialog = TopAs<UnauthErrorWidgetDesktop>();
    QVERIFY(dialog && WaitForRendering(dialog));
    // The environment goes while the error dialog is open, so OK finds nothing left to clear.
    ClearEnvironmentElsewhere();
    Click(FindItem(dialog, "okButton"));
    QVERIFY(TopAs<SignInWidgetDesktop>());
    QCOMPARE(Stack()->count(), 1);
}

// A shell that goes away takes its own registration with it and leaves a newer shell's.
void ShellExitsTest::shellGoneKeepsNewerListener()
{
    auto* older = StartSignedIn(ServerWithContacts(*service));
    QVERIFY(older);
    auto* newer = new PlayerWidgetDesktop(false);
    MainWindowDesktop::PushWidget(newer);
    // The older shell is destroyed after the newer one has registered. If its destructor removed
    // whatever listener is current, the error below would bring up no dialog.
    delete older;
    Provoke(AccountError::Exported);
    LoadConfiguration();
    QCOMPARE(AccountDialogs(Stack()).size(), 1);

    // Gone as well: nobody is told, and nothing reaches a destroyed shell.
    MainWindowDesktop::PopCurrentWidget();
    // Two pops: the first takes the dialog off the stack, the second the newer shell below it.
    MainWindowDesktop::PopCurrentWidget();
    ReleasePoppedScreens();
    QCOMPARE(LiveScreens<PlayerWidgetDesktop>(), 0);
    // The user is still signed in although no shell is left, so the requests go out and fail as
    // before. The stack must stay empty.
    for (AccountError error : {AccountError::Exported, AccountError::Blocked, AccountError::WrongToken}) {
        Provoke(error);
        LoadConfiguration();
    }
    QCOMPARE(Stack()->count(), 0);
}

// An unattended player signed out and in again many times keeps nothing of the earlier shells.
void ShellExitsTest::noScreenOutlivesSignOutCycles()
{
    constexpr int kCycles = 20;
    int signOuts = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        PlayerWidgetDesktop* shell = SignIn();
        QVERIFY(shell);
        ClickSideBar(shell, "Музыка");
        ClickSideBar(shell, "Плеер");
        // The signal is emitted directly, which opens the schedule without a button on the page.
        // Page 0 is the now-playing page.
        emit qobject_cast<NowPlayingWidgetDesktop*>(PageStack(shell)->widget(0))->OpenScheduleWidget({});
        ClickSideBar(shell, "Настройки");
        QVERIFY(SignOut(shell));
        // The sum reaches 20 only if each cycle sees its own single request. A log that kept
        // growing would give 1 + 2 + ... + 20 = 210.
        signOuts += int(service->RequestsTo("/sign_out").size());
        // Handles the pending events, deferred deletions among them, before the next cycle begins.
        QTest::qWait(0);
    }
    ReleasePoppedScreens();
    QCOMPARE(signOuts, kCycles);
    // The sign-in screen now on display is the only one allowed to live; those of the earlier
    // cycles must be gone.
    QCOMPARE(LiveScreens<SignInWidgetDesktop>(), 1);
    QCOMPARE(LiveScreens<PlayerWidgetDesktop>(), 0);
    QCOMPARE(LiveScreens<SideBarWidgetDesktop>(), 0);
    QCOMPARE(LiveScreens<NowPlayingWidgetDesktop>(), 0);
    QCOMPARE(LiveScreens<MusicPlaylistsWidgetDesktop>(), 0);
    QCOMPARE(LiveScreens<ScheduleWidgetDesktop>(), 0);
    QCOMPARE(LiveScreens<SettingsWidgetDesktop>(), 0);
    QCOMPARE(LiveScreens<SkippableDialogWidgetDesktop>(), 0);
}

// A later start of the program, in a process of its own.
class StartProbes : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this slot once before the others, so the check covers the whole probe.
    void initTestCase()
    {
        FailOnQmlWarnings();
    }

    void startShowsSignIn()
    {
        // Asked before a window exists, so the answer reflects what the earlier process left
        // behind and nothing the window does.
        QVERIFY(!UserEnvironment::UserIsSignedIn());
        MainWindowDesktop window;
        window.show();
        QCOMPARE(MainStack(window)->count(), 1);
        QVERIFY(qobject_cast<SignInWidgetDesktop*>(MainStack(window)->currentWidget()));
    }
};

int main(int argc, char** argv)
{
    // Both classes share one executable: ShellExitsTest holds the cases, and StartProbes the slot
    // that ExpectStartAtSignIn asks for by name.
    return RunShellTest<ShellExitsTest, StartProbes>(argc, argv);
}

#include "ShellExitsTest.moc"
