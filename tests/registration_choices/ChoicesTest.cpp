/*
 * Drives the registration screens that follow the confirmation code, from business type through
 * music styles and sign-up success to the player. Where a test needs special data or a failure, it
 * hands this to the service before the request concerned is made, then clicks through the screens.
 * It checks both what is on top and what requests the service logged; clearing the log marks the
 * point from which requests count. Checks made right after a click expect an immediate effect,
 * while the polling ones wait for something that depends on a reply.
 */
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QtTest>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

// The order matters: the list's rows are compared with this one by one, and the tests pick rows by
// index.
const QStringList kTypes = {"Кафе и рестораны", "Магазин одежды", "Салон красоты"};
// In the order of the chips. The expected ids in musicStylesSent_data follow it too, from 11 for
// the first name to 16 for the last.
const QStringList kStyles = {"Джаз", "Поп", "Рок", "Классика", "Лаунж", "Электроника"};

// The mark is looked for beside the text, among the children of their common parent. A null text
// gives an empty list and so a null result, which lets callers pass on a failed search unchecked.
QQuickItem* CheckMarkOf(QQuickItem* text)
{
    for (QQuickItem* sibling : text ? text->parentItem()->childItems() : QList<QQuickItem*>()) {
        if (sibling->objectName() == "checkMark")
            return sibling;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot of the same
// name ending in _data, so the two must be renamed together. The helpers below are not slots and
// so are not run as tests.
class ChoicesTest : public RegistrationScreens {
    Q_OBJECT

private slots:
    void businessTypesOfTheServer();
    void failedBusinessTypesOfferRetry_data();
    void failedBusinessTypesOfferRetry();
    void failedBusinessTypesLetTheUserGoOn();
    void oneBusinessTypeGoesOn();
    void musicStylesSent_data();
    void musicStylesSent();
    void failedSendingKeepsTheChoice();
    void skipSendsNothing_data();
    void skipSendsNothing();
    void nothingSentWithoutSignedInUser();
    void buttonsWaitForTheReply();
    void backShowsTheBusinessTypeChosen();
    void successOpensThePlayer();
    void manyStylesScroll_data();
    void manyStylesScroll();
    void look();

private:
    // Registered with the right code: the business-type screen once its load has ended, shown.
    ChooseBusinessTypeWidgetDesktop* BusinessTypesLoaded()
    {
        if (!OpenConfirmation())
            return nullptr;
        TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
        // Both conditions are polled together, and the throbber counts only once the new screen is
        // on top. Checking it alone could succeed on the confirmation screen, before the load has
        // begun. A load that ends in an error passes as well, which the failure tests rely on.
        if (!QTest::qWaitFor([this] { return TopAs<ChooseBusinessTypeWidgetDesktop>() && !IsShown("fullScreenThrobber"); })
            || !WaitForRendering(Top()))
            return nullptr;
        return TopAs<ChooseBusinessTypeWidgetDesktop>();
    }

    bool TypeChecked(const QString& name)
    {
        // A missing row or mark reads as not checked, the same as a hidden mark.
        QQuickItem* checkMark = CheckMarkOf(FindText(Item("businessTypesListView"), name));
        return checkMark && checkMark->isVisible();
    }

    // The chips shown in the selected colour.
    QStringList SelectedStyles()
    {
        // The colour is read from the kit at each call, so the comparison holds in whichever theme
        // is in use.
        const QVariant selected = UI::UiKit::GetInstance()->property("musicStyleViewSelectedBackgroundColor");
        QStringList names;
        for (const QString& name : kStyles) {
            // A chip that is not there fails the comparison with its name, not the program.
            QQuickItem* chip = FindText(Item("stylesFlow"), name);
            if (!chip)
                names << "(no chip " + name + ")";
            else if (chip->parentItem()->property("color") == selected)
                names << name;
        }
        // The names come out in the order of kStyles, not in that of the clicks, so expected lists
        // must be written in that order.
        return names;
    }

    // No request names the business type.
    void CheckBusinessTypeNeverSent()
    {
        for (const auto& request : service->Requests()) {
            // The request for the list itself is the one path allowed to mention business types. A
            // failing QVERIFY returns from this helper only, so tests call it as their last step.
            QVERIFY2(!request.Path().contains("business_type") || request.Path().endsWith("auth/business_types"),
                     request.target.constData());
            QVERIFY(!request.body.contains("business"));
        }
    }
};

void ChoicesTest::businessTypesOfTheServer()
{
    // The delay keeps the reply back long enough for the throbber to be seen below. It has to be
    // set before the code is typed, because the request goes out when the next screen opens.
    service->SetFaults({{"auth/business_types", QJsonObject{{"delay_ms", 300}}}});
    QVERIFY(OpenConfirmation());
    TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
    QTRY_VERIFY(TopAs<ChooseBusinessTypeWidgetDesktop>());
    QVERIFY(IsShown("fullScreenThrobber"));
    QTRY_VERIFY(!IsShown("fullScreenThrobber"));
    QVERIFY(WaitForRendering(Top()));
    QCOMPARE(RowTexts(Item("businessTypesListView")), kTypes);
    const auto requests = service->RequestsTo("auth/business_types");
    QCOMPARE(int(requests.size()), 1);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QVERIFY(requests[0].target.contains("lang=ru"));
    QVERIFY(!IsShown("errorText"));
}

void ChoicesTest::failedBusinessTypesOfferRetry_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("dark");
    // Two windows, two themes and two failures make eight rows. Size and theme are part of the row
    // name to keep the names distinct.
    for (const QSize& window : {QSize(1024, 708), QSize(1280, 1024)}) {
        const QString size = SizeText(window);
        for (const bool dark : {true, false}) {
            const QString theme = dark ? "dark" : "light";
            QTest::newRow(qPrintable("server error, " + size + " " + theme))
                << "server error" << "Ошибка на сервере" << window << dark;
            QTest::newRow(qPrintable("empty list, " + size + " " + theme))
                << "empty list" << "Не загружены типы бизнеса" << window << dark;
        }
    }
}

// The account exists already: the reason shows with "Повторить", which asks again, as often as
// it takes, and the list shows once it comes.
void ChoicesTest::failedBusinessTypesOfferRetry()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QFETCH(QSize, window);
    QFETCH(bool, dark);
    UseTheme(dark);
    QJsonObject state = ServiceState();
    // An empty list is a successful reply, so it is made through the state and lasts until the
    // state is replaced. The server error is a fault for two requests, the first load and the
    // first retry, so that the third succeeds.
    if (failure == "empty list") {
        state["business_types"] = QJsonArray();
        service->SetState(state);
    } else {
        service->SetFaults({{"auth/business_types", QJsonObject{{"api_error", 500000}, {"times", 2}}}});
    }
    auto* screen = BusinessTypesLoaded();
    QVERIFY(screen);
    QVERIFY(ResizeWindow(window));
    // Run once after the first load and once after the failed retry, since both must look the
    // same. A failed check leaves only the lambda, so each call is followed by a look at
    // currentTestFailed.
    const auto failedLook = [&] {
        QCOMPARE(TextOf("errorText"), reason);
        QVERIFY(IsShown("errorText"));
        QVERIFY(!IsShown("businessTypesListView"));
        QVERIFY(!IsShown("proceedButton"));
        // The scene's origin is the window's top left corner here, so a button partly outside the
        // window fails.
        const QRectF shown(0, 0, window.width(), window.height());
        for (const char* button : {"retryButton", "skipButton"}) {
            QQuickItem* item = Item(button);
            QVERIFY2(item && item->isVisible(), button);
            QVERIFY2(shown.contains(SceneRect(item)), button);
        }
        const QStringList cut = TextsNotWhole(QuickWidgetOf(screen)->rootObject());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    };
    failedLook();
    if (QTest::currentTestFailed())
        return;
    const QString name = "business_type_" + QString(failure).replace(" ", "_") + "_" + SizeText(window);
    // The local window is the size from the data row and hides the member, hence this->window.
    const QString problem = ScreenshotProblem(SaveScreenshot(this->window.get(), name));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    Click(Item("retryButton"));
    // The second request is awaited first. Otherwise the throbber check could pass before the
    // retry had even started.
    QTRY_COMPARE(int(service->RequestsTo("auth/business_types").size()), 2);
    QTRY_VERIFY(!IsShown("fullScreenThrobber"));
    failedLook();
    if (QTest::currentTestFailed())
        return;

    // Brings the types back for the empty-list rows. For the server-error rows the two faults are
    // used up by now, so this same third request succeeds in both cases.
    service->SetState(ServiceState());
    Click(Item("retryButton"));
    QTRY_COMPARE(RowTexts(Item("businessTypesListView")), kTypes);
    QCOMPARE(int(service->RequestsTo("auth/business_types").size()), 3);
    QVERIFY(!IsShown("errorText"));
    QVERIFY(!IsShown("retryButton"));
    QVERIFY(!IsShown("skipButton"));
    QVERIFY(IsShown("proceedButton"));
    // Choosing a row and going on shows that the list works after the failures, not just that it
    // is drawn.
    Click(FindText(Item("businessTypesListView"), kTypes[0]));
    Click(Item("proceedButton"));
    QVERIFY(TopAs<ChooseMusicStyleWidgetDesktop>());
}

