/*
 * Shows the advertising list in a real main window and checks what it displays with tracks stored,
 * with an empty advertising list, and with no configuration at all. The order matters: a test
 * stores its configuration, signs in from the saved data, and then pushes the screen onto the
 * window's stack. One window serves all the tests, while the screens on it are popped and released
 * after each of them. Items are looked up by name in the loaded QML, and their visibility, texts
 * and icons are compared.
 */
#include "core/database/DbManager.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/AccountsFixture.h"
#include "support/ConfigurationParts.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/desktop/AdsListWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QPointer>
#include <QQuickItem>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using UI::Desktop::AdsListWidgetDesktop;
using UI::Desktop::MainWindowDesktop;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

// A configuration of one music period today and these advertising tracks, in this order.
bool StoreConfiguration(const std::vector<Track>& ads)
{
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.content[Music] = {MakeTrack(1, Music, "1.mp3")};
    configuration.content[Ads] = ads;
    // The playlist names music track 1 alone, so the advertising tracks sit in the content without
    // anything that plays them.
    configuration.playlists = {MakePlaylist(1, Music, {1})};
    // The date is taken at run time, so the schedule covers the day on which the test runs.
    configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                      {MakePeriod("day", "00:00", "00:00", 1)})};
    return Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(configuration);
}

Track Ad(int64_t id, const std::string& path, const std::string& name)
{
    Track track = MakeTrack(id, Ads, path);
    track.name = name;
    return track;
}

bool Visible(QWidget* screen, const QString& name)
{
    // A missing item counts as not visible, the same as a hidden one. In Qt Quick, isVisible() is
    // also false when a parent is hidden.
    QQuickItem* item = FindItem(screen, name);
    return item && item->isVisible();
}

} // namespace

// Qt Test calls initTestCase once, but init and cleanup around each data row, so the window
// outlives the rows and the screens do not.
class AdsListTest : public AccountsFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsEveryClipWithItsIcon_data();
    void listsEveryClipWithItsIcon();
    void withoutAdvertisingTellsWhereItIsMade_data();
    void withoutAdvertisingTellsWhereItIsMade();
    void withoutPlayerEverythingStaysAsLoaded();
    void crossAndBackReturnToTheScreenBelow_data();
    void crossAndBackReturnToTheScreenBelow();

private:
    QStackedWidget* Stack() const { return qobject_cast<QStackedWidget*>(window->centralWidget()); }
    AdsListWidgetDesktop* PushList();

    // Destroyed with the test object, which QTEST_MAIN declares after the application, so the
    // window goes first.
    std::unique_ptr<MainWindowDesktop> window;
};

