#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "support/ShellFixture.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/ObjectsWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"
#include "ui/ui_kit/SideBar.h"
#include "ui/ui_kit/UiKit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QtTest>

#include <algorithm>

using Core::DataTypes::Auth::PlaybackObject;
using namespace UI::Desktop;
using namespace TestSupport;

namespace {

QJsonObject ObjectRecord(int id, const QString& name, const QString& code, const QString& address)
{
    return {{"id", id}, {"name", name}, {"code", code}, {"address", address}};
}

// One schedule of one period, under the given name.
QJsonObject Configuration(int version, const QString& scheduleName)
{
    // The schedule name is repeated in the period and in the day, and both get the same value.
    // With playlists, ads and content empty, the name and the version are what tells two
    // configurations apart.
    const QJsonObject period{{"name", "Утро"}, {"start_time_str", "08:00"}, {"end_time_str", "12:00"},
                             {"content_volume", 50}, {"ads_volume", 50}, {"schedule_id", 1},
                             {"schedule_name", scheduleName}, {"music_playlist_id", 0},
                             {"video_playlist_id", 0}, {"photo_playlist_id", 0}};
    const QJsonObject day{{"day_of_week", "day"}, {"day_of_week_id", 0}, {"date", "02.03.2026"},
                          {"schedule_name", scheduleName}, {"schedule_id", 1}, {"periods", QJsonArray{period}}};
    return {{"version", version}, {"domains", QJsonArray{"http://127.0.0.1:9/"}}, {"schedule", QJsonArray{day}},
            {"playlists", QJsonArray()}, {"ads", QJsonArray()}, {"content", QJsonArray()}};
}

// Two distinct names let okSwitchesTheObject tell from the schedule page whose configuration was
// loaded.
const QString kCafeSchedule = "Расписание кафе";
const QString kShopSchedule = "Расписание магазина";

// The account lists four objects: "Кафе" (signed in), "Магазин" and two more; the first two
// serve configurations of their own. Without `objects` it lists none.
QJsonObject ServedState(bool objects = true)
{
    QJsonObject state = AccountsState();
    QJsonObject records = state["objects"].toObject();
    const QString cafe = QString::fromStdString(kStandInObjectCode);
    const QString shop = QString::fromStdString(SecondObject().code);
    // QJsonObject values are copies, so a nested change has to be written back level by level: the
    // record into `records`, and `records` into `state`. Without the write-back the service would
    // serve the old content.
    QJsonObject first = records[cafe].toObject();
    first["configuration"] = Configuration(3, kCafeSchedule);
    records[cafe] = first;
    QJsonObject second = records[shop].toObject();
    second["configuration"] = Configuration(7, kShopSchedule);
    records[shop] = second;
    // These two have a record and a token but no configuration set here. The one test that picks
    // such a row, failedSwitchKeepsThePage, has its sign-out refused. The names overlap on purpose
    // for the search: "кафе" matches the first and third objects, "северн" the third and fourth.
    records["shop-4"] = QJsonObject{{"record", ObjectRecord(10, "Кафе Северное", "shop-4", "пр. Мира, 5")},
                                    {"token", "tok-4"}};
    records["shop-5"] = QJsonObject{{"record", ObjectRecord(11, "Северное сияние", "shop-5", "ул. Садовая, 10")},
                                    {"token", "tok-5"}};
    state["objects"] = records;
    QJsonArray accounts = state["accounts"].toArray();
    QJsonObject account = accounts[0].toObject();
    // Without `objects` just the account's own list becomes empty; the four object records stay in
    // the state. The order of the codes is the order the tests expect in the list.
    account["objects"] = objects ? QJsonArray{cafe, shop, "shop-4", "shop-5"} : QJsonArray();
    accounts[0] = account;
    state["accounts"] = accounts;
    return state;
}

// The check mark is appended by ShownObjects and is not part of the name on the page. The order
// follows the account's list in ServedState.
const QStringList kAllObjects{"Кафе ✓", "Магазин", "Кафе Северное", "Северное сияние"};

// An item that is not found counts as hidden, so !Visible() holds both for a hidden item and for
// one that does not exist.
bool Visible(QWidget* page, const QString& name)
{
    QQuickItem* item = FindItem(page, name);
    return item && item->isVisible();
}

// Depth first, starting with the item itself; the first match wins. Searching below one row rather
// than the whole page is what ties a check mark to its own row.
QQuickItem* Child(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = Child(child, name))
            return found;
    }
    return nullptr;
}

