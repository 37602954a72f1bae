#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/Accounts.h"
#include "support/AccountsFixture.h"
#include "support/EngineMedia.h"
#include "support/EngineSound.h"
#include "support/PlayReports.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "support/ServedConfiguration.h"
#include "support/ToneFiles.h"
#include "ui/desktop/LastPeriodFinishedWidgetDesktop.h"
#include "ui/desktop/LoadingConfigurationErrorWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using UI::Desktop::ConfigurationRetryWidgetDesktop;
using UI::Desktop::LastPeriodFinishedWidgetDesktop;
using UI::Desktop::LoadingConfigurationErrorWidgetDesktop;
using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NonskippableDialogWidgetDesktop;
using UI::Desktop::NowPlayingWidgetDesktop;
using namespace TestSupport;

namespace {

const QByteArray kConfigurationPath = "/playback/configuration_v2";

// The two screens differ only in their documents; the tests run on both.
enum class Kind { LastPeriod, LoadingError };

// Returns the common base class, so one test body serves both kinds. The new screen has no parent;
// the tests hand it to PushWidget().
ConfigurationRetryWidgetDesktop* NewScreen(Kind kind)
{
    if (kind == Kind::LastPeriod)
        return new LastPeriodFinishedWidgetDesktop();
    return new LoadingConfigurationErrorWidgetDesktop();
}

void AddKindRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("last period finished") << Kind::LastPeriod;
    QTest::newRow("loading error") << Kind::LoadingError;
}

// isVisible() gives the effective visibility, so a hidden parent item also makes this false. The
// tests read it as the sign that a load is running.
bool ThrobberShown(QWidget* screen)
{
    return FindItem(screen, "fullScreenThrobber")->isVisible();
}

} // namespace

// The macro specialises a Qt template at global scope, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Kind)

class RetryScreensTest : public AccountsFixture {
    Q_OBJECT

protected:
    // The object is served a configuration of one music period today.
    QJsonObject ServiceState() const override
    {
        // The number is lower than the 4 and the 5 that lastPeriodEnds() serves later, so each of
        // those counts as newer. The playlist has no tracks; tests that only look at playingNow
        // can do with that.
        ServedConfiguration configuration(3, service->MediaUrl());
        configuration.AddPlaylist(1, Core::DataTypes::Playback::Music, {});
        configuration.AddPeriod(Today(), "day", "00:00", "00:00", 1);
        return configuration.ServedIn(AccountsState());
    }

    static QString Today() { return QString::fromStdString(Core::Utilities::LocalTimeHelper::CurrentDateToString()); }
    QStackedWidget* Stack() const { return qobject_cast<QStackedWidget*>(window->centralWidget()); }
    // Signed in from the saved data, the now-playing page pushed on the stack, rendered, its first
    // load under way.
    NowPlayingWidgetDesktop* PushPage();
    static std::shared_ptr<Core::ContentPlaying::Player> Player();
    // Popped screens are deleted through deferred-delete events. Sending those events at once lets
    // a QPointer check right after it see the deletion without waiting for the event loop.
    static void ReleasePoppedScreens() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Made once in initTestCase() and shared by the tests, so whatever a test leaves on its stack
    // would be met by the next one.
    std::unique_ptr<MainWindowDesktop> window;

protected slots:
    void initTestCase();
    void init();
    void cleanup();

private slots:
    void looks_data();
    void looks();
    void failedRetryStaysForAnotherTry_data() { AddKindRows(); }
    void failedRetryStaysForAnotherTry();
    void successfulRetryRemovesItsOwnScreenOnly_data();
    void successfulRetryRemovesItsOwnScreenOnly();
    void clicksWhileRetryingDoNothing_data() { AddKindRows(); }
    void clicksWhileRetryingDoNothing();
    void cancelLeavesWithoutTheHandler_data() { AddKindRows(); }
    void cancelLeavesWithoutTheHandler();
    void answerAfterTheScreenIsGoneDoesNothing_data() { AddKindRows(); }
    void answerAfterTheScreenIsGoneDoesNothing();
    void withoutUserEnvironmentRetryDoesNothing_data() { AddKindRows(); }
    void withoutUserEnvironmentRetryDoesNothing();
    void pageFailedLoad_data();
    void pageFailedLoad();
    void pageFailedLoadEndsByItself_data();
    void pageFailedLoadEndsByItself();
    void pageLastPeriodEnds();

private:
    // Pushed on the stack with a handler that counts its runs in `handlerRuns`.
    ConfigurationRetryWidgetDesktop* Push(Kind kind);

