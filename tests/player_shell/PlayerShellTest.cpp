/*
 * Drives the desktop player shell the way a user does and checks what ends up on screen. A test
 * signs in, starts signed in or registers, then clicks side bar items or emits a page's own
 * signals, and reads three things back: the page stack, the highlighted side bar item and the side
 * bar signals sent. Index 0 of the page stack is the now-playing page, and other pages are added
 * beside it. Pages that leave the stack are checked for deletion only after ReleasePoppedScreens.
 * The theme test also runs StartProbes in another process, passing the expected theme through an
 * environment variable that has to be set before the probe starts.
 */
#include "core/settings/Settings.h"
#include "support/Accounts.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "support/ShellFixture.h"
#include "ui/desktop/MusicPlaylistsWidgetDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/desktop/ObjectsWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/desktop/SettingsWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"
#include "ui/ui_kit/SideBar.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QStackedWidget>
#include <QtTest>

#include <vector>

using Core::DataTypes::Playback::UserFacingSchedule;
using UI::SideBar;
using namespace UI::Desktop;
using namespace TestSupport;

namespace {

// The probe reads the theme it should find from here.
const char kExpectDarkVariable[] = "TEST_EXPECT_DARK";

// The side bar and the now-playing page's playlist panel fill most of the shell in their colour.
QString ShellScreenshotProblem(const QImage& image)
{
    // The colour is asked for at each call rather than kept, because the theme changes between
    // tests and even within one.
    return ScreenshotProblem(image, UI::UiKit::GetInstance()->SideBarBackgroundColor());
}

// The now-playing page dims the side bar when it shows and hides its full-screen popup.
struct BlackoutAccess : BaseWidgetDesktop {
    // Naming the member through the derived struct satisfies protected access, while the resulting
    // pointer belongs to the base class. That is why it can be applied to a page that is not a
    // BlackoutAccess at all.
    static void Call(BaseWidgetDesktop* page, bool on)
    {
        (page->*(&BlackoutAccess::SetBlackout))(on);
    }
};

// The signals of the side bar, in the order they came.
struct SideBarSignals {
    // Recording starts here, so clicks made before the object is built are not in the list.
    // Several tests build it after their preparing clicks for that reason.
    explicit SideBarSignals(SideBarWidgetDesktop* sideBar)
    {
        // The table pairs each signal with the short name the tests compare against. All the
        // signals share one type, without arguments, so a single loop can connect them.
        const std::vector<std::pair<void (SideBarWidgetDesktop::*)(), QString>> signalNames = {
            {&SideBarWidgetDesktop::PlayerButtonClicked, "player"},
            {&SideBarWidgetDesktop::MusicButtonClicked, "music"},
            {&SideBarWidgetDesktop::VideoButtonClicked, "video"},
            {&SideBarWidgetDesktop::PhotoButtonClicked, "photo"},
            {&SideBarWidgetDesktop::LicenseButtonClicked, "license"},
            {&SideBarWidgetDesktop::ObjectsButtonClicked, "objects"},
            {&SideBarWidgetDesktop::SettingsButtonClicked, "settings"},
            {&SideBarWidgetDesktop::LogoutButtonClicked, "logout"},
            {&SideBarWidgetDesktop::HideBlackout, "hideBlackout"},
        };
        // The init-capture gives each lambda its own copy of the name, which must outlive the
        // local table; a structured binding also cannot be captured plainly in C++17. The lambdas
        // keep a pointer to this object, so it must stay at its address while connected.
        for (const auto& [signal, name] : signalNames)
            connections << QObject::connect(sideBar, signal, [this, name = name] { sent << name; });
    }

    // The connections have no context object, so Qt would not drop them when this recorder goes.
    // The side bar can live longer, and a later signal would then write into a destroyed list.
    ~SideBarSignals()
    {
        for (const QMetaObject::Connection& connection : connections)
            QObject::disconnect(connection);
    }

    QStringList Sent() const
    {
        return sent;
    }