// The rows of the list, top to bottom.
QList<QQuickItem*> Rows(QWidget* page)
{
    QList<QQuickItem*> rows;
    for (QQuickItem* row : FindItemsOfType(FindItem(page, "objectsListView"), "ObjectView")) {
        if (row->isVisible())
            rows << row;
    }
    // Sorting by y gives the order on the screen, which the order of items in the tree need not
    // match.
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

// The names of the rows shown, the marked one with a check mark after it.
QStringList ShownObjects(QWidget* page)
{
    // An empty result means either that the list is hidden or that it has no visible rows; tests
    // that care check "noObjectsFoundText" or the notice as well.
    QStringList shown;
    if (!Visible(page, "objectsListView"))
        return shown;
    for (QQuickItem* row : Rows(page)) {
        QQuickItem* mark = Child(row, "checkMark");
        // The first visible text of a row is taken as its name, the address comes after it. A row
        // reading "Кафе" with its mark visible becomes "Кафе ✓"; value(0) yields an empty name
        // instead of failing when a row has no text.
        shown << VisibleTexts(row).value(0) + (mark && mark->isVisible() ? " ✓" : "");
    }
    return shown;
}

// Compares the whole name without the mark, so "Кафе" finds the first object and not "Кафе
// Северное". Returns null when no visible row has that name.
QQuickItem* RowNamed(QWidget* page, const QString& name)
{
    for (QQuickItem* row : Rows(page)) {
        if (VisibleTexts(row).value(0) == name)
            return row;
    }
    return nullptr;
}

// The text of the labels row under the search field: an error or "Результаты поиска".
QString LabelsRow(QWidget* page)
{
    // If both labels were visible, their texts would be joined with " | ". Comparing the result
    // with a single text therefore also proves that the other label is hidden.
    QStringList texts;
    for (const QString& name : {"errorText", "searchResultText"}) {
        if (Visible(page, name))
            texts << VisibleTexts(FindItem(page, name));
    }
    return texts.join(" | ");
}

// The text field inside the search view.
QQuickItem* SearchField(QWidget* page)
{
    // Breadth first through the visual children. A null start item is tolerated: it is taken from
    // the queue, nothing is added, and the result is null. The class is checked by name through
    // the meta-object, which also accepts types derived from it.
    QList<QQuickItem*> pending{FindItem(page, "searchObjectView")};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item && item->inherits("QQuickTextInput"))
            return item;
        if (item)
            pending << item->childItems();
    }
    return nullptr;
}

// Into the field, as a user: a click, then the keys.
void Type(QWidget* page, const QString& text)
{
    // A failed QVERIFY leaves just this helper; the test is marked as failed but its next line
    // still runs. Nothing here empties the field before typing.
    QQuickItem* field = SearchField(page);
    QVERIFY(field);
    Click(field);
    TypeText(field, text);
}

// Both halves count: the notice has to replace the search view, not appear beside it.
bool NoticeShown(QWidget* page)
{
    return Visible(page, "playerControlDisabledText") && !Visible(page, "searchObjectView");
}

// Keeps the log lines that contain "auth/objects", so unrelated requests of the shell do not
// disturb a count.
QStringList ObjectRequests(const StandInService& service)
{
    return RequestLog(service).filter("auth/objects");
}

} // namespace

