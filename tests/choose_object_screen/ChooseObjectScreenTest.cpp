#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AuthScreensFixture.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseObjectWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QtTest>

#include <memory>
#include <vector>

using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;
using UI::Desktop::ChooseObjectWidgetDesktop;
using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NonskippableDialogWidgetDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using UI::Desktop::SignInWidgetDesktop;
using namespace TestSupport;

namespace {

// Expected under the search field when the button or Enter is used while no row is selected.
const QString kChooseObject = "Выберите объект";

PlaybackObject MakeObject(int id, const std::string& name, const std::string& address, const std::string& code)
{
    PlaybackObject object;
    object.id = id;
    object.name = name;
    object.address = address;
    object.code = code;
    return object;
}

// The account's two objects, and a third that the account does not have.
std::vector<PlaybackObject> AccountObjects()
{
    // The names and addresses feed the search cases: "ул." occurs in two addresses, "Мира" in one.
    // The third object's code is the one the service turns down in errors().
    return {MakeObject(7, "Кафе", "пр. Мира, 5", kStandInObjectCode),
            MakeObject(8, "Магазин", "ул. Ленина, 1", SecondObject().code),
            MakeObject(10, "Бутик «Весна»", "ул. Садовая, 3", "shop-x")};
}

QJsonObject BodyOf(const StandInService::Request& request)
{
    // A body that is not a JSON object gives an empty object here, so a missing field makes a
    // comparison fail instead of crashing the test.
    return QJsonDocument::fromJson(request.body).object();
}

// The first text of a row: the object's name.
QString RowName(QQuickItem* row)
{
    // Breadth first: children go to the end of the queue, so a text nearer the row wins over one
    // nested deeper, and siblings keep their order.
    QList<QQuickItem*> items = row->childItems();
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        // The class is matched by its name because QQuickText has no public header.
        if (item->inherits("QQuickText"))
            return item->property("text").toString();
        items << item->childItems();
    }
    return QString();
}

// A key where the user's keyboard goes: to the widget that has the focus.
void KeyToFocus(Qt::Key key)
{
    // A failed check returns from this helper only; the test is marked as failed, but its caller
    // goes on with the next line.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key);
}

// Runs statements on the application's own database connection. The text is cut at every
// semicolon, so no statement may hold one inside a literal or a trigger body.
void Sql(const QString& statements)
{
    QSqlDatabase& database = Core::DataBase::DbManager::GetInstance()->GetDataBase();
    database.open();
    for (const QString& statement : statements.split(';', Qt::SkipEmptyParts)) {
        // Declared inside the loop so that each query is destroyed before the connection is
        // closed; a live query would keep it in use.
        QSqlQuery query(database);
        // A piece of mere blanks, as after a final semicolon and a space, is skipped. A failing
        // statement aborts the whole run, since later tests would work on an unknown schema.
        if (!statement.trimmed().isEmpty() && !query.exec(statement))
            qFatal("statement failed: %s", qPrintable(statement));
    }
    database.close();
}

bool CurrentEnvironmentExists()
{
    // The flag is read as soon as the call returns, so only a callback made during the call counts
    // as an existing environment.
    bool exists = false;
    Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment>) { exists = true; });
    return exists;
}

} // namespace

// Qt Test runs the private slots in the order declared, calling each one once per row of its
// "_data" partner. The fixture supplies the service, the window and the item helpers. Q_OBJECT in
// a .cpp file is why the .moc file is included at the end.
class ChooseObjectScreenTest : public AuthScreensFixture {
    Q_OBJECT

private slots:
    void look_data();
    void look();
    void scrollBarOnlyForALongList_data();
    void scrollBarOnlyForALongList();
    void firstObjectIsChosenWithoutAClick();
    void arrowKeysAndEnterChoose();
    void clickedObjectIsChosen();
    void search_data();
    void search();
    void searchWithoutMatchKeepsTheSelection();
    void clearingTheSearchShowsEveryObject();
    void accountWithoutObjects();
    void objectExported_data();
    void objectExported();
    void errors_data();
    void errors();
    void oneActionMakesOneRequest_data();
    void oneActionMakesOneRequest();
    void backShowsTheEmptySignIn();
    void lateReplyReachesNoReleasedScreen();
    void signingInFromTheFirstScreen();

private:
    ChooseObjectWidgetDesktop* Show(const std::vector<PlaybackObject>& objects,
                                    const Server& server, const std::string& password = kPassword);
    ChooseObjectWidgetDesktop* Show(const std::vector<PlaybackObject>& objects = AccountObjects());
    // The rows shown, each its name with " ✓" after the selected one; empty while the list is
    // hidden.
    QStringList Rows() const;
    QQuickItem* Row(const QString& name) const;
    // The object code of the one sign-in request sent; empty when none went out.
    QString ChosenCode() const;
    QString LabelsRowText() const;
};