// "Пропустить" goes on as that of the music styles does: to the sign-up success and the player.
void ChoicesTest::failedBusinessTypesLetTheUserGoOn()
{
    // A dropped connection gives a different reason from an error the service itself reports, so
    // the text expected below differs from that of the retry test.
    service->SetFaults({{"auth/business_types", QJsonObject{{"drop_after", 0}}}});
    QVERIFY(BusinessTypesLoaded());
    QCOMPARE(TextOf("errorText"), QString("Отсутствует связь с сервером"));
    // The failed load is forgotten here, so the count of zero at the end covers only what happens
    // from the skip on.
    service->ClearRequests();
    QQuickItem* skip = Item("skipButton");
    QVERIFY(skip);
    Click(skip);
    auto* success = TopAs<SignUpSuccessWidgetDesktop>();
    QVERIFY(success);
    QVERIFY(WaitForRendering(success));
    QCOMPARE(Item("signUpSuccessView")->property("cityText").toString(), QString("г.Москва"));
    Click(Item("okButton"));
    QVERIFY(TopAs<PlayerWidgetDesktop>());
    QCOMPARE(service->RequestsTo("auth/business_types").size(), size_t(0));
}

// A click toggles its row, one row at most is chosen; "Далее" takes it on without a request.
void ChoicesTest::oneBusinessTypeGoesOn()
{
    auto* screen = OpenBusinessTypes();
    QVERIFY(screen);
    QQuickItem* list = Item("businessTypesListView");
    // Nothing is chosen yet, so this click must bring the error and leave the screen where it is.
    Click(Item("proceedButton"));
    QCOMPARE(TextOf("errorText"), QString("Выберите тип бизнеса"));
    QVERIFY(IsShown("errorText"));

    // The third row is checked, then the second takes the mark over, then a second click on that
    // row clears it. No row is left chosen, so the next click on the button must not go on.
    Click(FindText(list, kTypes[2]));
    QVERIFY(TypeChecked(kTypes[2]));
    Click(FindText(list, kTypes[1]));
    QVERIFY(TypeChecked(kTypes[1]));
    QVERIFY(!TypeChecked(kTypes[2]));
    Click(FindText(list, kTypes[1]));
    QVERIFY(!TypeChecked(kTypes[1]));
    Click(Item("proceedButton"));
    QCOMPARE(Top(), screen);

    Click(FindText(list, kTypes[1]));
    Click(Item("proceedButton"));
    QVERIFY(TopAs<ChooseMusicStyleWidgetDesktop>());
    QTRY_COMPARE(RowTexts(Item("stylesFlow")), kStyles);
    // The whole log is compared, so a request sent by the button itself would show up as an extra
    // entry.
    QCOMPARE(RequestLog(*service), QStringList{"GET auth/music_styles"});
    CheckBusinessTypeNeverSent();
}