    QStringList sent;
    // Kept for the destructor: a connection to a lambda can be ended only through its handle.
    QList<QMetaObject::Connection> connections;
};

// Finds the switch by its QML type, walking the visual children level by level from the side bar's
// root. Returns null if there is none.
QQuickItem* ThemeSwitch(PlayerWidgetDesktop* shell)
{
    // FindItem may yield null, so the root goes into the queue unchecked and the loop skips it.
    QList<QQuickItem*> pending{FindItem(SideBarOf(shell), "sideBar")};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item)
            continue;
        // The QML engine ends the class name with a generated number, so only the part before it
        // can be matched.
        if (QString(item->metaObject()->className()).startsWith("SwitchThemeView_QMLTYPE_"))
            return item;
        // Children join at the back while items are taken from the front, so a match nearer the
        // root wins over a deeper one.
        pending << item->childItems();
    }
    return nullptr;
}

// Counts by object name, which says Tablet although the class is ScheduleWidgetDesktop;
// schedulePages checks that the page really carries this name. Each comparison adds 0 or 1.
int SchedulePages(QStackedWidget* pages)
{
    int count = 0;
    for (int index = 0; index < pages->count(); ++index)
        count += pages->widget(index)->objectName() == "ScheduleWidgetTablet";
    return count;
}

// A missing item counts as not shown, so a false result alone does not prove that the view exists.
// registrationThroughToTheEnd expects true and covers that side. isVisible also takes hidden
// parents into account.
bool LocalTimeWarningShown(PlayerWidgetDesktop* shell)
{
    QQuickItem* warning = FindItem(PageStack(shell)->widget(0), "localTimeWarningView");
    return warning && warning->isVisible();
}

} // namespace

class PlayerShellTest : public ShellFixture {
    Q_OBJECT

private slots:
    // The width test resizes the window.
    void init()
    {
        // Qt Test calls init before every data row, not just every test. This one takes the place
        // of the fixture's, so the fixture's has to be called by hand, before the window is used.
        ShellFixture::init();
        window->resize(1280, 800);
    }

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row with a fresh init each time.
    void startWithSavedSignIn_data();
    void startWithSavedSignIn();
    void sideBarWidth_data();
    void sideBarWidth();
    void pagesAreMadeOnFirstClick_data();
    void pagesAreMadeOnFirstClick();
    void currentItemAndLogoutKeepTheHighlight();
    void activatePlayerButtonSendsNothing();
    void blackoutHidesOnOneClick_data();
    void blackoutHidesOnOneClick();
    void schedulePages();
    void highlightComesBackAtItsRow_data();
    void highlightComesBackAtItsRow();
    void anotherPageRemovesTheSchedule();
    void objectChangeStartsOverAtPlayer();
    void registrationThroughToTheEnd_data();
    void registrationThroughToTheEnd();
    void themeSwitchChangesEveryScreen();
};

// As the program starts: the shell at once, without the sign-in screen and the clock warning.
void PlayerShellTest::startWithSavedSignIn_data()
{
    AddThemeRows();
}