ChooseObjectWidgetDesktop* ChooseObjectScreenTest::Show(const std::vector<PlaybackObject>& objects,
                                                        const Server& server, const std::string& password)
{
    // The screen takes shared pointers, so each object is copied into one of its own and the
    // caller's vector may go away.
    std::vector<std::shared_ptr<PlaybackObject>> shared;
    for (const PlaybackObject& object : objects)
        shared.push_back(std::make_shared<PlaybackObject>(object));
    auto* screen = new ChooseObjectWidgetDesktop(server, kLogin, password, shared);
    MainWindowDesktop::PushWidget(screen);
    // A missed rendering only warns: the test's own checks then decide whether it fails.
    if (!WaitForRendering(screen))
        qWarning("the choose-object screen did not render");
    // Cleared last, so requests made before the screen was up are not counted. Faults set before
    // Show() stay in force.
    service->ClearRequests();
    return screen;
}

ChooseObjectWidgetDesktop* ChooseObjectScreenTest::Show(const std::vector<PlaybackObject>& objects)
{
    return Show(objects, StandInServer(*service));
}

QStringList ChooseObjectScreenTest::Rows() const
{
    QStringList rows;
    // A search without a match hides the list but keeps its rows, so the list's own visibility is
    // asked first.
    if (!IsShown("objectsListView"))
        return rows;
    // Each row has one item named "checkMark", visible only when the row is selected, so the marks
    // lead to the rows as their parents.
    for (QQuickItem* checkMark : FindItems(Top(), "checkMark")) {
        QQuickItem* row = checkMark->parentItem();
        if (!row->isVisible())
            continue;
        rows << RowName(row) + (checkMark->isVisible() ? " ✓" : "");
    }
    return rows;
}

// Unlike Rows(), this also finds rows that are not visible. It gives the first exact match or
// null, so tests wait for Rows() to show the list before they click a row.
QQuickItem* ChooseObjectScreenTest::Row(const QString& name) const
{
    for (QQuickItem* checkMark : FindItems(Top(), "checkMark")) {
        QQuickItem* row = checkMark->parentItem();
        if (RowName(row) == name)
            return row;
    }
    return nullptr;
}

QString ChooseObjectScreenTest::ChosenCode() const
{
    const auto requests = service->RequestsTo("auth/sign_in");
    // Any count but one comes back as text, such as "2 requests", which equals no object code, so
    // the failed comparison prints the count.
    if (requests.size() != 1)
        return QString("%1 requests").arg(requests.size());
    return BodyOf(requests[0])["code"].toString();
}

// The error or the caption "Результаты поиска" under the search field; empty while hidden.
QString ChooseObjectScreenTest::LabelsRowText() const
{
    // The error and the caption share one row, so the error is looked for first and the caption is
    // read only when no error shows.
    if (IsShown("errorText"))
        return TextOf("errorText");
    QQuickItem* labels = Item("errorText")->parentItem();
    // The caption is taken by position, as the second child of the row; reordering the children in
    // the QML changes what is read here.
    return labels->isVisible() ? labels->childItems()[1]->property("text").toString() : QString();
}

void ChooseObjectScreenTest::look_data()
{
    AddThemeRows();
}