void ChoicesTest::musicStylesSent_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<int>>("sent");
    // Three styles are the fewest accepted. A row with an error text expects a refusal and leaves
    // the ids empty.
    QTest::newRow("two") << QStringList{"Поп", "Рок"} << "Выберите музыкальные жанры" << QList<int>{};
    // Four clicks, but the second one on "Поп" takes it back, leaving "Джаз" and "Рок". Two chosen
    // styles are refused, so chips are counted, not clicks.
    QTest::newRow("three, one of them taken back")
        << QStringList{"Джаз", "Поп", "Рок", "Поп"} << "Выберите музыкальные жанры" << QList<int>{};
    // The clicks run 14, 11, 13 while the ids are expected as 11, 13, 14: the order of the chips
    // decides, not that of the clicks.
    QTest::newRow("three in row order") << QStringList{"Классика", "Джаз", "Рок"} << "" << QList<int>{11, 13, 14};
    QTest::newRow("all") << QStringList{"Электроника", "Лаунж", "Классика", "Рок", "Поп", "Джаз"} << ""
                         << QList<int>{11, 12, 13, 14, 15, 16};
}

void ChoicesTest::musicStylesSent()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, error);
    QFETCH(QList<int>, sent);
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    service->ClearRequests();
    ClickStyles(clicks);
    Click(Item("chooseButton"));
    if (!error.isEmpty()) {
        QCOMPARE(TextOf("errorText"), error);
        QVERIFY(IsShown("errorText"));
        // Gives a request sent by mistake time to reach the service before the log is found empty.
        QTest::qWait(100);
        QVERIFY(service->Requests().empty());
        QCOMPARE(Top(), screen);
        return;
    }
    QVERIFY(IsShown("fullScreenThrobber"));
    QTRY_VERIFY(TopAs<SignUpSuccessWidgetDesktop>());
    // Searched for in the old screen by its pointer, because the success screen is on top by now.
    QVERIFY(!FindItem(screen, "fullScreenThrobber")->isVisible());
    QCOMPARE(RequestLog(*service), QStringList{"POST " + QString::fromStdString(kRegisteredCode) + "/set_music_styles"});
    const auto request = service->RequestsTo("/set_music_styles")[0];
    QCOMPARE(request.Header("token"), QByteArray(kRegisteredToken.c_str()));
    QList<int> ids;
    // The form field holds a JSON array as text. An id sent as a string would turn into 0 here and
    // fail the comparison, so the ids must be sent as numbers.
    for (const QJsonValue& id : QJsonDocument::fromJson(FormValue(request, "music_styles").toUtf8()).array())
        ids << id.toInt();
    QCOMPARE(ids, sent);
    CheckBusinessTypeNeverSent();
}