// Qt Test finds the slots by name: init() and cleanup() surround each run of a test, and a slot
// ending in _data supplies the rows for the slot of the same name without that ending, which then
// runs once per row.
class ObjectsPageTest : public ShellFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ShellFixture::initTestCase();
    }

    void init()
    {
        // The fixture's own set-up comes first and the four objects go on top of it. A test that
        // needs another state, as listErrors does, replaces it before the shell starts.
        ShellFixture::init();
        service->SetState(ServedState());
    }

    void cleanup()
    {
        ShellFixture::cleanup();
    }

    void listWithTheCurrentObjectMarked_data();
    void listWithTheCurrentObjectMarked();
    void search_data();
    void search();
    void searchResultsAndClearCross_data();
    void searchResultsAndClearCross();
    void textTypedBeforeTheListArrives();
    void markedRowOpensNothing();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void okSwitchesTheObject();
    void failedSwitchKeepsThePage();
    void refusedSwitchLeavesOnlyTheNotice_data();
    void refusedSwitchLeavesOnlyTheNotice();
    void controlDisabledShowsOnlyTheNotice_data();
    void controlDisabledShowsOnlyTheNotice();
    void listErrors_data();
    void listErrors();

private:
    // The shell of a start with the saved sign-in, on the objects page once its list is shown.
    ObjectsWidgetDesktop* OpenObjects(bool waitForList = true);
    void CheckScreenshot(QWidget* screen, const QString& name, const QColor& background);

    // Assigned anew in each test, by OpenObjects or by controlDisabledShowsOnlyTheNotice itself.
    // Do not read it before that point.
    PlayerWidgetDesktop* shell = nullptr;
};

ObjectsWidgetDesktop* ObjectsPageTest::OpenObjects(bool waitForList)
{
    // Any step that fails ends in null, which callers check with QVERIFY. With `waitForList` false
    // the page is returned without waiting for its preloader to go, for tests that look at the
    // loading state.
    shell = StartSignedIn(StandInServer(*service));
    if (!shell || !WaitForNowPlayingLoad(shell))
        return nullptr;
    // The log is emptied after the now-playing page has loaded, so that the start's own requests
    // do not mix with those of the objects page. Clearing before that wait would leave them in the
    // log.
    service->ClearRequests();
    // Keys reach the screens only in the active window.
    if (!Activate(window.get()))
        return nullptr;
    ClickSideBar(shell, "Ваши объекты");
    // The cast gives null if the click led to some other page, so a broken side bar shows up here
    // and not in a later comparison.
    auto* page = qobject_cast<ObjectsWidgetDesktop*>(PageStack(shell)->currentWidget());
    if (!page || !WaitForRendering(page))
        return nullptr;
    if (waitForList && !QTest::qWaitFor([page] { return !Visible(page, "fullScreenThrobber"); }))
        return nullptr;
    return page;
}

void ObjectsPageTest::CheckScreenshot(QWidget* screen, const QString& name, const QColor& background)
{
    // An empty text means the picture passed. As in Type, a failure here is recorded but does not
    // stop the calling test.
    const QString problem = ScreenshotProblem(SaveScreenshot(screen, name), background);
    QVERIFY2(problem.isEmpty(), qPrintable(name + ": " + problem));
}

void ObjectsPageTest::listWithTheCurrentObjectMarked_data()
{
    // Supplies the `dark` column that the test fetches, so the test runs once per theme.
    AddThemeRows();
}