void ChooseObjectScreenTest::look()
{
    QFETCH(bool, dark);
    // The theme is chosen before the screen is built, so the screen is created under it.
    UseTheme(dark);
    Show();
    // Retried, because the list creates its rows some time after the screen is pushed.
    QTRY_COMPARE(Rows(), (QStringList{"Кафе ✓", "Магазин", "Бутик «Весна»"}));
    QCOMPARE(TextOf("chooseButton"), QString("Выбрать"));
    QVERIFY(!IsShown("noObjectsFoundText"));
    QVERIFY(!IsShown("fullThrobberRectangle"));
    QCOMPARE(LabelsRowText(), QString());
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "choose_object"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The button takes the middle third of the width; the list ends 16 above it.
    QQuickItem* button = Item("chooseButton");
    const QRectF buttonRect = SceneRect(button);
    // In a window 1200 wide, the button would be 400 wide with its centre at 600, so it would span
    // 400 to 800.
    QCOMPARE(buttonRect.width(), window->width() / 3.0);
    QCOMPARE(buttonRect.center().x(), window->width() / 2.0);
    QCOMPARE(buttonRect.height(), 56.0);
    QQuickItem* list = Item("objectsListView");
    QCOMPARE(SceneRect(list).bottom() + 16, buttonRect.top());
}

void ChooseObjectScreenTest::scrollBarOnlyForALongList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("3 objects") << 3 << false;
    QTest::newRow("20 objects") << 20 << true;
}

// The rows give the scroll bar room while it shows.
void ChooseObjectScreenTest::scrollBarOnlyForALongList()
{
    QFETCH(int, count);
    QFETCH(bool, scrolls);
    std::vector<PlaybackObject> objects;
    // Only the number of rows matters here, so all objects share one address and one code.
    for (int index = 0; index < count; ++index)
        objects.push_back(MakeObject(index, "Объект " + std::to_string(index), "ул. Мира, 1", "code"));
    Show(objects);
    QQuickItem* list = Item("objectsListView");
    QQuickItem* scrollBar = nullptr;
    // An attached scroll bar is a child of the list itself, not of the content item that holds the
    // rows.
    for (QQuickItem* child : list->childItems()) {
        if (child->inherits("QQuickScrollBar"))
            scrollBar = child;
    }
    QVERIFY(scrollBar);
    QTRY_VERIFY(!FindItems(Top(), "checkMark").isEmpty());
    QQuickItem* row = FindItems(Top(), "checkMark").first()->parentItem();
    QCOMPARE(scrollBar->property("policy").toInt(), scrolls ? 2 : 1); // AlwaysOn, AlwaysOff
    // Room is kept for twice the bar's width: with a bar 8 wide, a row is 16 narrower than the
    // list. Without a bar the row takes the full width.
    QCOMPARE(row->width(), list->width() - (scrolls ? 2 * scrollBar->width() : 0));
    // With a bar of width 0 the row check above would pass whether or not room was kept.
    QVERIFY(scrollBar->width() > 0);
    if (scrolls) {
        const QString problem = ScreenshotsOfBothThemes("choose_object_long");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void ChooseObjectScreenTest::firstObjectIsChosenWithoutAClick()
{
    Show();
    // Waiting for the mark makes sure that the list is filled and its default selection is made
    // before the button is clicked.
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    Click(Item("chooseButton"));
    // The player appears only after the service has replied, so this is retried.
    QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(Top()));
    // The sign-in screens stay below the shell.
    QCOMPARE(Stack()->count(), 3);
    QVERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Stack()->widget(1)));

    const auto requests = service->RequestsTo("auth/sign_in");
    QCOMPARE(int(requests.size()), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    // The whole object is compared, so an extra field fails as surely as a missing one; the order
    // of the fields does not matter.
    QCOMPARE(BodyOf(requests[0]),
             (QJsonObject{{"login", QString::fromStdString(kLogin)},
                          {"password", QString::fromStdString(kPassword)},
                          {"code", QString::fromStdString(kStandInObjectCode)}}));

    // The sign-in is saved for the next start.
    PlaybackObject object;
    Server server;
    std::string login;
    std::string password;
    std::string token;
    // Fills all five arguments from the database, so the checks below see what was stored and not
    // what the screen holds in memory.
    QVERIFY(Core::DataBase::DbManager::GetInstance()->SavedAuthData(object, server, login, password, token));
    QCOMPARE(object.code, kStandInObjectCode);
    QCOMPARE(object.name, std::string("Кафе"));
    QCOMPARE(server.url, StandInServer(*service).url);
    QCOMPARE(login, kLogin);
    QCOMPARE(password, kPassword);
    QCOMPARE(token, kStandInToken);
    QVERIFY(CurrentEnvironmentExists());
}