// The error of the service shows; the choice stays and is sent again.
void ChoicesTest::failedSendingKeepsTheChoice()
{
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    // The fault is good for one request, so the first sending fails and the second, with nothing
    // changed in between, gets through.
    service->SetFaults({{"/set_music_styles", QJsonObject{{"api_error", 404004}, {"times", 1}}}});
    ClickStyles({"Поп", "Рок", "Лаунж"});
    Click(Item("chooseButton"));
    QTRY_VERIFY(IsShown("errorText"));
    QCOMPARE(TextOf("errorText"), QString("Музыкальный стиль не найден"));
    QVERIFY(!IsShown("fullScreenThrobber"));
    QCOMPARE(Top(), screen);
    QCOMPARE(SelectedStyles(), (QStringList{"Поп", "Рок", "Лаунж"}));

    // No chip is clicked again: with fewer than three still chosen, this would be refused without
    // a second request.
    Click(Item("chooseButton"));
    QTRY_VERIFY(TopAs<SignUpSuccessWidgetDesktop>());
    QCOMPARE(int(service->RequestsTo("/set_music_styles").size()), 2);
}

void ChoicesTest::skipSendsNothing_data()
{
    QTest::addColumn<bool>("listFails");
    QTest::newRow("with styles chosen") << false;
    QTest::newRow("before any list arrived") << true;
}

void ChoicesTest::skipSendsNothing()
{
    QFETCH(bool, listFails);
    // Set before the screens open, because the music-style screen asks for its list as soon as it
    // appears.
    if (listFails)
        service->SetFaults({{"auth/music_styles", QJsonObject{{"api_error", 500000}}}});
    QVERIFY(OpenBusinessTypes());
    Click(FindText(Item("businessTypesListView"), kTypes[0]));
    Click(Item("proceedButton"));
    QVERIFY(TopAs<ChooseMusicStyleWidgetDesktop>());
    QTRY_VERIFY(!IsShown("fullScreenThrobber"));
    QVERIFY(WaitForRendering(Top()));
    if (listFails)
        QCOMPARE(TextOf("errorText"), QString("Ошибка на сервере"));
    else
        ClickStyles({"Поп", "Рок", "Лаунж"});
    // The request for the list is in the log by now and must not count against the skip.
    service->ClearRequests();
    Click(Item("skipButton"));
    QVERIFY(TopAs<SignUpSuccessWidgetDesktop>());
    QTest::qWait(100);
    QVERIFY(service->Requests().empty());
}

