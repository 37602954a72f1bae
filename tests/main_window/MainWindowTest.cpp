/*
 * Tests how the desktop main window stacks its screens, releases them and ends the application
 * when it is closed. The same executable plays two parts: main runs MainWindowTest, or
 * ClosingProbes when a probe name is set. MainWindowTest shares one window among its tests, pushes
 * and pops screens through MainWindowDesktop's static functions and reads the outcome from the
 * stacked widget. Popped screens go by deferred deletion, so the tests call ReleasePoppedScreens
 * before they expect a QPointer to be null. closingQuits runs one probe per row and judges it by
 * its exit code.
 */
#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/AccountsFixture.h"
#include "support/ConfigurationParts.h"
#include "support/EngineMedia.h"
#include "support/PlayerEvents.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NonskippableDialogWidgetDesktop;
using UI::Desktop::SignInWidgetDesktop;
using namespace TestSupport;

namespace {

NonskippableDialogWidgetDesktop* NewDialog(const QString& header)
{
    return new NonskippableDialogWidgetDesktop(header, "Подзаголовок");
}

// Lets the screens released by the stack go.
void ReleasePoppedScreens()
{
    // No event loop is running between the steps of a test, and processEvents() alone can leave
    // deferred deletions pending. A null receiver delivers them for all objects at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stores a configuration whose one period today plays music track 1 ("1.wav").
bool StoreMusicConfiguration()
{
    using namespace Core::DataTypes::Playback;
    PlaybackConfiguration configuration = MakeConfiguration();
    Track track = MakeTrack(1, Music, "1.wav");
    track.shop_id = 900;
    configuration.content[Music].push_back(track);
    configuration.playlists.push_back(MakePlaylist(1, Music, {1}));
    configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                      {MakePeriod("day", "00:00", "00:00", 1)})};
    return Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(configuration);
}

} // namespace

// Each makes the window, closes it as a user would, and runs the application until it quits.
class ClosingProbes : public AccountsFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls only the most derived initTestCase, so the fixture's own must be called
        // from here.
        AccountsFixture::initTestCase();
        FailOnQmlWarnings();
    }

    void nobodySignedIn()
    {
        CloseAndQuit();
    }

    void signedInWithoutPlayer()
    {
        QVERIFY(SignInFromSavedData());
        CloseAndQuit();
    }

    // The player's observers hear the stop.
    void musicPlaying()
    {
        using Core::DataTypes::Playback::Music;
        QVERIFY(StoreMusicConfiguration());
        QVERIFY(WriteMediaFile(Music, "1.wav", 30));
        const auto environment = SignInFromSavedData();
        QVERIFY(environment);
        const auto player = environment->GetContentPlayer();
        QVERIFY(player);
        PlayerEvents screen;
        player->AddObserver(&screen);
        // QVERIFY returns early when it fails. The guard is declared after screen, so on each way
        // out the observer is removed before it is destroyed.
        const auto detach = qScopeGuard([&] { player->RemoveObserver(&screen); });
        player->Start();
        QVERIFY(screen.WaitFor("track music 1 0", 5000));
        QVERIFY(player->CurrentState().playingNow);
        // Counting the states first proves that the final one, with playingNow false, was reported
        // during the closing and not earlier.
        const size_t statesBefore = screen.states.size();
        CloseAndQuit();
        QVERIFY(screen.states.size() > statesBefore);
        QVERIFY(!screen.states.back().playingNow);
        QVERIFY(!player->CurrentState().playingNow);
    }

private:
    // A failed check in here returns only from this helper. The probe is marked as failed, but its
    // caller still goes on to its next line.
    void CloseAndQuit()
    {
        MainWindowDesktop window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Only the window's own quit ends the application here.
        QApplication::setQuitOnLastWindowClosed(false);
        // A quit requested before exec() has no effect, so the close is queued to happen inside
        // the running loop.
        QTimer::singleShot(0, &window, [&] { window.close(); });
        // Limits the wait: if closing does not quit, the loop ends after five seconds with 1, and
        // the comparison with 0 fails instead of the probe hanging.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!window.isVisible());
    }
};

class MainWindowTest : public AccountsFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstScreenIsSignIn();
    void popsShowTheScreensBelowDownToTheBackground_data();
    void popsShowTheScreensBelowDownToTheBackground();
    void popAllLeavesOneNewSignInScreen_data();
    void popAllLeavesOneNewSignInScreen();
    void handlerThatPopsItsScreenRunsOn_data();
    void handlerThatPopsItsScreenRunsOn();
    void noPoppedDialogStaysAlive();
    void closingQuits_data();
    void closingQuits();

private:
    QStackedWidget* Stack() const
    {
        // The central widget must stay a QStackedWidget: for anything else the cast gives null,
        // and the callers use the result directly.
        return qobject_cast<QStackedWidget*>(window->centralWidget());
    }

    // Leaves the stack empty.
    void EmptyStack()
    {
        // Ends only because each pop takes exactly one screen off the stack.
        while (Stack()->count() > 0)
            MainWindowDesktop::PopCurrentWidget();
        ReleasePoppedScreens();
    }

    // Made once in initTestCase and shared by the tests. It goes with the test object, which main
    // declares after the QApplication, so the window is destroyed while the application still
    // exists.
    std::unique_ptr<MainWindowDesktop> window;
};