void ChooseObjectScreenTest::arrowKeysAndEnterChoose()
{
    Show();
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    QQuickItem* list = Item("objectsListView");
    // Two steps down from the first row reach the third, and one step up then reaches the second.
    // That row is neither the default nor an end of the list, so the code sent proves that the
    // keys moved the choice.
    PressKey(list, Qt::Key_Down);
    PressKey(list, Qt::Key_Down);
    QTRY_COMPARE(Rows(), (QStringList{"Кафе", "Магазин", "Бутик «Весна» ✓"}));
    PressKey(list, Qt::Key_Up);
    QTRY_COMPARE(Rows(), (QStringList{"Кафе", "Магазин ✓", "Бутик «Весна»"}));
    PressKey(list, Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(Top()));
    QCOMPARE(ChosenCode(), QString::fromStdString(SecondObject().code));
}

void ChooseObjectScreenTest::clickedObjectIsChosen()
{
    Show();
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    Click(Row("Магазин"));
    // Compared without waiting: the selection has to change within the click itself.
    QCOMPARE(Rows(), (QStringList{"Кафе", "Магазин ✓", "Бутик «Весна»"}));
    // A click on the selected row keeps it selected.
    Click(Row("Магазин"));
    QCOMPARE(Rows(), (QStringList{"Кафе", "Магазин ✓", "Бутик «Весна»"}));
    Click(Item("chooseButton"));
    QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(Top()));
    QCOMPARE(ChosenCode(), QString::fromStdString(SecondObject().code));
}

void ChooseObjectScreenTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // Letter case is ignored, also for Cyrillic, and both name and address are searched. "мира"
    // finds "Кафе" through "пр. Мира, 5", while "УЛ." finds "ул. Ленина, 1" and "ул. Садовая, 3"
    // but not that address.
    QTest::newRow("capitals find small letters") << "МАГАЗИН" << QStringList{"Магазин"};
    QTest::newRow("only the address matches") << "мира" << QStringList{"Кафе"};
    QTest::newRow("several, in list order") << "УЛ." << QStringList{"Магазин", "Бутик «Весна»"};
    QTest::newRow("inside the name") << "весна" << QStringList{"Бутик «Весна»"};
    QTest::newRow("nothing matches") << "Парк" << QStringList();
}

void ChooseObjectScreenTest::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    Show();
    TypeInto("searchObjectView", text);
    // The caption is expected for every search text, also when nothing is found.
    QCOMPARE(LabelsRowText(), QString("Результаты поиска"));
    QCOMPARE(IsShown("noObjectsFoundText"), rows.isEmpty());
    QCOMPARE(IsShown("objectsListView"), !rows.isEmpty());
    if (rows.isEmpty()) {
        QCOMPARE(TextOf("noObjectsFoundText"), QString("Объекты не найдены"));
        return;
    }
    QStringList names;
    // The rows are read anew on each retry. The marks are cut off because this test is about which
    // rows match, not which one is selected.
    QTRY_VERIFY((names = Rows().replaceInStrings(" ✓", "")) == rows);
    const QString problem = ScreenshotsOfBothThemes("choose_object_search");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The rows stay in the model while hidden: the object selected before is still the one chosen.