    // Reset in init(). It counts only while the handler from Push() is in place;
    // successfulRetryRemovesItsOwnScreenOnly() replaces that handler and keeps its own list.
    int handlerRuns = 0;
};

// Run under a clock that reaches the end of a period within seconds.
class RetryScreensProbes : public RetryScreensTest {
    Q_OBJECT

private slots:
    // In a class of its own, so that a plain run, which executes RetryScreensTest, does not
    // include it. Only a run with a probe name gets here.
    void lastPeriodEnds();
};

void RetryScreensTest::initTestCase()
{
    // Qt Test calls just the slot of the most derived class, so the fixture's own set-up has to be
    // called from here. The same holds for init().
    AccountsFixture::initTestCase();
    FailOnQmlWarnings();
    window = std::make_unique<MainWindowDesktop>();
    window->setMinimumSize(1024, 708);
    window->resize(1280, 800);
    window->show();
    // The tests click items, wait for rendering and take screenshots, and all of this needs a
    // window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void RetryScreensTest::init()
{
    AccountsFixture::init();
    handlerRuns = 0;
}

void RetryScreensTest::cleanup()
{
    // The player is reached through the signed-in environment, so it is stopped before the window
    // goes back to the intro. The pointer is empty after a test that never signed in.
    if (const auto player = Player())
        player->Stop(true);
    service->SetFaults({});
    UseTheme(true);
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    // Comes after the pop, which is what schedules the deletions. Otherwise screens of this test
    // could still be alive in the next one, where pageFailedLoad() counts live screens.
    ReleasePoppedScreens();
}

// Faults meant for the page's first load must be set before this call, because pushing the page
// starts that load. A failed sign-in gives null, which callers check with QVERIFY; a page that
// does not render is only warned about and still returned.
NowPlayingWidgetDesktop* RetryScreensTest::PushPage()
{
    if (!SignInFromSavedData())
        return nullptr;
    auto* page = new NowPlayingWidgetDesktop(false);
    MainWindowDesktop::PushWidget(page);
    if (!WaitForRendering(page))
        qWarning("the now-playing page did not render");
    return page;
}

// Relies on the callback running before GetSignedInEnvironment() returns, since the result is read
// right after. If the callback does not run, the pointer stays empty, so callers that use it
// unchecked must be signed in.
std::shared_ptr<Core::ContentPlaying::Player> RetryScreensTest::Player()
{
    std::shared_ptr<Core::ContentPlaying::Player> player;
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> environment) { player = environment->GetContentPlayer(); });
    return player;
}

// Does not need a signed-in user: the environment matters only when the retry button is clicked.
// The handler captures the test object and adds to handlerRuns.
ConfigurationRetryWidgetDesktop* RetryScreensTest::Push(Kind kind)
{
    ConfigurationRetryWidgetDesktop* screen = NewScreen(kind);
    screen->SetConfigurationLoadedHandler([this] { ++handlerRuns; });
    MainWindowDesktop::PushWidget(screen);
    if (!WaitForRendering(screen))
        qWarning("the retry screen did not render");
    return screen;
}

void RetryScreensTest::looks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subtitle");
    const QString lastPeriod = "Воспроизведение завершено, ошибка обновления\nрасписания.";
    const QString loadingError = "Ошибка обновления расписания.\nВоспроизведение контента невозможно.";
    QTest::newRow("last period, dark") << Kind::LastPeriod << true << "last_period_finished" << lastPeriod;
    QTest::newRow("last period, light") << Kind::LastPeriod << false << "last_period_finished" << lastPeriod;
    QTest::newRow("loading error, dark") << Kind::LoadingError << true << "loading_configuration_error"
                                         << loadingError;
    QTest::newRow("loading error, light") << Kind::LoadingError << false << "loading_configuration_error"
                                          << loadingError;
}