void PlayerShellTest::startWithSavedSignIn()
{
    QFETCH(bool, dark);
    // The theme is set before the shell is made, so the shell is built in it rather than switched
    // to it.
    UseTheme(dark);
    PlayerWidgetDesktop* shell = StartSignedIn(ServerWithContacts(*service));
    QVERIFY(shell);
    // One widget means that nothing lies below the shell. The next check is stricter: no sign-in
    // screen is alive even outside the stack.
    QCOMPARE(Stack()->count(), 1);
    QCOMPARE(LiveScreens<SignInWidgetDesktop>(), 0);
    QVERIFY(qobject_cast<NowPlayingWidgetDesktop*>(PageStack(shell)->currentWidget()));
    QCOMPARE(PageStack(shell)->currentIndex(), 0);
    QVERIFY(!LocalTimeWarningShown(shell));
    QCOMPARE(SideBarOf(shell)->GetPropertyOfChild("appVersionText", "text").toString(), QString("Версия 3.13"));
    QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
    const QString problem = ShellScreenshotProblem(SaveScreenshot(window.get(), "player_shell"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void PlayerShellTest::sideBarWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sideBar");
    // The side bar takes a fifth of the window, cut to whole pixels: 1280 / 5 is 256, 1024 / 5 is
    // 204.8 and gives 204, 1366 / 5 is 273.2 and gives 273. The 1024 row tells cutting from
    // rounding.
    QTest::newRow("1280") << 1280 << 256;
    QTest::newRow("1024") << 1024 << 204;
    QTest::newRow("1366") << 1366 << 273;
}

void PlayerShellTest::sideBarWidth()
{
    QFETCH(int, width);
    QFETCH(int, sideBar);
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    window->resize(width, 768);
    // Layouts follow a resize through the event loop, so the sizes are waited for. The maximum
    // width is compared without waiting: it must be right once the shell has its new width.
    QTRY_COMPARE(shell->width(), width);
    QCOMPARE(SideBarOf(shell)->maximumWidth(), sideBar);
    QTRY_COMPARE(SideBarOf(shell)->width(), sideBar);
    // The pages get all that the side bar leaves: at 1024 that is 1024 - 204 = 820, starting at x
    // 204 without a gap or overlap.
    QTRY_COMPARE(PageStack(shell)->width(), width - sideBar);
    QCOMPARE(PageStack(shell)->x(), sideBar);
}

// Each item's page, built once: the same page shows again after the now-playing page.
void PlayerShellTest::pagesAreMadeOnFirstClick_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("signal");
    // The class is compared as text, so the video, photo and licence pages need no header here.
    // The object name has its own column because the music page's differs from its class name.
    QTest::addColumn<QString>("pageClass");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("music") << "Музыка" << int(SideBar::MUSIC) << "music" << "UI::Desktop::MusicPlaylistsWidgetDesktop"
                           << "MusicPlaylistsWidget";
    QTest::newRow("video") << "Видео" << int(SideBar::VIDEO) << "video" << "UI::Desktop::VideoPlaylistsWidgetDesktop"
                           << "VideoPlaylistsWidgetDesktop";
    QTest::newRow("photo") << "Фото" << int(SideBar::PHOTO) << "photo" << "UI::Desktop::PhotoPlaylistsWidgetDesktop"
                           << "PhotoPlaylistsWidgetDesktop";
    QTest::newRow("objects") << "Ваши объекты" << int(SideBar::OBJECTS) << "objects"
                             << "UI::Desktop::ObjectsWidgetDesktop" << "ObjectsWidgetDesktop";
    QTest::newRow("licence") << "Лицензия" << int(SideBar::LICENSE) << "license" << "UI::Desktop::LicenseWidgetDesktop"
                             << "LicenseWidgetDesktop";
    QTest::newRow("settings") << "Настройки" << int(SideBar::SETTINGS) << "settings"
                              << "UI::Desktop::SettingsWidgetDesktop" << "SettingsWidgetDesktop";
}

void PlayerShellTest::pagesAreMadeOnFirstClick()
{
    QFETCH(QString, label);
    QFETCH(int, item);
    QFETCH(QString, signal);
    QFETCH(QString, pageClass);
    QFETCH(QString, objectName);
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    QStackedWidget* pages = PageStack(shell);
    SideBarSignals sent(SideBarOf(shell));

    ClickSideBar(shell, label);
    // QPointer becomes null when the page is deleted. A page deleted and made again would
    // therefore fail the later comparison, even if the new one got the same address.
    QPointer<QWidget> page = pages->currentWidget();
    QCOMPARE(QString(page->metaObject()->className()), pageClass);
    QCOMPARE(page->objectName(), objectName);
    QCOMPARE(SideBarCurrentItem(shell), item);
    // The now-playing page and the one just made. The same count after the second visit shows that
    // no duplicate was added.
    QCOMPARE(pages->count(), 2);
    const QImage image = SaveScreenshot(window.get(), "player_shell_" + objectName);
    QVERIFY(!image.isNull());

    ClickSideBar(shell, "Плеер");
    QCOMPARE(pages->currentIndex(), 0);
    ClickSideBar(shell, label);
    QCOMPARE(pages->currentWidget(), page.data());
    QCOMPARE(pages->count(), 2);
    // The way back to the player sends its signal too, so for the music row the list is music,
    // player, music.
    QCOMPARE(sent.Sent(), (QStringList{signal, "player", signal}));
}

void PlayerShellTest::currentItemAndLogoutKeepTheHighlight()
{
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    SideBarSignals sent(SideBarOf(shell));
    // The player item is already current after sign-in, and clicking the current item sends no
    // signal.
    ClickSideBar(shell, "Плеер");
    QCOMPARE(sent.Sent(), QStringList());

    // Logout opens a dialog instead of a page, so the highlight must stay on the player item, both
    // while the dialog is open and after it is cancelled.
    ClickSideBar(shell, "Выход из аккаунта");
    QCOMPARE(sent.Sent(), QStringList{"logout"});
    QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog);
    QCOMPARE(dialog->GetPropertyOfChild("headerText", "text").toString(), QString("Выход из аккаунта"));
    QVERIFY(WaitForRendering(dialog));
    Click(FindItem(dialog, "cancelButton"));
    QCOMPARE(Top(), shell);
    // Logout never becomes the current item, so unlike the player item above it sends its signal
    // again on a second click.
    ClickSideBar(shell, "Выход из аккаунта");
    QCOMPARE(sent.Sent(), (QStringList{"logout", "logout"}));
    QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
}