// The preloader covers the page until the list comes; the list keeps the service's order.
void ObjectsPageTest::listWithTheCurrentObjectMarked()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    // Set before the page opens, because opening it is what sends the request. The second of delay
    // leaves time to see and photograph the preloader.
    service->SetFaults({{"auth/objects", QJsonObject{{"delay_ms", 1000}}}});
    ObjectsWidgetDesktop* page = OpenObjects(false);
    QVERIFY(page);
    const QColor background = UI::UiKit::GetInstance()->ScreenBackgroundColor();
    QVERIFY(Visible(page, "fullScreenThrobber"));
    // The preloader lies over the page, hence the veiled colour as the expected background instead
    // of the plain one.
    CheckScreenshot(page, "objects_loading", VeiledColor(background));
    QTRY_VERIFY(!Visible(page, "fullScreenThrobber"));
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    QCOMPARE(LabelsRow(page), QString());
    QVERIFY(!Visible(page, "noObjectsFoundText"));
    QVERIFY(!Visible(page, "playerControlDisabledText"));
    // An unmarked row shows exactly two texts, the name and then the address.
    QCOMPARE(VisibleTexts(RowNamed(page, "Магазин")), (QStringList{"Магазин", "ул. Ленина, 1"}));
    CheckScreenshot(page, "objects", background);

    // One visit to the page makes exactly one list request. This check also comes before at(0)
    // below, which needs at least one entry.
    QCOMPARE(ObjectRequests(*service), QStringList{"POST auth/objects"});
    const QJsonObject body = QJsonDocument::fromJson(service->RequestsTo("auth/objects").at(0).body).object();
    QCOMPARE(body["login"].toString(), QString::fromStdString(kLogin));
    QCOMPARE(body["password"].toString(), QString::fromStdString(kPassword));
}

void ObjectsPageTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("another case") << "кАФе" << QStringList{"Кафе ✓", "Кафе Северное"};
    QTest::newRow("in the middle of a name") << "СЕВЕРН" << QStringList{"Кафе Северное", "Северное сияние"};
    // The blank is part of the searched text and is not trimmed: " северное" occurs inside "Кафе
    // Северное", but "Северное сияние" starts with the word and has no blank before it.
    QTest::newRow("a leading blank") << " северное" << QStringList{"Кафе Северное"};
    // No name contains this text; it matches through the address "ул. Ленина, 1".
    QTest::newRow("only an address") << "ленина" << QStringList{"Магазин"};
    QTest::newRow("an address with a blank") << "мира, 5" << QStringList{"Кафе Северное"};
    QTest::newRow("no match") << "пицца" << QStringList();
}

// The search follows every typed letter; the service is not asked.
void ObjectsPageTest::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    ObjectsWidgetDesktop* page = OpenObjects();
    QVERIFY(page);
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    service->ClearRequests();
    Type(page, text);
    QCOMPARE(FindItem(page, "searchObjectView")->property("text").toString(), text);
    // The label is expected right after typing, while the rows below get time to settle through
    // QTRY_COMPARE.
    QCOMPARE(LabelsRow(page), QString("Результаты поиска"));
    QTRY_COMPARE(ShownObjects(page), shown);
    // The "not found" text has to be visible exactly when the expected list is empty, so each row
    // of data checks one direction.
    QCOMPARE(Visible(page, "noObjectsFoundText"), shown.isEmpty());
    if (shown.isEmpty())
        QCOMPARE(VisibleTexts(FindItem(page, "noObjectsFoundText")), QStringList{"Объекты не найдены"});
    // Joining the log into one string makes a failure print the requests that should not have been
    // sent.
    QCOMPARE(RequestLog(*service).join(", "), QString());
}

void ObjectsPageTest::searchResultsAndClearCross_data()
{
    AddThemeRows();
}

// Results, then no match, then the cross brings back the whole list with its mark.
void ObjectsPageTest::searchResultsAndClearCross()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    ObjectsWidgetDesktop* page = OpenObjects();
    QVERIFY(page);
    const QColor background = UI::UiKit::GetInstance()->ScreenBackgroundColor();
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    Type(page, "кафе");
    QTRY_COMPARE(ShownObjects(page), (QStringList{"Кафе ✓", "Кафе Северное"}));
    CheckScreenshot(page, "objects_search", background);
    // No name or address contains this letter, so typing it after "кафе" leaves nothing to show.
    Type(page, "ю");
    QTRY_COMPARE(ShownObjects(page), QStringList());
    QVERIFY(Visible(page, "noObjectsFoundText"));
    CheckScreenshot(page, "objects_none_found", background);

    QQuickItem* cross = nullptr;
    // The cross is picked out among the images of the search view by its source, compared with the
    // one UiKit names.
    for (QQuickItem* image : FindItemsOfType(FindItem(page, "searchObjectView"), "QQuickImage")) {
        if (image->property("source").toString() == UI::UiKit::GetInstance()->SearchObjectViewCrossImageSource())
            cross = image;
    }
    QVERIFY(cross && cross->isVisible());
    Click(cross);
    QCOMPARE(FindItem(page, "searchObjectView")->property("text").toString(), QString());
    QCOMPARE(LabelsRow(page), QString());
    QVERIFY(!Visible(page, "noObjectsFoundText"));
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    // With the field empty again there is nothing to clear, so the cross itself has to go.
    QVERIFY(!cross->isVisible());
}