void ChooseObjectScreenTest::searchWithoutMatchKeepsTheSelection()
{
    Show();
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    // A row other than the default is picked, so a selection that fell back to the first object
    // would send a different code.
    Click(Row("Магазин"));
    // Each letter searches: already the first matches nothing.
    TypeInto("searchObjectView", "Щука");
    QVERIFY(!IsShown("objectsListView"));
    QVERIFY(IsShown("noObjectsFoundText"));
    Click(Item("chooseButton"));
    QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(Top()));
    QCOMPARE(ChosenCode(), QString::fromStdString(SecondObject().code));
}

void ChooseObjectScreenTest::clearingTheSearchShowsEveryObject()
{
    Show();
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    TypeInto("searchObjectView", "Магазин");
    // The reload clears the flags, and the current row stays the first: nothing is selected.
    QTRY_COMPARE(Rows(), QStringList{"Магазин"});

    // The cross of the search field.
    QQuickItem* search = Item("searchObjectView");
    // The cross is found as the last child of the field, so this depends on the order of the
    // children in the QML.
    QQuickItem* cross = search->childItems().last();
    QVERIFY(cross->isVisible());
    Click(cross);
    QCOMPARE(TextOf("searchObjectView"), QString());
    QCOMPARE(LabelsRowText(), QString());
    // First waits until all three rows are back, whatever their marks; the next line then requires
    // that none of them is marked.
    QTRY_COMPARE(Rows().replaceInStrings(" ✓", ""), (QStringList{"Кафе", "Магазин", "Бутик «Весна»"}));
    QCOMPARE(Rows(), (QStringList{"Кафе", "Магазин", "Бутик «Весна»"}));
    Click(Item("chooseButton"));
    QCOMPARE(LabelsRowText(), kChooseObject);
    // Without a selection the button only shows the message, and nothing goes to the service.
    QVERIFY(service->Requests().empty());
}

void ChooseObjectScreenTest::accountWithoutObjects()
{
    // The empty braces pass an empty list; leaving the argument out would give the three default
    // objects.
    Show({});
    QCOMPARE(LabelsRowText(), QString("Ни одного объекта не загружено."));
    QVERIFY(!Item("searchObjectView")->isEnabled());
    QCOMPARE(Rows(), QStringList());
    const QString problem = ScreenshotsOfBothThemes("choose_object_empty");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    Click(Item("chooseButton"));
    QCOMPARE(LabelsRowText(), kChooseObject);
    // Enter on the list has to end the same way as the button when there is nothing to choose.
    PressKey(Item("objectsListView"), Qt::Key_Return);
    QCOMPARE(LabelsRowText(), kChooseObject);
    // Gives a request sent by mistake time to reach the service before the check that there is
    // none.
    QTest::qWait(100);
    QVERIFY(service->Requests().empty());
    QVERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Top()));
}

void ChooseObjectScreenTest::objectExported_data()
{
    QTest::addColumn<bool>("contacts");
    QTest::newRow("with contacts") << true;
    QTest::newRow("without contacts") << false;
}

// The dialog names the server's contacts; OK returns to the list as it was.
void ChooseObjectScreenTest::objectExported()
{
    QFETCH(bool, contacts);
    // A copy, so the contacts are added for this test alone.
    Server server = StandInServer(*service);
    if (contacts) {
        server.email = "help@example.com";
        server.phone = "+7 000 000 00 00";
        server.landing_url = "https://example.com";
    }
    service->SetFaults({{"auth/sign_in", QJsonObject{{"api_error", 403013}}}});
    auto* screen = Show(AccountObjects(), server);
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    Click(Row("Магазин"));
    Click(Item("chooseButton"));
    QTRY_VERIFY(qobject_cast<NonskippableDialogWidgetDesktop*>(Top()));
    // Each contact adds a line of its own in the order e-mail, phone, address of the site. Without
    // contacts the text ends after the line that introduces them, with its line break.
    QString subtitle = "Вход в объект воспроизведения невозможен, так как используется выгрузка треков.\n"
                       "Свяжитесь с Вашим менеджером:\n";
    if (contacts)
        subtitle += "- help@example.com\n- +7 000 000 00 00\n- https://example.com\n";
    QCOMPARE(TextOf("headerText"), QString("Ошибка"));
    QCOMPARE(TextOf("subtitleText"), subtitle);
    const QString problem = ScreenshotsOfBothThemes("choose_object_exported");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    Click(Item("okButton"));
    // The very same widget has to be on top again, not a new one, which is why its selection is
    // still there.
    QCOMPARE(Top(), screen);
    QCOMPARE(Rows(), (QStringList{"Кафе", "Магазин ✓", "Бутик «Весна»"}));
    QCOMPARE(LabelsRowText(), QString());
    // A refused sign-in must leave no user environment behind.
    QVERIFY(!CurrentEnvironmentExists());
}