void PlayerShellTest::activatePlayerButtonSendsNothing()
{
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    ClickSideBar(shell, "Музыка");
    // Built after the click on the music item, so that click's own signal does not spoil the empty
    // list expected below.
    SideBarSignals sent(SideBarOf(shell));
    // The first call moves the highlight from music to player, the second finds it already there.
    // Neither may send a signal, since PlayerButtonClicked stands for a user's click.
    SideBarOf(shell)->ActivatePlayerButton();
    QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
    SideBarOf(shell)->ActivatePlayerButton();
    QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
    QCOMPARE(sent.Sent(), QStringList());
    // The highlight moved; the page did not.
    QVERIFY(qobject_cast<MusicPlaylistsWidgetDesktop*>(PageStack(shell)->currentWidget()));
}

// The now-playing page dims the side bar twice; one click on the overlay lightens it.
void PlayerShellTest::blackoutHidesOnOneClick_data()
{
    AddThemeRows();
}

void PlayerShellTest::blackoutHidesOnOneClick()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    SideBarWidgetDesktop* sideBar = SideBarOf(shell);
    SideBarSignals sent(sideBar);
    auto* nowPlaying = qobject_cast<BaseWidgetDesktop*>(PageStack(shell)->widget(0));
    // Two calls in a row must not stack up: the overlay is either on or off, and the single click
    // below has to undo both.
    BlackoutAccess::Call(nowPlaying, true);
    BlackoutAccess::Call(nowPlaying, true);
    QQuickItem* blackout = FindItem(sideBar, "blackout");
    QVERIFY(blackout->isVisible());
    // The plain check is used here, without the side bar's colour, because the overlay changes how
    // the side bar looks.
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "player_shell_blackout"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Covered: no item takes the click.
    ClickSideBar(shell, "Музыка");
    QVERIFY(!blackout->isVisible());
    // The overlay swallowed the click: its own signal came, music did not, and the page stayed.
    // The same click repeated below reaches the item, which shows that nothing is left covering
    // it.
    QCOMPARE(sent.Sent(), QStringList{"hideBlackout"});
    QCOMPARE(PageStack(shell)->currentIndex(), 0);
    ClickSideBar(shell, "Музыка");
    QCOMPARE(sent.Sent(), (QStringList{"hideBlackout", "music"}));

    // The page can also lighten the side bar itself, without any click.
    BlackoutAccess::Call(nowPlaying, true);
    BlackoutAccess::Call(nowPlaying, false);
    QVERIFY(!blackout->isVisible());
}