// The text filters the list that comes after it.
void ObjectsPageTest::textTypedBeforeTheListArrives()
{
    service->SetFaults({{"auth/objects", QJsonObject{{"delay_ms", 1500}}}});
    ObjectsWidgetDesktop* page = OpenObjects(false);
    QVERIFY(page);
    QVERIFY(Visible(page, "fullScreenThrobber"));
    // The preloader takes clicks, not keys: the field has the keyboard's focus.
    TypeText(SearchField(page), "магаз");
    // The list is still empty at this point, so any text finds nothing yet. The same text must
    // narrow the list to "Магазин" once the reply is in, without another key press.
    QVERIFY(Visible(page, "noObjectsFoundText"));
    QCOMPARE(LabelsRow(page), QString("Результаты поиска"));
    QTRY_VERIFY_WITH_TIMEOUT(!Visible(page, "fullScreenThrobber"), 5000);
    QTRY_COMPARE(ShownObjects(page), QStringList{"Магазин"});
    QVERIFY(!Visible(page, "noObjectsFoundText"));
    QCOMPARE(LabelsRow(page), QString("Результаты поиска"));
}

void ObjectsPageTest::markedRowOpensNothing()
{
    ObjectsWidgetDesktop* page = OpenObjects();
    QVERIFY(page);
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    service->ClearRequests();
    Click(RowNamed(page, "Кафе"));
    // Gives a dialog or a request time to turn up; without the pause the checks below could pass
    // before anything had a chance to happen.
    QTest::qWait(100);
    QCOMPARE(Top(), shell);
    QCOMPARE(ShownObjects(page), kAllObjects);
    QCOMPARE(RequestLog(*service).join(", "), QString());
}

void ObjectsPageTest::cancelChangesNothing_data()
{
    AddThemeRows();
}

void ObjectsPageTest::cancelChangesNothing()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    ObjectsWidgetDesktop* page = OpenObjects();
    QVERIFY(page);
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    service->ClearRequests();
    Click(RowNamed(page, "Магазин"));
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog);
    QVERIFY(WaitForRendering(dialog));
    // The full list of visible texts is compared, in order: title, question and both buttons.
    QCOMPARE(VisibleTexts(QuickWidgetOf(dialog)->rootObject()),
             (QStringList{"Смена объекта", "Вы уверены, что хотите сменить активный объект воспроизведения?",
                          "Подтвердить", "Отмена"}));
    CheckScreenshot(dialog, "objects_confirmation", UI::UiKit::GetInstance()->ScreenBackgroundColor());
    Click(FindItem(dialog, "cancelButton"));
    QCOMPARE(Top(), shell);
    // The very same page object must still be current, not a freshly opened one that looks alike.
    QCOMPARE(PageStack(shell)->currentWidget(), page);
    QCOMPARE(ShownObjects(page), kAllObjects);
    QCOMPARE(RequestLog(*service).join(", "), QString());
    PlaybackObject object;
    Core::DataTypes::Auth::Server server;
    std::string login, password, token;
    // The screen alone does not prove that nothing changed: the saved sign-in is read back too,
    // and its object must still be the first one. The other values are merely required by the
    // call.
    QVERIFY(Core::DataBase::DbManager::GetInstance()->SavedAuthData(object, server, login, password, token));
    QCOMPARE(object.code, kStandInObjectCode);
}