void RetryScreensTest::looks()
{
    QFETCH(Kind, kind);
    QFETCH(bool, dark);
    QFETCH(QString, name);
    QFETCH(QString, subtitle);
    // The theme is chosen before the screen is created, so the screen is built with it. cleanup()
    // switches back to the dark one for the next test.
    UseTheme(dark);
    ConfigurationRetryWidgetDesktop* screen = Push(kind);
    QVERIFY(!ThrobberShown(screen));
    QCOMPARE(FindItem(screen, "retryButton")->property("text").toString(), QString("Повторить"));
    QCOMPARE(FindItem(screen, "cancelButton")->property("text").toString(), QString("Отмена"));
    QStringList texts;
    // The titles are not looked up by object name. Having a wrapMode property is what marks an
    // item as a text here, and the expected strings must be among those found.
    for (QQuickItem* item : QuickWidgetOf(screen)->rootObject()->findChildren<QQuickItem*>()) {
        if (item->metaObject()->indexOfProperty("wrapMode") >= 0)
            texts << item->property("text").toString();
    }
    QVERIFY2(texts.contains("Ошибка"), qPrintable(texts.join(" | ")));
    QVERIFY2(texts.contains(subtitle), qPrintable(texts.join(" | ")));
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), name));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // While a load runs, the throbber covers the screen.
    QVERIFY(SignInFromSavedData());
    // The user signs in only after the screen was pushed, and the retry still works. The delay of
    // 1.5 s keeps the load open while the throbber is checked and the second screenshot is taken.
    service->SetFaults({{QString(kConfigurationPath), QJsonObject{{"delay_ms", 1500}}}});
    Click(FindItem(screen, "retryButton"));
    QVERIFY(ThrobberShown(screen));
    SaveScreenshot(window.get(), name + "_retrying");
    QTRY_COMPARE(handlerRuns, 1);
}

// A load that fails hides the throbber and leaves the screen as it was; the next one succeeds.
void RetryScreensTest::failedRetryStaysForAnotherTry()
{
    QFETCH(Kind, kind);
    QVERIFY(SignInFromSavedData());
    QWidget* below = Stack()->currentWidget();
    ConfigurationRetryWidgetDesktop* screen = Push(kind);
    service->SetFaults({{QString(kConfigurationPath), QJsonObject{{"api_error", 500000}}}});
    Click(FindItem(screen, "retryButton"));
    QVERIFY(ThrobberShown(screen));
    QTRY_VERIFY(!ThrobberShown(screen));
    // One click makes one request: the failure is not followed by an automatic second try. After
    // the next click the total is 2, which also shows that signing in asks for no configuration.
    QCOMPARE(service->RequestsTo(kConfigurationPath).size(), size_t(1));
    QCOMPARE(handlerRuns, 0);
    QCOMPARE(Stack()->currentWidget(), screen);

    service->SetFaults({});
    Click(FindItem(screen, "retryButton"));
    QTRY_COMPARE(handlerRuns, 1);
    QCOMPARE(service->RequestsTo(kConfigurationPath).size(), size_t(2));
    QCOMPARE(Stack()->currentWidget(), below);
}

void RetryScreensTest::successfulRetryRemovesItsOwnScreenOnly_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("above");
    QTest::addColumn<bool>("changed");
    // The first element names std::pair so that the type of the list can be deduced; the second
    // then needs only braces. Four rows for each of the two kinds make eight.
    for (auto [kind, name] : {std::pair{Kind::LastPeriod, "last period"}, {Kind::LoadingError, "loading error"}}) {
        QTest::addRow("%s, alone", name) << kind << "" << true;
        QTest::addRow("%s, alone, configuration unchanged", name) << kind << "" << false;
        QTest::addRow("%s, a dialog pushed above meanwhile", name) << kind << "dialog" << true;
        QTest::addRow("%s, another retry screen pushed above meanwhile", name) << kind << "retry" << true;
    }
}