// Every opening makes a page. "Плеер" leads back from it and releases it, as closing it does:
// however often the schedule is looked at, no page of it stays behind.
void PlayerShellTest::schedulePages()
{
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    QStackedWidget* pages = PageStack(shell);
    auto* nowPlaying = qobject_cast<NowPlayingWidgetDesktop*>(pages->widget(0));
    QList<QPointer<ScheduleWidgetDesktop>> opened;
    for (int round = 0; round < 25; ++round) {
        // The page's signal is emitted directly in place of a click on it. Two default-built
        // entries are enough, since only the page's life matters here; the later openings pass an
        // empty list.
        emit nowPlaying->OpenScheduleWidget(std::vector<UserFacingSchedule>(2));
        QPointer<ScheduleWidgetDesktop> page = qobject_cast<ScheduleWidgetDesktop*>(pages->currentWidget());
        QVERIFY(page);
        // Pointers to deleted pages are null by now and cannot match, so this fails only if an
        // earlier page that is still alive was shown again.
        QVERIFY(!opened.contains(page));
        QCOMPARE(page->objectName(), QString("ScheduleWidgetTablet"));
        // Holds in every round, so the page of the round before has left the stack before the new
        // one is counted.
        QCOMPARE(SchedulePages(pages), 1);
        // The schedule is none of the side bar's pages.
        QCOMPARE(SideBarCurrentItem(shell), -1);
        opened << page;
        ClickSideBar(shell, "Плеер");
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
    }
    QCOMPARE(pages->count(), 1);
    // Leaving the stack and being deleted are separate steps. The stack was checked above; after
    // this call each of the remembered pointers must be null.
    ReleasePoppedScreens();
    for (const QPointer<ScheduleWidgetDesktop>& page : opened)
        QVERIFY(!page);

    // The other way out: the page asks to be closed by its own signal. The result must be the same
    // as with the side bar, with the highlight back on the player item and the page deleted.
    emit nowPlaying->OpenScheduleWidget({});
    QPointer<ScheduleWidgetDesktop> closed = qobject_cast<ScheduleWidgetDesktop*>(pages->currentWidget());
    QVERIFY(closed);
    QVERIFY(WaitForRendering(closed));
    emit closed->Close();
    QCOMPARE(pages->currentWidget(), nowPlaying);
    QCOMPARE(pages->count(), 1);
    QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
    ReleasePoppedScreens();
    QVERIFY(!closed);
}

void PlayerShellTest::highlightComesBackAtItsRow_data()
{
    // The player item was current before the schedule opened, so its highlight returns to its old
    // row. The other two make it appear at a row it was not on.
    QTest::addColumn<QString>("label");
    for (const char* label : {"Плеер", "Музыка", "Настройки"})
        QTest::newRow(label) << QString(label);
}

// The schedule is none of the side bar's pages: the highlight hides while it shows, and comes back
// at the row clicked, rather than sliding in from another one.
void PlayerShellTest::highlightComesBackAtItsRow()
{
    QFETCH(QString, label);
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    QStackedWidget* pages = PageStack(shell);
    QQuickItem* highlight = FindItem(SideBarOf(shell), "highlightBackground");
    QVERIFY(highlight);
    emit qobject_cast<NowPlayingWidgetDesktop*>(pages->widget(0))->OpenScheduleWidget({});
    QVERIFY(WaitForRendering(pages->currentWidget()));
    QVERIFY(!highlight->isVisible());
    // The schedule is looked at for a while: whatever the hidden highlight does has ended.
    qreal lastY = -1;
    // The lambda runs again at each poll and succeeds once two polls in a row read the same y.
    // Starting from -1 keeps the first poll from passing by itself, as nothing has been compared
    // yet.
    QTRY_VERIFY([&] {
        const qreal y = highlight->mapToScene(QPointF()).y();
        const bool still = y == lastY;
        lastY = y;
        return still;
    }());
    ClickSideBar(shell, label);
    QVERIFY(highlight->isVisible());
    // Compared at once, without waiting, on purpose: a highlight sliding in from another row would
    // still be on its way here. Scene coordinates are used because the two items may have
    // different parents.
    QCOMPARE(highlight->mapToScene(QPointF()).y(), SideBarRow(shell, label)->mapToScene(QPointF()).y());
}

void PlayerShellTest::anotherPageRemovesTheSchedule()
{
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    QStackedWidget* pages = PageStack(shell);
    emit qobject_cast<NowPlayingWidgetDesktop*>(pages->widget(0))->OpenScheduleWidget({});
    QPointer<QWidget> schedule = pages->currentWidget();
    QList<int> schedulesWhenShown;
    // The count is taken at the very moment the settings page becomes current. Changes to other
    // pages, such as a step back to now-playing when the schedule is removed, are left out.
    connect(pages, &QStackedWidget::currentChanged, this, [&] {
        if (qobject_cast<SettingsWidgetDesktop*>(pages->currentWidget()))
            schedulesWhenShown << SchedulePages(pages);
    });
    ClickSideBar(shell, "Настройки");
    // One entry of 0 says two things: the settings page was shown once, and the schedule had
    // already left the stack by then. Removing it afterwards would give 1.
    QCOMPARE(schedulesWhenShown, QList<int>{0});
    QVERIFY(qobject_cast<SettingsWidgetDesktop*>(pages->currentWidget()));
    ReleasePoppedScreens();
    QVERIFY(!schedule);
}