void ChooseObjectScreenTest::errors_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("failure"); // "refused": no server listens; "database": it cannot be written
    QTest::addColumn<QString>("error"); // "json": the reading error of the body

    const QString password = QString::fromStdString(kPassword);
    QTest::newRow("no connection") << "Кафе" << password << QJsonObject() << "refused" << "Отсутствует связь с сервером";
    QTest::newRow("wrong password") << "Кафе" << "wrong" << QJsonObject() << "" << "Неправильный логин или пароль";
    QTest::newRow("object of another account") << "Бутик «Весна»" << password << QJsonObject() << ""
                                                << "Объект воспроизведения не найден";
    QTest::newRow("server error") << "Кафе" << password << QJsonObject{{"api_error", 500000}} << ""
                                  << "Ошибка на сервере";
    // The body breaks off after the key, so it cannot be parsed as JSON.
    QTest::newRow("unreadable reply") << "Кафе" << password << QJsonObject{{"body", "{\"token\""}} << "" << "json";
    QTest::newRow("database not written") << "Кафе" << password << QJsonObject() << "database"
                                          << "Ошибка чтения/записи базы данных";
}

// The bare message under the search field; the list and its selection stay.
void ChooseObjectScreenTest::errors()
{
    QFETCH(QString, object);
    QFETCH(QString, password);
    QFETCH(QJsonObject, fault);
    QFETCH(QString, failure);
    QFETCH(QString, error);
    // The expected text is worked out from the same broken body, so it need not be written down in
    // the table.
    if (error == "json")
        error = ReadingError(fault["body"].toString());
    // A view where a table belongs cannot be dropped as a table: starting the database afresh fails.
    if (failure == "database")
        Sql("DROP TABLE server; CREATE VIEW server AS SELECT 1 AS id;");
    // A guard, because a failed check returns early: the view would otherwise stay and break the
    // tests that follow. It captures by reference, so it has to be declared after the variable it
    // reads.
    const auto repair = qScopeGuard([&] {
        if (failure == "database")
            Sql("DROP VIEW server;");
    });
    service->SetFaults({{"auth/sign_in", fault}});
    Show(AccountObjects(), failure == "refused" ? RefusingServer() : StandInServer(*service), password.toStdString());
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    // Clicked in every case, also for "Кафе", which is selected already and stays so.
    Click(Row(object));
    Click(Item("chooseButton"));
    // The sign-in has to be over before the error and the state left behind are looked at.
    QVERIFY(WaitForPreloader());
    QTRY_COMPARE(LabelsRowText(), error);
    QVERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Top()));
    // One row is marked and all three are still there, so the user can try again at once.
    QVERIFY(Rows().contains(object + " ✓"));
    QCOMPARE(Rows().size(), 3);
    QVERIFY(!CurrentEnvironmentExists());
    QCOMPARE(int(service->RequestsTo("auth/sign_in").size()), failure == "refused" ? 0 : 1);
}

void ChooseObjectScreenTest::oneActionMakesOneRequest_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Enter") << Qt::Key_Enter;
    QTest::newRow("Return") << Qt::Key_Return;
}