void RetryScreensTest::successfulRetryRemovesItsOwnScreenOnly()
{
    QFETCH(Kind, kind);
    QFETCH(QString, above);
    QFETCH(bool, changed);
    const auto environment = SignInFromSavedData();
    QVERIFY(environment);
    // Loading once beforehand stores the served configuration, so the retry finds nothing new. The
    // screen must go and the handler must run in that case too. The wait keeps `stored` alive
    // until the callback has written to it.
    if (!changed) {
        bool stored = false;
        environment->LoadPlaybackConfiguration([&](bool, std::string) { stored = true; }, {});
        QTRY_VERIFY(stored);
    }
    QWidget* below = Stack()->currentWidget();
    QPointer<ConfigurationRetryWidgetDesktop> screen = Push(kind);
    // A handler set twice: the second one runs.
    QStringList handlers;
    screen->SetConfigurationLoadedHandler([&] { handlers << "first"; });
    screen->SetConfigurationLoadedHandler([&] { handlers << "second"; });
    // Both paths are delayed, so whichever one the retry asks first, its answer comes after the
    // widget below has been pushed.
    service->SetFaults({{QString(kConfigurationPath), QJsonObject{{"delay_ms", 700}}},
                        {"/playback/version", QJsonObject{{"delay_ms", 700}}}});
    Click(FindItem(screen, "retryButton"));

    // With a widget above, the finished screen has to leave from the middle of the stack. Below,
    // screen and dialog make 3; afterwards 2 remain and the dialog is still on top. Popping the
    // top widget instead would remove the dialog. Alone, the stack goes from 2 to 1.
    QWidget* top = nullptr;
    if (above == "dialog")
        top = new NonskippableDialogWidgetDesktop("Ошибка", "Текущий период расписания не найден.");
    else if (above == "retry")
        top = NewScreen(Kind::LoadingError);
    if (top)
        MainWindowDesktop::PushWidget(top);

    // The list must hold exactly one entry, so this checks both that the second handler replaced
    // the first and that it ran once.
    QTRY_COMPARE(handlers, QStringList{"second"});
    ReleasePoppedScreens();
    QVERIFY(!screen);
    QCOMPARE(Stack()->count(), top ? 2 : 1);
    QCOMPARE(Stack()->currentWidget(), top ? top : below);
    QCOMPARE(Stack()->widget(0), below);
}

// The last-period document lets clicks through its throbber: the screen ignores them itself.
void RetryScreensTest::clicksWhileRetryingDoNothing()
{
    QFETCH(Kind, kind);
    QVERIFY(SignInFromSavedData());
    // Two screens beneath: a second pop would show the wrong one.
    auto* dialog = new NonskippableDialogWidgetDesktop("Ошибка", "Подзаголовок");
    MainWindowDesktop::PushWidget(dialog);
    ConfigurationRetryWidgetDesktop* screen = Push(kind);
    service->SetFaults({{QString(kConfigurationPath), QJsonObject{{"delay_ms", 1000}}}});
    QQuickItem* retry = FindItem(screen, "retryButton");
    QQuickItem* cancel = FindItem(screen, "cancelButton");
    const QPointF retryCentre(retry->width() / 2, retry->height() / 2);
    const QPointF cancelCentre(cancel->width() / 2, cancel->height() / 2);
    Click(retry);
    QVERIFY(ThrobberShown(screen));
    // The mouse clicks take the path of a user, through the document. The direct calls after them
    // reach the screen even where a document stops the mouse, so its own guard is tested for both
    // kinds.
    ClickAt(retry, retryCentre);
    ClickAt(cancel, cancelCentre);
    screen->RetryButtonClicked();
    screen->CancelButtonClicked();
    QCOMPARE(Stack()->currentWidget(), screen);
    // The first widget, the dialog and the screen make 3. The successful load takes away one,
    // which leaves the dialog on top of 2.
    QCOMPARE(Stack()->count(), 3);

    QTRY_COMPARE(handlerRuns, 1);
    QCOMPARE(service->RequestsTo(kConfigurationPath).size(), size_t(1));
    QCOMPARE(Stack()->count(), 2);
    QCOMPARE(Stack()->currentWidget(), dialog);
    // Nothing more comes later.
    QTest::qWait(300);
    QCOMPARE(handlerRuns, 1);
    QCOMPARE(Stack()->currentWidget(), dialog);
}