// After a change of object every page but the now-playing one goes; the next clicks make new ones.
void PlayerShellTest::objectChangeStartsOverAtPlayer()
{
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    QStackedWidget* pages = PageStack(shell);
    // Three pages are opened in turn, music, schedule and objects, so that the change of object
    // has both kept and passing pages to clear away.
    ClickSideBar(shell, "Музыка");
    QPointer<QWidget> music = pages->currentWidget();
    emit qobject_cast<NowPlayingWidgetDesktop*>(pages->widget(0))->OpenScheduleWidget({});
    QPointer<QWidget> schedule = pages->currentWidget();
    ClickSideBar(shell, "Ваши объекты");
    QPointer<ObjectsWidgetDesktop> objects = qobject_cast<ObjectsWidgetDesktop*>(pages->currentWidget());
    QVERIFY(objects);
    QQuickItem* other = nullptr;
    // The name is looked for only once the throbber is hidden, because && stops at the first false
    // part. The assignment inside the condition keeps the found item for the click below.
    QTRY_VERIFY(!FindItem(objects, "fullScreenThrobber")->isVisible()
                && (other = TextShown(objects, QString::fromStdString(SecondObject().name))));
    // Recording begins after the preparing clicks, so the empty list further down shows that the
    // return to the player came without a side bar signal.
    SideBarSignals sent(SideBarOf(shell));

    Click(other);
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog && WaitForRendering(dialog));
    Click(FindItem(dialog, "okButton"));
    // The shell drops the page from inside the page's own answer to the change.
    QTRY_COMPARE(pages->count(), 1);
    QCOMPARE(SideBarCurrentItem(shell), int(SideBar::PLAYER));
    QVERIFY(qobject_cast<NowPlayingWidgetDesktop*>(pages->currentWidget()));
    QCOMPARE(sent.Sent(), QStringList());
    ReleasePoppedScreens();
    // None of the three may survive, including the schedule, which had already made way for the
    // objects page.
    QVERIFY(!objects && !music && !schedule);

    ClickSideBar(shell, "Ваши объекты");
    QVERIFY(qobject_cast<ObjectsWidgetDesktop*>(pages->currentWidget()));
    ClickSideBar(shell, "Музыка");
    QVERIFY(qobject_cast<MusicPlaylistsWidgetDesktop*>(pages->currentWidget()));
    // Now-playing, objects and music. The live counts below add that no earlier copy of either
    // page is still held outside the stack.
    QCOMPARE(pages->count(), 3);
    QCOMPARE(LiveScreens<ObjectsWidgetDesktop>(), 1);
    QCOMPARE(LiveScreens<MusicPlaylistsWidgetDesktop>(), 1);
}

// From the sign-in screen to the shell: the city on the last screen with its prefix, and the
// shell with the clock warning above the registration's screens.
void PlayerShellTest::registrationThroughToTheEnd_data()
{
    AddThemeRows();
}

void PlayerShellTest::registrationThroughToTheEnd()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    SignUpSuccessWidgetDesktop* success = Register("Нижний Новгород");
    QVERIFY(success);
    // The property shows what the view was given, the next check what it really displays; one
    // could be right without the other.
    QCOMPARE(success->GetPropertyOfChild("signUpSuccessView", "cityText").toString(), QString("г.Нижний Новгород"));
    QVERIFY(TextShown(success, "г.Нижний Новгород"));
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "sign_up_success"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Taken before the click, so the shell must land at index below, with the success screen right
    // under it at below - 1. With 4 screens before, these are 4 and 3.
    const int below = Stack()->count();
    Click(FindItem(success, "okButton"));
    auto* shell = TopAs<PlayerWidgetDesktop>();
    QVERIFY(shell);
    QCOMPARE(Stack()->count(), below + 1);
    QCOMPARE(Stack()->widget(below - 1), success);
    QVERIFY(qobject_cast<SignInWidgetDesktop*>(Stack()->widget(0)));
    QVERIFY(WaitForRendering(shell));
    // Opposite to a start with a saved sign-in, where the same view has to stay hidden.
    QVERIFY(LocalTimeWarningShown(shell));
    const QString shellProblem = ShellScreenshotProblem(SaveScreenshot(window.get(), "player_shell_warning"));
    QVERIFY2(shellProblem.isEmpty(), qPrintable(shellProblem));
}