// The switch runs while the preloader covers the page; then the shell is back on the now-playing
// page, whose schedule is the new object's, while the dropped page's list request goes out and
// its late reply finds the page gone. A new objects page marks the new object.
void ObjectsPageTest::okSwitchesTheObject()
{
    // The list of the page's first request comes at once, the next one late.
    service->SetFaults({{"auth/objects", QJsonObject{{"skip", 1}, {"delay_ms", 800}}}});
    // A QPointer becomes null when its object is destroyed, which is how the test later sees that
    // the old page is gone. A plain pointer would dangle.
    QPointer<ObjectsWidgetDesktop> page = OpenObjects();
    QVERIFY(page);
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    service->ClearRequests();
    Click(RowNamed(page, "Магазин"));
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog && WaitForRendering(dialog));
    Click(FindItem(dialog, "okButton"));
    QCOMPARE(Top(), shell);
    QVERIFY(Visible(page, "fullScreenThrobber"));

    QStackedWidget* pages = PageStack(shell);
    // Index 0 is the now-playing page. The count of 1 shows that the objects page was taken off
    // the stack and not just covered.
    QTRY_COMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->count(), 1);
    QCOMPARE(SideBarOf(shell)->GetPropertyOfChild("sideBar", "currentItem").toInt(), int(UI::SideBar::PLAYER));
    // Has to run before the next check: the page is expected to be destroyed after this call, not
    // merely removed from the stack.
    ReleasePoppedScreens();
    QVERIFY(!page);
    QTRY_COMPARE(ObjectRequests(*service).size(), 1);
    // Longer than the 800 ms delay of the list reply, so the reply arrives within this test, after
    // its page has been destroyed.
    QTest::qWait(1000);

    QStringList log = RequestLog(*service);
    // Signing out of the old object comes strictly before signing in to the new one, and the list
    // request comes last.
    QCOMPARE(log.mid(0, 2), (QStringList{"POST shop-1/sign_out", "POST auth/sign_in"}));
    QCOMPARE(log.last(), QString("POST auth/objects"));
    // Cuts off the two leading entries and the last one: with five entries, mid(2, 2) leaves the
    // configuration and version requests. They are sorted because they may come in either order.
    log = log.mid(2, log.size() - 3);
    log.sort();
    QCOMPARE(log, (QStringList{"GET shop-2/playback/configuration_v2", "POST shop-2/player_version"}));
    // Index 1 is the sign-in, as the log comparison above established; its body must carry the new
    // object's code.
    const QJsonObject signIn = QJsonDocument::fromJson(service->Requests().at(1).body).object();
    QCOMPARE(signIn["code"].toString(), QString::fromStdString(SecondObject().code));

    Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
        QCOMPARE(environment->CurrentPlaybackObject()->code, SecondObject().code);
    });
    ScheduleWidgetDesktop* schedule = OpenScheduleFromNowPlaying(shell);
    QVERIFY(schedule);
    const QStringList texts = VisibleTexts(QuickWidgetOf(schedule)->rootObject());
    // Both conditions are needed: the new schedule has to be there and the old one must not linger
    // beside it.
    QVERIFY2(texts.contains(kShopSchedule) && !texts.contains(kCafeSchedule), qPrintable(texts.join(" | ")));

    // Lifts the delay on the list so that the second visit to the page gets its reply at once.
    service->SetFaults({});
    service->ClearRequests();
    ClickSideBar(shell, "Ваши объекты");
    auto* next = qobject_cast<ObjectsWidgetDesktop*>(pages->currentWidget());
    QVERIFY(next && next != page);
    QTRY_COMPARE(ShownObjects(next), (QStringList{"Кафе", "Магазин ✓", "Кафе Северное", "Северное сияние"}));
    QCOMPARE(ObjectRequests(*service), QStringList{"POST auth/objects"});
}