// Cancelling takes effect within the click, so the stack is compared without waiting. Only the
// deletion is deferred, hence the release before the pointer check. No request for a configuration
// may have been made.
void RetryScreensTest::cancelLeavesWithoutTheHandler()
{
    QFETCH(Kind, kind);
    QVERIFY(SignInFromSavedData());
    QWidget* below = Stack()->currentWidget();
    QPointer<ConfigurationRetryWidgetDesktop> screen = Push(kind);
    Click(FindItem(screen, "cancelButton"));
    QCOMPARE(Stack()->currentWidget(), below);
    ReleasePoppedScreens();
    QVERIFY(!screen);
    QCOMPARE(handlerRuns, 0);
    QVERIFY(service->RequestsTo(kConfigurationPath).empty());
}

// The signed-in state ends while the load runs: the late answer finds no screen and runs nothing.
void RetryScreensTest::answerAfterTheScreenIsGoneDoesNothing()
{
    QFETCH(Kind, kind);
    QVERIFY(SignInFromSavedData());
    QPointer<ConfigurationRetryWidgetDesktop> screen = Push(kind);
    service->SetFaults({{QString(kConfigurationPath), QJsonObject{{"delay_ms", 500}}}});
    Click(FindItem(screen, "retryButton"));
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    ReleasePoppedScreens();
    QVERIFY(!screen);
    QWidget* signIn = Stack()->currentWidget();
    // Makes sure that the load had really begun before the screen went away; without a request the
    // checks below would prove nothing.
    QTRY_COMPARE(service->RequestsTo(kConfigurationPath).size(), size_t(1));
    // Longer than the 500 ms delay, counted from when the request was seen, so the late answer has
    // had time to arrive.
    QTest::qWait(700);
    QCOMPARE(handlerRuns, 0);
    QCOMPARE(Stack()->currentWidget(), signIn);
    QCOMPARE(Stack()->count(), 1);
}

// Nobody signs in here, so there is no environment to load with. The click must then show no
// throbber, send no request of any kind and leave the screen in place.
void RetryScreensTest::withoutUserEnvironmentRetryDoesNothing()
{
    QFETCH(Kind, kind);
    ConfigurationRetryWidgetDesktop* screen = Push(kind);
    Click(FindItem(screen, "retryButton"));
    QVERIFY(!ThrobberShown(screen));
    QTest::qWait(200);
    QVERIFY(service->Requests().empty());
    QCOMPARE(Stack()->currentWidget(), screen);
    // Cancel still leaves.
    Click(FindItem(screen, "cancelButton"));
    QVERIFY(Stack()->currentWidget() != screen);
}

// The second column says whether the retry screen is expected. The first three faults are errors
// reported by the service's API; the last is a plain HTTP 500 with an empty body.
void RetryScreensTest::pageFailedLoad_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("retryScreen");
    QTest::newRow("blocked account") << QJsonObject{{"api_error", 403003}} << false;
    QTest::newRow("object exported") << QJsonObject{{"api_error", 403013}} << false;
    QTest::newRow("wrong token") << QJsonObject{{"api_error", 403010}} << true;
    QTest::newRow("server error") << QJsonObject{{"status", 500}, {"body", ""}} << true;
}

// With nothing stored, a failed load of the page leaves play and the advertising list disabled; it
// offers a retry unless the shell answers the error with an account dialog.
void RetryScreensTest::pageFailedLoad()
{
    QFETCH(QJsonObject, fault);
    QFETCH(bool, retryScreen);
    service->SetFaults({{QString(kConfigurationPath), fault}});
    QWidget* page = PushPage();
    QVERIFY(page);
    // The load is already under way when PushPage() returns, so the property turning false marks
    // its end and not a load that has yet to start.
    QTRY_VERIFY(!FindItem(page, "updateScheduleButton")->property("updating").toBool());
    // Gives a late or second screen time to appear before the screens are counted.
    QTest::qWait(300);
    QCOMPARE(LiveScreens<LoadingConfigurationErrorWidgetDesktop>(), retryScreen ? 1 : 0);
    // Works in both directions: for the two account errors the page itself must still be the
    // current widget, so nothing may have been pushed on the stack.
    QCOMPARE(Stack()->currentWidget() != page, retryScreen);
    if (retryScreen)
        QVERIFY(qobject_cast<LoadingConfigurationErrorWidgetDesktop*>(Stack()->currentWidget()));
    QVERIFY(!FindItem(page, "playButton")->isEnabled());
    QVERIFY(!FindItem(page, "adsListButton")->isEnabled());
}