// Below the shell a registration's screens: all take the new colours at once, the choice is
// stored, and the next start shows it.
void PlayerShellTest::themeSwitchChangesEveryScreen()
{
    SignUpSuccessWidgetDesktop* success = Register("Москва");
    QVERIFY(success);
    // Index 0 is the sign-in screen, so index 1 is the first screen that the registration put on
    // top of it.
    QWidget* firstOfRegistration = Stack()->widget(1);
    Click(FindItem(success, "okButton"));
    auto* shell = TopAs<PlayerWidgetDesktop>();
    QVERIFY(shell);
    QVERIFY(WaitForRendering(shell));
    // The loop relies on a dark start: its first click must give light and its second dark again.
    // Both directions are tested, and the test ends in the theme it began with.
    QVERIFY(UI::UiKit::GetInstance()->IsDarkTheme());

    for (bool dark : {false, true}) {
        Click(ThemeSwitch(shell));
        QCOMPARE(UI::UiKit::GetInstance()->IsDarkTheme(), dark);
        // The first check reads the theme in use, this one the stored choice that a later start
        // depends on.
        QCOMPARE(Core::Settings::DarkTheme(), dark);
        const QString problem = ShellScreenshotProblem(SaveScreenshot(window.get(), "theme_switched_shell"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (QWidget* below : {static_cast<QWidget*>(success), firstOfRegistration}) {
            // The lower screens are only brought to the front, not popped, so the stack stays
            // whole for the second round.
            Stack()->setCurrentWidget(below);
            // Only the last part of the class name goes into the file name, for example
            // SignUpSuccessWidgetDesktop, which keeps the colons out of it.
            const QString belowProblem = ScreenshotProblem(
                SaveScreenshot(window.get(), "theme_switched_below_" + QString(below->metaObject()->className()).section("::", -1)));
            QVERIFY2(belowProblem.isEmpty(), qPrintable(belowProblem));
        }
        // The switch belongs to the shell, so the shell must be in front and drawn again before
        // the next round clicks it.
        Stack()->setCurrentWidget(shell);
        QVERIFY(WaitForRendering(shell));

        qputenv(kExpectDarkVariable, dark ? "1" : "0");
        // The name is plain text and must match a slot of StartProbes; the compiler does not check
        // it.
        const ProbeRun run = RunProbe("startKeepsTheTheme");
        // The probe fails in its own process, so its output is passed on as the message here.
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
}

// A later start of the program, in a process of its own.
class StartProbes : public QObject {
    Q_OBJECT

private slots:
    // This class does not use the shell fixture, so it turns on the check for QML warnings itself,
    // once before its probe.
    void initTestCase()
    {
        FailOnQmlWarnings();
    }

    void startKeepsTheTheme()
    {
        // A variable that is unset or not a number reads as 0, which means that light is expected.
        const bool dark = qEnvironmentVariableIntValue(kExpectDarkVariable) == 1;
        // Checked before any window exists, so the theme can only come from what the earlier
        // process stored and not from a screen.
        QCOMPARE(UI::UiKit::GetInstance()->IsDarkTheme(), dark);
        MainWindowDesktop window;
        window.setMinimumSize(1024, 708);
        window.show();
        // The first screen comes once the saved sign-in has been read.
        QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(MainStack(window)->currentWidget()));
        // Fetched again because the wait above only tests the cast and keeps nothing.
        auto* shell = qobject_cast<PlayerWidgetDesktop*>(MainStack(window)->currentWidget());
        const QString problem = ShellScreenshotProblem(SaveScreenshot(&window, "theme_after_restart"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

int main(int argc, char** argv)
{
    // Both classes are handed over, the tests first and the probes second. The probe makes sense
    // only with the variable and settings left by themeSwitchChangesEveryScreen.
    return RunShellTest<PlayerShellTest, StartProbes>(argc, argv);
}

#include "PlayerShellTest.moc"