// Before the window exists the stack operations do nothing.
void MainWindowTest::initTestCase()
{
    AccountsFixture::initTestCase();
    FailOnQmlWarnings();
    auto* early = new QWidget();
    // With no window to take it, the pushed widget stays without a parent and still belongs to
    // this test, which deletes it below. The zero count of sign-in screens shows that popping all
    // made none either.
    MainWindowDesktop::PushWidget(early);
    MainWindowDesktop::PopCurrentWidget();
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    QVERIFY(!early->parent());
    QVERIFY(!early->isVisible());
    QCOMPARE(LiveScreens<SignInWidgetDesktop>(), 0);
    delete early;

    // Qt Test calls init() only after initTestCase, so the per-test set-up is run by hand before
    // the window is built.
    AccountsFixture::init();
    // Pairs with the opposite check in firstScreenIsSignIn: the kit reports a smartphone until the
    // window has been made.
    QVERIFY(UI::UiKit::GetInstance()->IsSmartphone());
    window = std::make_unique<MainWindowDesktop>();
    window->setMinimumSize(1024, 708);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void MainWindowTest::init()
{
    AccountsFixture::init();
    UseTheme(true);
}

// Every test leaves the window as start-up does: visible, with one sign-in screen.
void MainWindowTest::cleanup()
{
    // Cleanup runs after a failed test too, so it assumes nothing about the stack, theme or
    // visibility left behind. The theme comes first so that the new sign-in screen is made under
    // the dark one.
    UseTheme(true);
    window->show();
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    ReleasePoppedScreens();
}

void MainWindowTest::firstScreenIsSignIn()
{
    QCOMPARE(window->windowTitle(), QString("ЛИРАНО"));
    QVERIFY(!UI::UiKit::GetInstance()->IsSmartphone());
    // Declared first, so it runs first and sees the stack as the window's construction left it;
    // init() does not touch it.
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(qobject_cast<SignInWidgetDesktop*>(Stack()->currentWidget()));
    for (bool dark : {true, false}) {
        UseTheme(dark);
        const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "sign_in"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void MainWindowTest::popsShowTheScreensBelowDownToTheBackground_data()
{
    AddThemeRows();
}

void MainWindowTest::popsShowTheScreensBelowDownToTheBackground()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    EmptyStack();
    // QPointers turn null when their object is destroyed, which is how the end of the test tells
    // released dialogs from leaked ones.
    QPointer<NonskippableDialogWidgetDesktop> a = NewDialog("A");
    QPointer<NonskippableDialogWidgetDesktop> b = NewDialog("B");
    QPointer<NonskippableDialogWidgetDesktop> c = NewDialog("C");
    for (QWidget* screen : {a.data(), b.data(), c.data()})
        MainWindowDesktop::PushWidget(screen);
    QCOMPARE(Stack()->currentWidget(), c.data());
    QVERIFY(WaitForRendering(window.get()));

    MainWindowDesktop::PopCurrentWidget();
    QCOMPARE(Stack()->currentWidget(), b.data());
    QVERIFY(b->isVisible());
    MainWindowDesktop::PopCurrentWidget();
    QCOMPARE(Stack()->currentWidget(), a.data());
    QVERIFY(a->isVisible());
    MainWindowDesktop::PopCurrentWidget();
    QCOMPARE(Stack()->count(), 0);
    // A pop on the empty stack changes nothing.
    MainWindowDesktop::PopCurrentWidget();
    QCOMPARE(Stack()->count(), 0);
    ReleasePoppedScreens();
    QVERIFY(!a && !b && !c);

    // A resize paints the background in the theme's colour; nothing else is left to see.
    window->resize(1100, 760);
    const QImage image = SaveScreenshot(window.get(), "empty_stack");
    const QRgb background = UI::UiKit::GetInstance()->ScreenBackgroundColor().rgb();
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(pixels.size(), QSize(1100, 760));
    // Samples a grid instead of comparing each pixel: x runs from 0 to 1099 and y from 0 to 756 in
    // steps of 7, so 158 by 109 points are checked.
    for (int y = 0; y < pixels.height(); y += 7) {
        for (int x = 0; x < pixels.width(); x += 7)
            QCOMPARE(QColor(pixels.pixel(x, y)), QColor(background));
    }
    window->resize(1024, 708);
}

void MainWindowTest::popAllLeavesOneNewSignInScreen_data()
{
    QTest::addColumn<int>("screens");
    for (int screens : {0, 1, 3, 4, 7})
        QTest::newRow(qPrintable(QString::number(screens))) << screens;
}

void MainWindowTest::popAllLeavesOneNewSignInScreen()
{
    QFETCH(int, screens);
    EmptyStack();
    std::vector<QPointer<QWidget>> pushed;
    for (int index = 0; index < screens; ++index) {
        // Even positions get a sign-in screen and odd ones a dialog. With 3 screens the stack is
        // sign-in, dialog, sign-in; with 0 nothing is pushed and the call starts from an empty
        // stack.
        QWidget* screen = index % 2 ? static_cast<QWidget*>(NewDialog("Диалог")) : new SignInWidgetDesktop();
        MainWindowDesktop::PushWidget(screen);
        pushed.emplace_back(screen);
    }
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    QCOMPARE(Stack()->count(), 1);
    auto* intro = qobject_cast<SignInWidgetDesktop*>(Stack()->currentWidget());
    QVERIFY(intro);
    ReleasePoppedScreens();
    for (const QPointer<QWidget>& screen : pushed)
        QVERIFY(!screen);
    // As the pushed screens are gone by now, the single live sign-in screen must be a new one and
    // not one of them kept at the bottom.
    QCOMPARE(LiveScreens<SignInWidgetDesktop>(), 1);
    QCOMPARE(LiveScreens<NonskippableDialogWidgetDesktop>(), 0);
    QVERIFY(WaitForRendering(window.get()));
    QVERIFY(intro->isVisible());
}

void MainWindowTest::handlerThatPopsItsScreenRunsOn_data()
{
    QTest::addColumn<bool>("popAll");
    QTest::newRow("pops itself") << false;
    QTest::newRow("returns to sign-in") << true;
}

// The handler pops its own dialog from inside the dialog's click, then goes on using it.
void MainWindowTest::handlerThatPopsItsScreenRunsOn()
{
    QFETCH(bool, popAll);
    QPointer<NonskippableDialogWidgetDesktop> dialog = NewDialog("Заголовок");
    QStringList steps;
    // Captures by reference, which holds because the click comes from this same function while its
    // locals are alive.
    dialog->SetOkButtonHandler([&] {
        if (popAll)
            MainWindowDesktop::PopAllWidgetsAndShowIntro();
        else
            MainWindowDesktop::PopCurrentWidget();
        steps << "popped";
        dialog->SetPropertyOfChild("headerText", "text", "После");
        steps << dialog->GetPropertyOfChild("headerText", "text").toString();
        // The handler is still running inside the dialog's click, so processing events here must
        // not destroy the dialog. A deferred deletion posted at this loop level stays pending
        // until ReleasePoppedScreens.
        QCoreApplication::processEvents();
        steps << (dialog ? "alive" : "gone");
    });
    MainWindowDesktop::PushWidget(dialog);
    QVERIFY(WaitForRendering(window.get()));
    Click(FindItem(dialog, "okButton"));
    QCOMPARE(steps, (QStringList{"popped", "После", "alive"}));
    QVERIFY(dialog);
    QVERIFY(!dialog->parent());
    // One screen remains in both rows: the sign-in screen that was below the dialog, or the new
    // one made by popping all.
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(Stack()->currentWidget() != dialog);
    ReleasePoppedScreens();
    QVERIFY(!dialog);
}

// An unattended player shows a dialog every few minutes: none of them may stay.
void MainWindowTest::noPoppedDialogStaysAlive()
{
    QList<QPointer<NonskippableDialogWidgetDesktop>> dialogs;
    for (int cycle = 0; cycle < 200; ++cycle) {
        auto* dialog = NewDialog(QString("Диалог %1").arg(cycle));
        dialog->SetOkButtonHandler([] { MainWindowDesktop::PopCurrentWidget(); });
        MainWindowDesktop::PushWidget(dialog);
        dialogs << dialog;
        QVERIFY(WaitForRendering(dialog));
        Click(FindItem(dialog, "okButton"));
        QCOMPARE(Stack()->count(), 1);
        // Even a zero wait processes events and delivers deferred deletions once, so dialogs can
        // go between cycles as they would in a running application.
        QTest::qWait(0);
    }
    ReleasePoppedScreens();
    // The pointers account for the 200 dialogs made here; the count of live screens below would
    // also show a dialog made elsewhere.
    QCOMPARE(std::count_if(dialogs.begin(), dialogs.end(), [](const auto& dialog) { return !dialog.isNull(); }), 0);
    QCOMPARE(LiveScreens<NonskippableDialogWidgetDesktop>(), 0);
}

// Closing runs in a process of its own: once the application has quit, no event loop of the
// process runs any more.
void MainWindowTest::closingQuits_data()
{
    QTest::addColumn<QString>("probe");
    // The value must match the name of a ClosingProbes slot; the row's title is only a label. A
    // new probe needs both a slot and a row.
    QTest::newRow("nobody signed in") << "nobodySignedIn";
    QTest::newRow("signed in without a player") << "signedInWithoutPlayer";
    QTest::newRow("music playing") << "musicPlaying";
}

void MainWindowTest::closingQuits()
{
    QFETCH(QString, probe);
    const ProbeRun run = RunProbe(probe);
    // The probe's own output becomes the failure message, since its failed checks are reported in
    // the other process.
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The result is dropped: the call makes sure that the kit exists, after the application and
    // before either branch builds a window.
    UI::UiKit::GetInstance();
    if (!ProbeName().isEmpty()) {
        ClosingProbes probes;
        // The returned value becomes the process's exit code, which closingQuits compares with 0.
        return ExecProbeTest(&probes);
    }
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