void RetryScreensTest::pageFailedLoadEndsByItself_data()
{
    QTest::addColumn<bool>("timed");
    QTest::addColumn<bool>("autoPlay");
    QTest::newRow("retry, automatic play") << false << true;
    QTest::newRow("retry, no automatic play") << false << false;
    QTest::newRow("timed check, automatic play") << true << true;
    QTest::newRow("timed check, no automatic play") << true << false;
}

// With nothing stored a failed first load leaves the retry screen. A retry or a timed check that
// then stores a configuration removes it and gives the page what a first load that succeeded
// gives: play, the advertising list and, when automatic play is on, playback without a hand.
void RetryScreensTest::pageFailedLoadEndsByItself()
{
    QFETCH(bool, timed);
    QFETCH(bool, autoPlay);
    // Set before the page exists, so that the setting already holds when the page's first load is
    // made.
    Core::Settings::SetAutoPlayOnAppStart(autoPlay);
    service->SetFaults({{QString(kConfigurationPath), QJsonObject{{"status", 500}}}});
    QWidget* page = PushPage();
    QVERIFY(page);
    QTRY_VERIFY(qobject_cast<LoadingConfigurationErrorWidgetDesktop*>(Stack()->currentWidget()));
    QPointer<QWidget> retry = Stack()->currentWidget();
    QVERIFY(WaitForRendering(retry));
    service->SetFaults({});
    // Calling the timer's function directly runs the timed check now, without waiting for the
    // timer. In this case nobody touches the retry screen, and it still has to disappear.
    if (timed) {
        Core::UserEnvironment::GetSignedInEnvironment(
            [](std::shared_ptr<Core::UserEnvironment> environment) { environment->UpdateTimerFired(); });
    } else {
        Click(FindItem(retry, "retryButton"));
    }
    QTRY_COMPARE(Stack()->currentWidget(), page);
    ReleasePoppedScreens();
    QVERIFY(!retry);
    QVERIFY(FindItem(page, "playButton")->isEnabled());
    QVERIFY(FindItem(page, "adsListButton")->isEnabled());
    if (autoPlay) {
        QTRY_VERIFY(Player()->CurrentState().playingNow);
        return;
    }
    // Without automatic play the player must stay still for a while, which a single immediate
    // check could not show. The click then proves that the enabled button really starts playback.
    QTest::qWait(300);
    QVERIFY(!Player()->CurrentState().playingNow);
    Click(FindItem(page, "playButton"));
    QTRY_VERIFY(Player()->CurrentState().playingNow);
}