// The preloader shows only with a request on its way.
void ChoicesTest::nothingSentWithoutSignedInUser()
{
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    ClickStyles({"Поп", "Рок", "Лаунж"});
    // The user is removed only after the styles are chosen, so the sending is the one step that
    // meets no signed-in user. Three styles are chosen, so a refusal for too few cannot be the
    // reason that nothing is sent.
    Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
        environment->ClearStoredEnvironmentWithoutSigningOut();
    });
    service->ClearRequests();
    Click(Item("chooseButton"));
    QVERIFY(!IsShown("fullScreenThrobber"));
    QTest::qWait(100);
    QVERIFY(service->Requests().empty());
    QCOMPARE(Top(), screen);
}

// While the styles are sent, the buttons start nothing: one request, one success screen.
void ChoicesTest::buttonsWaitForTheReply()
{
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    // Half a second holds the reply back while the buttons are pressed again.
    service->SetFaults({{"/set_music_styles", QJsonObject{{"delay_ms", 500}}}});
    ClickStyles({"Поп", "Рок", "Лаунж"});
    Click(Item("chooseButton"));
    // The presses must come after the first request has arrived; before that, the screen might not
    // yet be waiting for a reply.
    QTRY_COMPARE(int(service->RequestsTo("/set_music_styles").size()), 1);
    for (const char* button : {"chooseButton", "skipButton"})
        PressWithKeyboard(Item(button));
    QCOMPARE(Top(), screen);
    QTRY_VERIFY(TopAs<SignUpSuccessWidgetDesktop>());
    // Longer than the delay of 500 ms, so a second request started by the presses would have been
    // answered too and have had time to open its own screen.
    QTest::qWait(700);
    QCOMPARE(int(service->RequestsTo("/set_music_styles").size()), 1);
    // A second success screen would make this 7.
    QCOMPARE(Stack()->count(), 6);
}

void ChoicesTest::backShowsTheBusinessTypeChosen()
{
    // The argument picks the row chosen on the way, here the third one, which must be checked
    // again after going back.
    QVERIFY(OpenMusicStyles(2));
    Click(Item("backButton"));
    QVERIFY(TopAs<ChooseBusinessTypeWidgetDesktop>());
    QVERIFY(WaitForRendering(Top()));
    QVERIFY(TypeChecked(kTypes[2]));
    QVERIFY(!TypeChecked(kTypes[0]));
    // A new music-style screen asks for its list again.
    service->ClearRequests();
    Click(Item("proceedButton"));
    QTRY_COMPARE(RequestLog(*service), QStringList{"GET auth/music_styles"});
}

void ChoicesTest::successOpensThePlayer()
{
    QVERIFY(OpenMusicStyles());
    Click(Item("skipButton"));
    auto* success = TopAs<SignUpSuccessWidgetDesktop>();
    QVERIFY(success);
    QVERIFY(WaitForRendering(success));
    QCOMPARE(Item("signUpSuccessView")->property("cityText").toString(), QString("г.Москва"));
    // The property alone would not prove that the city is drawn, so its text is searched for as
    // well.
    QVERIFY(FindText(Item("signUpSuccessView"), "г.Москва"));
    QVERIFY(FindText(QuickWidgetOf(success)->rootObject(), "Регистрация прошла успешно!"));
    // Taken before the click: the player must go on top of the stack as one more screen, not
    // replace the success screen.
    const int below = Stack()->count();
    Click(Item("okButton"));
    QVERIFY(TopAs<PlayerWidgetDesktop>());
    QCOMPARE(Stack()->count(), below + 1);
}

void ChoicesTest::manyStylesScroll_data()
{
    AddWindowAndThemeRows();
}