void AdsListTest::initTestCase()
{
    // This slot hides the fixture's one of the same name, so the fixture's own set-up has to be
    // called here, as in init().
    AccountsFixture::initTestCase();
    FailOnQmlWarnings();
    window = std::make_unique<MainWindowDesktop>();
    window->setMinimumSize(1024, 708);
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void AdsListTest::init()
{
    AccountsFixture::init();
}

void AdsListTest::cleanup()
{
    // Tests that choose no theme would otherwise inherit the one set by the last row with dark
    // false.
    UseTheme(true);
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    // Deferred deletions normally wait for the event loop; sending them now ends the popped
    // screens before the next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The list has no parent when it is handed to the window, and it is released after leaving the
// stack, so callers must not delete it. A rendering timeout gives a warning, not a null result.
AdsListWidgetDesktop* AdsListTest::PushList()
{
    auto* list = new AdsListWidgetDesktop();
    MainWindowDesktop::PushWidget(list);
    if (!WaitForRendering(list))
        qWarning("the advertising list did not render");
    return list;
}

void AdsListTest::listsEveryClipWithItsIcon_data()
{
    AddThemeRows();
}

// In the configuration's order, whether or not a block plays them; only ".mp3" is audio.
void AdsListTest::listsEveryClipWithItsIcon()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    // The last ending decides: "loud.MP3.mp4" counts as video despite the ".MP3" inside it, and so
    // does "noending", which has none. The four tracks thus give audio, video, video, video.
    QVERIFY(StoreConfiguration({Ad(5, "ads/spring.mp3", "Весенняя распродажа"), Ad(6, "ads/clip.mp4", "Видеоролик"),
                                Ad(7, "ads/noending", "Без расширения"), Ad(8, "ads/loud.MP3.mp4", "Громкий")}));
    QVERIFY(SignInFromSavedData());
    AdsListWidgetDesktop* list = PushList();

    for (const char* shown : {"alert", "listView", "crossButton"})
        QVERIFY2(Visible(list, shown), shown);
    for (const char* hidden : {"noAdsHeaderText", "noAdsSubtitleText", "backButton"})
        QVERIFY2(!Visible(list, hidden), hidden);
    QList<QQuickItem*> icons = FindItems(list, "icon");
    // A ListView creates delegates only for rows in or near the view, so finding four icons needs
    // a window tall enough for all four rows.
    QCOMPARE(icons.size(), 4);
    // The order of the found items need not be the order on the screen, so they are sorted from
    // top to bottom by scene position.
    std::sort(icons.begin(), icons.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    const UI::UiKit* theme = UI::UiKit::GetInstance();
    // Read from the theme in force, so the same comparison holds for both values of dark.
    const QStringList expected = {theme->property("adViewAudioAdIconSource").toString(),
                                  theme->property("adViewVideoAdIconSource").toString(),
                                  theme->property("adViewVideoAdIconSource").toString(),
                                  theme->property("adViewVideoAdIconSource").toString()};
    QStringList shown;
    for (QQuickItem* icon : icons)
        shown << icon->property("source").toUrl().toString();
    QCOMPARE(shown, expected);
    auto* view = FindItem(list, "listView");
    // This counts the rows of the model, however many delegates exist.
    QCOMPARE(view->property("count").toInt(), 4);

    const QImage image = SaveScreenshot(window.get(), "ads_list");
    const QString problem = ScreenshotProblem(image);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void AdsListTest::withoutAdvertisingTellsWhereItIsMade_data()
{
    AddThemeRows();
}

void AdsListTest::withoutAdvertisingTellsWhereItIsMade()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    // An empty advertising list is still a stored configuration, unlike the case where nothing is
    // stored.
    QVERIFY(StoreConfiguration({}));
    QVERIFY(SignInFromSavedData());
    AdsListWidgetDesktop* list = PushList();

    for (const char* shown : {"noAdsHeaderText", "noAdsSubtitleText", "backButton", "crossButton"})
        QVERIFY2(Visible(list, shown), shown);
    for (const char* hidden : {"alert", "listView"})
        QVERIFY2(!Visible(list, hidden), hidden);
    QCOMPARE(FindItem(list, "noAdsHeaderText")->property("text").toString(), QString("Реклама не установлена"));
    QCOMPARE(FindItem(list, "noAdsSubtitleText")->property("text").toString(),
             QString("Рекламный ролик можно создать\nи установить на объект в веб-версии"));
    QCOMPARE(FindItem(list, "backButton")->property("text").toString(), QString("Вернуться на главную"));

    const QImage image = SaveScreenshot(window.get(), "ads_list_empty");
    const QString problem = ScreenshotProblem(image);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// No stored configuration, so no player: the document stays as it was loaded, all of it shown.
void AdsListTest::withoutPlayerEverythingStaysAsLoaded()
{
    QVERIFY(SignInFromSavedData());
    AdsListWidgetDesktop* list = PushList();
    for (const char* shown : {"alert", "listView", "noAdsHeaderText", "noAdsSubtitleText", "backButton"})
        QVERIFY2(Visible(list, shown), shown);
    // The view is visible although it has no rows, a mix that neither of the other two states
    // shows.
    QCOMPARE(FindItem(list, "listView")->property("count").toInt(), 0);
}

void AdsListTest::crossAndBackReturnToTheScreenBelow_data()
{
    QTest::addColumn<bool>("withAds");
    QTest::addColumn<QString>("button");
    // There is no row for the back button over a list, because that button is hidden when there
    // are tracks.
    QTest::newRow("cross over a list") << true << "crossButton";
    QTest::newRow("cross without advertising") << false << "crossButton";
    QTest::newRow("back without advertising") << false << "backButton";
}

void AdsListTest::crossAndBackReturnToTheScreenBelow()
{
    QFETCH(bool, withAds);
    QFETCH(QString, button);
    QVERIFY(StoreConfiguration(withAds ? std::vector<Track>{Ad(5, "ads/a.mp3", "Ролик")} : std::vector<Track>{}));
    QVERIFY(SignInFromSavedData());
    // Taken before any push, to be compared with what remains after both lists are closed.
    QWidget* below = Stack()->currentWidget();
    // QPointer turns null when its object is deleted, which lets the end of the test see the
    // release without touching freed memory.
    QPointer<AdsListWidgetDesktop> first = PushList();
    QPointer<AdsListWidgetDesktop> second = PushList();
    // Each press of the advertising button makes a screen of its own.
    QVERIFY(first != second);

    // The stack shrinks by one screen per click: from three to two, showing the first list, then
    // to one.
    Click(FindItem(second, button));
    QCOMPARE(Stack()->currentWidget(), first.data());
    Click(FindItem(first, button));
    QCOMPARE(Stack()->currentWidget(), below);
    QCOMPARE(Stack()->count(), 1);
    // A screen that left the stack is released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(!second);
}

QTEST_MAIN(AdsListTest)
#include "AdsListTest.moc"