// The probe's clock starts at 10:00:40, inside a period that begins at 10:00. If its start takes
// less than 12 seconds, the period ends at 10:01. The probe's output is shown when it fails.
void RetryScreensTest::pageLastPeriodEnds()
{
    const ProbeRun run = RunProbeFrom("lastPeriodEnds", "2026-03-05 10:00:40", 1, false, "Europe/Moscow", 150);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

// The only period ends a few seconds after play while music plays: the engine reports the end of
// the schedule, the page stops the player and pushes the retry screen. A failed retry leaves it; a
// successful one removes it and gives the page its play button back, without starting the player.
void RetryScreensProbes::lastPeriodEnds()
{
    // The sound output is set up before the page and its player, and is used later to hear that
    // music really starts and stops.
    EngineSound sound;
    QVERIFY(sound.IsReady());
    QVERIFY(UseAudioOutput(sound.SinkName()));
    ServedConfiguration configuration(4, service->MediaUrl());
    configuration.AddTrack(Core::DataTypes::Playback::Music, 1,
                           ToneFiles::Tone(QCoreApplication::applicationDirPath(), "m1.wav", 30, 440));
    configuration.AddPlaylist(1, Core::DataTypes::Playback::Music, {1});
    // This first load gets the configuration from ServiceState(). The one built above reaches the
    // service only after its period has been added, when the end is known.
    QWidget* page = PushPage();
    QVERIFY(page);
    QTRY_VERIFY(FindItem(page, "playButton")->isEnabled());
    // However long the start took, the period ends at the first full minute at least eight seconds
    // ahead; the timed check brings it.
    const QTime now = QTime::currentTime();
    // At 10:00:45 the end is 10:01, 15 seconds ahead. At 10:00:53 only 7 seconds would be left, so
    // it becomes 10:02, 67 seconds ahead. The longest wait is 68 seconds, from second 52.
    const QTime end = QTime(now.hour(), now.minute()).addSecs(now.second() < 52 ? 60 : 120);
    configuration.AddPeriod(Today(), "A", "10:00", end.toString("hh:mm"), 1);
    service->SetState(configuration.ServedIn(AccountsState()));
    bool loaded = false;
    Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment> environment) {
        // `loaded` takes the value of `updated`, so an answer without a new configuration does not
        // end the wait. Play is clicked only once the period with the close end is in use.
        environment->LoadPlaybackConfiguration([&](bool updated, std::string) { loaded = updated; }, {});
    });
    QTRY_VERIFY(loaded);
    Click(FindItem(page, "playButton"));
    QVERIFY(sound.WaitForSound());
    QTRY_COMPARE(FindItem(page, "trackInfoView")->property("title").toString(), QString("track 1"));

    // The limit of 80 seconds covers the longest wait of 68 seconds for the end of the period,
    // with some room for the check that notices it.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LastPeriodFinishedWidgetDesktop*>(Stack()->currentWidget()), 80000);
    QPointer<QWidget> retry = Stack()->currentWidget();
    // The first widget, the page and the retry screen; after the successful retry 2 are left.
    QCOMPARE(Stack()->count(), 3);
    QVERIFY(!Player()->CurrentState().playingNow);
    QVERIFY(sound.WaitForSilence());
    QVERIFY(WaitForRendering(retry));

    // A newer version is there, but its configuration cannot be had.
    QJsonObject newer = configuration.Json();
    // Only this copy gets the higher number. Its one period is still the one that has just ended,
    // so the later successful load brings back the page but gives the player nothing to go on
    // with.
    newer["version"] = 5;
    service->SetState(
        StateServing(newer, configuration.Media(QString::fromStdString(kStandInObjectCode)), AccountsState()));
    service->SetFaults({{QString(kConfigurationPath), QJsonObject{{"api_error", 500000}}}});
    Click(FindItem(retry, "retryButton"));
    QVERIFY(ThrobberShown(retry));
    QTRY_VERIFY(!ThrobberShown(retry));
    QCOMPARE(Stack()->currentWidget(), retry.data());

    // The state served is still the newer one; with the fault gone, the same click now succeeds.
    service->SetFaults({});
    Click(FindItem(retry, "retryButton"));
    QTRY_COMPARE(Stack()->currentWidget(), page);
    ReleasePoppedScreens();
    QVERIFY(!retry);
    QCOMPARE(Stack()->count(), 2);
    QVERIFY(FindItem(page, "playButton")->isEnabled());
    // The page under the retry screen was not drawn on; seen again, it shows the stop at once.
    QCOMPARE(FindItem(page, "trackInfoView")->property("title").toString(), QString("Плеер ещё не запущен"));
    QVERIFY(!FindItem(page, "playerControlView")->property("playing").toBool());
    QVERIFY(!FindItem(page, "contentTabsView")->isEnabled());
    for (QQuickItem* row : FindItems(page, "musicTrackRow"))
        QVERIFY(!row->isVisible());
    // A player started by mistake after the load could come a moment later, so the state is
    // checked again after a pause.
    QTest::qWait(300);
    QVERIFY(!Player()->CurrentState().playingNow);
}

int main(int argc, char** argv)
{
    // Both test classes create widgets, so the application object has to exist before either of
    // them.
    QApplication app(argc, argv);
    // As QTEST_MAIN does.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The same executable serves as the test and as its probe. A probe name is set only in a run
    // started for a probe, and that run executes the probe class instead of the whole set.
    if (!ProbeName().isEmpty()) {
        RetryScreensProbes probes;
        return ExecProbeTest(&probes);
    }
    RetryScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RetryScreensTest.moc"