// Thirty styles: the column keeps clear of the bar, the buttons stay in the window, and the last
// chip is reached by dragging the chips.
void ChoicesTest::manyStylesScroll()
{
    QFETCH(QSize, window);
    QFETCH(bool, dark);
    QJsonObject state = ServiceState();
    QJsonArray styles;
    // The number in the name equals the id, so the ids expected at the end can be read off the
    // names clicked.
    for (int id = 1; id <= 30; ++id)
        styles.append(QJsonObject{{"id", id}, {"name", QString("Жанр %1").arg(id)}});
    state["music_styles"] = styles;
    service->SetState(state);
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    UseTheme(dark);
    QVERIFY(ResizeWindow(window));
    const QString name = "music_styles_30_" + SizeText(window);
    const QString problem = ScreenshotProblem(SaveScreenshot(this->window.get(), name));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QQuickItem* root = QuickWidgetOf(screen)->rootObject();
    QQuickItem* bar = FindItemsOfType(root, "ProgressBar").value(0);
    QQuickItem* header = FindText(root, "Выберите жанры");
    QVERIFY(bar && header);
    // Both edges are mapped to the scene, since the two items may have different parents: the top
    // of the title must not lie above the bottom of the bar.
    QVERIFY2(header->mapToScene(QPointF()).y() >= bar->mapToScene(QPointF(0, bar->height())).y(),
             "the title overlaps the bar");
    const QRectF shown(0, 0, window.width(), window.height());
    for (const char* button : {"chooseButton", "skipButton"}) {
        QQuickItem* item = Item(button);
        QVERIFY2(shown.contains(SceneRect(item)), button);
    }
    QQuickItem* view = Item("stylesView");
    QVERIFY(view);
    const QRectF viewArea = SceneRect(view);
    QQuickItem* last = FindText(Item("stylesFlow"), "Жанр 30");
    QVERIFY(last);
    // The view stays put while its content scrolls, so its area is taken once, after the resize,
    // and the chip's place is worked out anew at each call.
    const auto lastShown = [&] { return viewArea.contains(SceneRect(last)); };
    // Each drag runs from 4 pixels above the lower edge to 4 below the upper one, almost a full
    // view height. No drag is made if the chip already shows, and ten is the limit, so a view that
    // does not scroll fails instead of looping forever.
    for (int drag = 0; drag < 10 && !lastShown(); ++drag) {
        Drag(view, QPointF(view->width() / 2, view->height() - 4), QPointF(view->width() / 2, 4));
        // The content can glide on after the release, and a place read during that would not be
        // final.
        QTRY_VERIFY(!view->property("moving").toBool());
    }
    QVERIFY(lastShown());
    service->ClearRequests();
    // Clicked from the last chip backwards, yet expected as 28, 29, 30, so the sorting holds for a
    // long list too.
    ClickStyles({"Жанр 30", "Жанр 29", "Жанр 28"});
    Click(Item("chooseButton"));
    QTRY_VERIFY(TopAs<SignUpSuccessWidgetDesktop>());
    QList<int> ids;
    const auto sent = service->RequestsTo("/set_music_styles");
    QCOMPARE(int(sent.size()), 1);
    for (const QJsonValue& id : QJsonDocument::fromJson(FormValue(sent[0], "music_styles").toUtf8()).array())
        ids << id.toInt();
    QCOMPARE(ids, (QList<int>{28, 29, 30}));
}

// Each screen with a choice made, in both themes.
void ChoicesTest::look()
{
    QVERIFY(OpenBusinessTypes());
    Click(FindText(Item("businessTypesListView"), kTypes[1]));
    QString problem = ScreenshotsOfBothThemes("business_type");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    Click(Item("proceedButton"));
    // The screen opens before its list arrives, so the chips are awaited too before they are
    // clicked.
    QTRY_VERIFY(TopAs<ChooseMusicStyleWidgetDesktop>() && !RowTexts(Item("stylesFlow")).isEmpty());
    QVERIFY(WaitForRendering(Top()));
    ClickStyles({"Поп", "Классика"});
    // Two styles are too few, so this click leaves the screen in place with its error, and that is
    // what the pictures show. The skip below then goes on without a valid choice.
    Click(Item("chooseButton"));
    problem = ScreenshotsOfBothThemes("music_styles");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    Click(Item("skipButton"));
    problem = ScreenshotsOfBothThemes("sign_up_success");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

int main(int argc, char** argv)
{
    return RunAuthScreensTest<ChoicesTest>(argc, argv);
}

#include "ChoicesTest.moc"