// While the sign-in runs, keys and buttons start nothing: one user environment is made.
void ChooseObjectScreenTest::oneActionMakesOneRequest()
{
    QFETCH(Qt::Key, key);
    // The delay holds the sign-in open long enough for all the keys and clicks below to fall
    // within it.
    service->SetFaults({{"auth/sign_in", QJsonObject{{"delay_ms", 1500}}}});
    Show();
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    QQuickItem* list = Item("objectsListView");
    PressKey(list, key);
    // Checked without waiting: the throbber has to cover the screen as soon as the first key is
    // handled.
    QVERIFY(IsShown("fullThrobberRectangle"));
    PressKey(list, key);
    // The other Enter key is tried too, so that blocking just the one pressed first is not enough.
    PressKey(list, key == Qt::Key_Enter ? Qt::Key_Return : Qt::Key_Enter);
    Click(Item("chooseButton"));
    Click(Item("backButton"));
    // The back button was clicked as well, so the screen still being on top shows that it was
    // ignored.
    QVERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Top()));
    QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(Top()));
    // Leaves time for a second sign-in, had one been started, to show up in the counts below.
    QTest::qWait(200);
    QCOMPARE(int(service->RequestsTo("auth/sign_in").size()), 1);
    QCOMPARE(Stack()->count(), 3);
    // Retried, since this request may arrive later than the player appears.
    QTRY_COMPARE(int(service->RequestsTo("/player_version").size()), 1);
}

void ChooseObjectScreenTest::backShowsTheEmptySignIn()
{
    Show();
    Click(Item("backButton"));
    QVERIFY(qobject_cast<SignInWidgetDesktop*>(Top()));
    // Only the sign-in screen is left, so the choose-object screen was removed from the stack and
    // not just covered.
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(service->Requests().empty());
}

void ChooseObjectScreenTest::lateReplyReachesNoReleasedScreen()
{
    service->SetFaults({{"auth/sign_in", QJsonObject{{"delay_ms", 1000}}}});
    // QPointer turns null when the widget is deleted, which a plain pointer would not show.
    QPointer<QWidget> screen = Show();
    QTRY_COMPARE(Rows().value(0), QString("Кафе ✓"));
    Click(Item("chooseButton"));
    // The request has to be on its way before the screen is popped; otherwise no late reply would
    // be due.
    QTRY_COMPARE(int(service->RequestsTo("auth/sign_in").size()), 1);
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    // Popping alone is not taken as deletion: this step frees the screen, and the next line proves
    // it gone.
    ReleasePoppedScreens();
    QVERIFY(!screen);
    // Longer than the delay of 1000 ms, so the reply comes in while the screen no longer exists.
    // The test then has to survive it with the sign-in screen still on top.
    QTest::qWait(1300);
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(qobject_cast<SignInWidgetDesktop*>(Top()));
}

// As a user: login and password on the first screen, Enter, Enter again on the objects.
void ChooseObjectScreenTest::signingInFromTheFirstScreen()
{
    ShowNewSignInScreen();
    TypeInto("loginTextInput", QString::fromStdString(kLogin));
    TypeInto("passwordTextInput", QString::fromStdString(kPassword));
    // Sent to whichever widget has the focus, so the test also fails if a screen does not take the
    // focus by itself.
    KeyToFocus(Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Top()));
    QVERIFY(WaitForRendering(Top()));
    // Two rows, not the three of AccountObjects(): here the list comes from the service and not
    // from the test.
    QTRY_COMPARE(Rows(), (QStringList{"Кафе ✓", "Магазин"}));
    KeyToFocus(Qt::Key_Down);
    QTRY_COMPARE(Rows(), (QStringList{"Кафе", "Магазин ✓"}));
    KeyToFocus(Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(Top()));
    // Requests were not cleared after the first screen, so this also shows that it sent none to
    // auth/sign_in.
    QCOMPARE(ChosenCode(), QString::fromStdString(SecondObject().code));
    const auto requests = service->Requests();
    // Covers the requests of all screens passed on the way; a request without TLS is named by its
    // target.
    for (const auto& request : requests)
        QVERIFY2(request.tls, request.target.constData());
    QVERIFY(CurrentEnvironmentExists());
}

int main(int argc, char** argv)
{
    return RunAuthScreensTest<ChooseObjectScreenTest>(argc, argv);
}

#include "ChooseObjectScreenTest.moc"