// A refused switch shows its message; the list, its mark and the saved object stay.
void ObjectsPageTest::failedSwitchKeepsThePage()
{
    ObjectsWidgetDesktop* page = OpenObjects();
    QVERIFY(page);
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    // Sign-out is the first request of a switch, so refusing it stops the switch before the new
    // object is signed in to.
    service->SetFaults({{"sign_out", QJsonObject{{"api_error", 500000}}}});
    Click(RowNamed(page, "Северное сияние"));
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog && WaitForRendering(dialog));
    Click(FindItem(dialog, "okButton"));
    QTRY_VERIFY(!Visible(page, "fullScreenThrobber"));
    QCOMPARE(LabelsRow(page), QString("Ошибка на сервере"));
    QCOMPARE(ShownObjects(page), kAllObjects);
    QCOMPARE(PageStack(shell)->currentWidget(), page);
    // The signed-in environment has to agree with the mark in the list: the first object is still
    // the current one.
    Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
        QCOMPARE(environment->CurrentPlaybackObject()->code, kStandInObjectCode);
    });
}

void ObjectsPageTest::refusedSwitchLeavesOnlyTheNotice_data()
{
    AddWindowAndThemeRows({QSize(1024, 708), QSize(1280, 1024)});
}

// The list showed when the change was refused: the notice takes its place, and where its rows
// were a click opens nothing.
void ObjectsPageTest::refusedSwitchLeavesOnlyTheNotice()
{
    QFETCH(QSize, window);
    QFETCH(bool, dark);
    UseTheme(dark);
    ObjectsWidgetDesktop* page = OpenObjects();
    QVERIFY(page);
    // The resize comes before the row positions are taken, since they depend on the layout.
    QVERIFY(ResizeWindow(window));
    QTRY_COMPARE(ShownObjects(page), kAllObjects);
    QQuickItem* root = QuickWidgetOf(page)->rootObject();
    // The rows' centres are kept as points in root coordinates because the rows themselves will be
    // gone when the clicks are made.
    QList<QPointF> rows;
    for (QQuickItem* row : Rows(page))
        rows << row->mapToItem(root, QPointF(row->width() / 2, row->height() / 2));
    // Injected after the page is open, so that nothing before the click can meet it. Unlike
    // failedSwitchKeepsThePage, the sign-out goes through here and the refusal comes from the
    // sign-in.
    service->SetFaults({{"auth/sign_in", QJsonObject{{"api_error", 403001}}}});
    Click(RowNamed(page, "Магазин"));
    auto* dialog = TopAs<SkippableDialogWidgetDesktop>();
    QVERIFY(dialog && WaitForRendering(dialog));
    Click(FindItem(dialog, "okButton"));
    QTRY_VERIFY(!Visible(page, "fullScreenThrobber"));
    QVERIFY(NoticeShown(page));
    // The texts of the whole page are compared, so any leftover label, row or search hint would
    // fail the test.
    QCOMPARE(VisibleTexts(root), QStringList{"Управление из плеера\nзапрещено"});
    QCOMPARE(ShownObjects(page), QStringList());
    for (const QPointF& row : rows) {
        ClickAt(root, row);
        // Checked after each click, so a dialog opened by one point is caught before the next
        // click can land on it.
        QCOMPARE(Top(), shell);
    }
    CheckScreenshot(page, "objects_switch_refused_" + SizeText(window),
                    UI::UiKit::GetInstance()->ScreenBackgroundColor());
}

void ObjectsPageTest::controlDisabledShowsOnlyTheNotice_data()
{
    AddThemeRows();
}

void ObjectsPageTest::controlDisabledShowsOnlyTheNotice()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    // OpenObjects is not used here because the saved record has to change between the start of the
    // shell and the opening of the page.
    shell = StartSignedIn(StandInServer(*service));
    QVERIFY(shell && WaitForNowPlayingLoad(shell));
    service->ClearRequests();
    // The service marked the object so when it was chosen; the player holds that record.
    PlaybackObject object = StandInObject();
    object.disable_player_control = true;
    QVERIFY(Core::DataBase::DbManager::GetInstance()->SaveAuthData(object, StandInServer(*service), kLogin,
                                                                   kPassword, kStandInToken));
    ClickSideBar(shell, "Ваши объекты");
    auto* page = qobject_cast<ObjectsWidgetDesktop*>(PageStack(shell)->currentWidget());
    QVERIFY(page && WaitForRendering(page));
    QVERIFY(NoticeShown(page));
    QCOMPARE(VisibleTexts(QuickWidgetOf(page)->rootObject()), QStringList{"Управление из плеера\nзапрещено"});
    QVERIFY(!Visible(page, "fullScreenThrobber"));
    CheckScreenshot(page, "objects_control_disabled", UI::UiKit::GetInstance()->ScreenBackgroundColor());
    // A request sent a little late would still be caught: the log is checked after this pause, not
    // right after the page appears.
    QTest::qWait(300);
    QCOMPARE(ObjectRequests(*service), QStringList());
}

// An empty `fault` leaves the service answering normally, and `objects` chooses between the
// four-object list and an empty one. `shown` is either one of the two marker words below or the
// exact error text for the labels row.
void ObjectsPageTest::listErrors_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<QString>("shown");
    const QString notice = "notice";
    const QString exported = "the shell's dialog";
    for (const bool dark : {true, false}) {
        const QString theme = dark ? "dark" : "light";
        // Late enough for the page to have rendered before the shell's dialog covers it.
        QTest::newRow(qPrintable("object exported, " + theme))
            << dark << QJsonObject{{"api_error", 403013}, {"delay_ms", 500}} << true << exported;
        QTest::newRow(qPrintable("control disabled, " + theme))
            << dark << QJsonObject{{"api_error", 403001}} << true << notice;
        QTest::newRow(qPrintable("server error, " + theme))
            << dark << QJsonObject{{"api_error", 500000}} << true << "Ошибка на сервере";
        QTest::newRow(qPrintable("no connection, " + theme))
            << dark << QJsonObject{{"drop_after", 0}} << true << "Отсутствует связь с сервером";
        QTest::newRow(qPrintable("no objects, " + theme))
            << dark << QJsonObject() << false << "Ни одного объекта не загружено";
    }
}

// An exported object is the shell's to answer; the page only hides its preloader.
void ObjectsPageTest::listErrors()
{
    QFETCH(bool, dark);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, objects);
    QFETCH(QString, shown);
    UseTheme(dark);
    // Replaces the state set in init() before OpenObjects starts the shell, so the shell does not
    // see the earlier one.
    service->SetState(ServedState(objects));
    if (!fault.isEmpty())
        service->SetFaults({{"auth/objects", fault}});
    ObjectsWidgetDesktop* page = OpenObjects();
    QVERIFY(page);
    // Takes the part of the row's name before the comma: "server error, dark" becomes
    // "server_error", and the picture is called "objects_error_server_error".
    const QString name = QString(QTest::currentDataTag()).section(',', 0, 0).replace(' ', '_');
    // Whatever the error, the list shows no rows.
    QCOMPARE(ShownObjects(page), QStringList());
    if (shown == "notice") {
        QVERIFY(NoticeShown(page));
        QCOMPARE(LabelsRow(page), QString());
    } else if (shown == "the shell's dialog") {
        QVERIFY(TopAs<NonskippableDialogWidgetDesktop>());
        QCOMPARE(LabelsRow(page), QString());
        QVERIFY(!NoticeShown(page));
        // The dialog is on top now, so no picture of the page is taken in this case.
        return;
    } else {
        QCOMPARE(LabelsRow(page), shown);
        // With an ordinary error the search view stays in place, which is what sets it apart from
        // the notice.
        QVERIFY(Visible(page, "searchObjectView"));
    }
    CheckScreenshot(page, "objects_error_" + name, UI::UiKit::GetInstance()->ScreenBackgroundColor());
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the definition; otherwise the meta-object that Qt Test reads the slots from would not be
// linked in.
QTEST_MAIN(ObjectsPageTest)

#include "ObjectsPageTest.moc"
