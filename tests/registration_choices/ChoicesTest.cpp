#include "support/Accounts.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QtTest>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

const QStringList kTypes = {"Кафе и рестораны", "Магазин одежды", "Салон красоты"};
const QStringList kStyles = {"Джаз", "Поп", "Рок", "Классика", "Лаунж", "Электроника"};

QQuickItem* CheckMarkOf(QQuickItem* text)
{
    for (QQuickItem* sibling : text ? text->parentItem()->childItems() : QList<QQuickItem*>()) {
        if (sibling->objectName() == "checkMark")
            return sibling;
    }
    return nullptr;
}

} // namespace

class ChoicesTest : public RegistrationScreens {
    Q_OBJECT

private slots:
    void businessTypesOfTheServer();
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
    void look_data();
    void look();

private:
    QStringList SelectedStyles(ChooseMusicStyleWidgetDesktop* screen)
    {
        QStringList selected;
        for (const QString& name : kStyles) {
            QQuickItem* chip = FindText(FindItem(screen, "stylesFlow"), name)->parentItem();
            if (chip->property("color") == UI::UiKit::GetInstance()->property("musicStyleViewSelectedBackgroundColor"))
                selected << name;
        }
        return selected;
    }

    // No request ever names the business type.
    void CheckBusinessTypeNeverSent()
    {
        for (const auto& request : service->Requests()) {
            QVERIFY2(!request.Path().contains("business_type") || request.Path().endsWith("auth/business_types"),
                     request.target.constData());
            QVERIFY(!request.body.contains("business"));
        }
    }
};

void ChoicesTest::businessTypesOfTheServer()
{
    service->SetFaults({{"auth/business_types", QJsonObject{{"delay_ms", 300}}}});
    auto* confirmation = OpenConfirmation();
    QVERIFY(confirmation);
    TypeInto(FindItem(confirmation, "codeInput"), QString::fromStdString(kConfirmationCode));
    QTRY_VERIFY(CurrentAs<ChooseBusinessTypeWidgetDesktop>());
    auto* screen = CurrentAs<ChooseBusinessTypeWidgetDesktop>();
    QVERIFY(FindItem(screen, "fullScreenThrobber")->isVisible());
    QTRY_VERIFY(!FindItem(screen, "fullScreenThrobber")->isVisible());
    QVERIFY(WaitForRendering(screen));
    QCOMPARE(RowTexts(FindItem(screen, "businessTypesListView")), kTypes);
    const auto requests = RequestsTo("auth/business_types");
    QCOMPARE(int(requests.size()), 1);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QVERIFY(requests[0].target.contains("lang=ru"));
    QVERIFY(!FindItem(screen, "errorText")->isVisible());
}

// A click toggles its row, one row at most is chosen; "Далее" takes it on without a request.
void ChoicesTest::oneBusinessTypeGoesOn()
{
    auto* screen = OpenBusinessTypes();
    QVERIFY(screen);
    QQuickItem* list = FindItem(screen, "businessTypesListView");
    QQuickItem* error = FindItem(screen, "errorText");
    Click(FindItem(screen, "proceedButton"));
    QCOMPARE(Text(error), QString("Выберите тип бизнеса"));
    QVERIFY(error->isVisible());

    Click(FindText(list, kTypes[2]));
    QVERIFY(CheckMarkOf(FindText(list, kTypes[2]))->isVisible());
    Click(FindText(list, kTypes[1]));
    QVERIFY(CheckMarkOf(FindText(list, kTypes[1]))->isVisible());
    QVERIFY(!CheckMarkOf(FindText(list, kTypes[2]))->isVisible());
    Click(FindText(list, kTypes[1]));
    QVERIFY(!CheckMarkOf(FindText(list, kTypes[1]))->isVisible());
    Click(FindItem(screen, "proceedButton"));
    QCOMPARE(Current(), screen);

    Click(FindText(list, kTypes[1]));
    Click(FindItem(screen, "proceedButton"));
    QVERIFY(CurrentAs<ChooseMusicStyleWidgetDesktop>());
    QTRY_COMPARE(RowTexts(FindItem(Current(), "stylesFlow")), kStyles);
    QCOMPARE(RequestLog(*service), QStringList{"GET auth/music_styles"});
    CheckBusinessTypeNeverSent();
}

void ChoicesTest::musicStylesSent_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<int>>("sent");
    QTest::newRow("two") << QStringList{"Поп", "Рок"} << "Выберите музыкальные жанры" << QList<int>{};
    QTest::newRow("three, one of them taken back")
        << QStringList{"Джаз", "Поп", "Рок", "Поп"} << "Выберите музыкальные жанры" << QList<int>{};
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
    ClickStyles(screen, clicks);
    Click(FindItem(screen, "chooseButton"));
    if (!error.isEmpty()) {
        QCOMPARE(Text(FindItem(screen, "errorText")), error);
        QVERIFY(FindItem(screen, "errorText")->isVisible());
        QTest::qWait(100);
        QVERIFY(service->Requests().empty());
        QCOMPARE(Current(), screen);
        return;
    }
    QVERIFY(FindItem(screen, "fullScreenThrobber")->isVisible());
    QTRY_VERIFY(CurrentAs<SignUpSuccessWidgetDesktop>());
    QVERIFY(!FindItem(screen, "fullScreenThrobber")->isVisible());
    QCOMPARE(RequestLog(*service), QStringList{"POST " + QString::fromStdString(kRegisteredCode) + "/set_music_styles"});
    const auto request = RequestsTo("/set_music_styles")[0];
    QCOMPARE(request.Header("token"), QByteArray(kRegisteredToken.c_str()));
    QList<int> ids;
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
    service->SetFaults({{"/set_music_styles", QJsonObject{{"api_error", 404004}, {"times", 1}}}});
    ClickStyles(screen, {"Поп", "Рок", "Лаунж"});
    Click(FindItem(screen, "chooseButton"));
    QTRY_VERIFY(FindItem(screen, "errorText")->isVisible());
    QCOMPARE(Text(FindItem(screen, "errorText")), QString("Музыкальный стиль не найден"));
    QVERIFY(!FindItem(screen, "fullScreenThrobber")->isVisible());
    QCOMPARE(Current(), screen);
    QCOMPARE(SelectedStyles(screen), (QStringList{"Поп", "Рок", "Лаунж"}));

    Click(FindItem(screen, "chooseButton"));
    QTRY_VERIFY(CurrentAs<SignUpSuccessWidgetDesktop>());
    QCOMPARE(int(RequestsTo("/set_music_styles").size()), 2);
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
    if (listFails)
        service->SetFaults({{"auth/music_styles", QJsonObject{{"api_error", 500000}}}});
    auto* types = OpenBusinessTypes();
    QVERIFY(types);
    Click(FindText(FindItem(types, "businessTypesListView"), kTypes[0]));
    Click(FindItem(types, "proceedButton"));
    auto* screen = CurrentAs<ChooseMusicStyleWidgetDesktop>();
    QVERIFY(screen);
    QTRY_VERIFY(!FindItem(screen, "fullScreenThrobber")->isVisible());
    QVERIFY(WaitForRendering(screen));
    if (listFails)
        QCOMPARE(Text(FindItem(screen, "errorText")), QString("Ошибка на сервере"));
    else
        ClickStyles(screen, {"Поп", "Рок", "Лаунж"});
    service->ClearRequests();
    Click(FindItem(screen, "skipButton"));
    QVERIFY(CurrentAs<SignUpSuccessWidgetDesktop>());
    QTest::qWait(100);
    QVERIFY(service->Requests().empty());
}

// The preloader shows only with a request on its way.
void ChoicesTest::nothingSentWithoutSignedInUser()
{
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    ClickStyles(screen, {"Поп", "Рок", "Лаунж"});
    Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
        environment->ClearStoredEnvironmentWithoutSigningOut();
    });
    service->ClearRequests();
    Click(FindItem(screen, "chooseButton"));
    QVERIFY(!FindItem(screen, "fullScreenThrobber")->isVisible());
    QTest::qWait(100);
    QVERIFY(service->Requests().empty());
    QCOMPARE(Current(), screen);
}

// While the styles are sent, the buttons start nothing: one request, one success screen.
void ChoicesTest::buttonsWaitForTheReply()
{
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    service->SetFaults({{"/set_music_styles", QJsonObject{{"delay_ms", 500}}}});
    ClickStyles(screen, {"Поп", "Рок", "Лаунж"});
    Click(FindItem(screen, "chooseButton"));
    QTRY_COMPARE(int(RequestsTo("/set_music_styles").size()), 1);
    for (const char* button : {"chooseButton", "skipButton"})
        PressWithKeyboard(FindItem(screen, button));
    QCOMPARE(Current(), screen);
    QTRY_VERIFY(CurrentAs<SignUpSuccessWidgetDesktop>());
    QTest::qWait(700);
    QCOMPARE(int(RequestsTo("/set_music_styles").size()), 1);
    QCOMPARE(Stack()->count(), 6);
}

void ChoicesTest::backShowsTheBusinessTypeChosen()
{
    auto* screen = OpenMusicStyles(2);
    QVERIFY(screen);
    Click(FindItem(screen, "backButton"));
    auto* types = CurrentAs<ChooseBusinessTypeWidgetDesktop>();
    QVERIFY(types);
    QVERIFY(WaitForRendering(types));
    QQuickItem* list = FindItem(types, "businessTypesListView");
    QVERIFY(CheckMarkOf(FindText(list, kTypes[2]))->isVisible());
    QVERIFY(!CheckMarkOf(FindText(list, kTypes[0]))->isVisible());
    // A new music-style screen asks for its list again.
    service->ClearRequests();
    Click(FindItem(types, "proceedButton"));
    QTRY_COMPARE(RequestLog(*service), QStringList{"GET auth/music_styles"});
}

void ChoicesTest::successOpensThePlayer()
{
    auto* screen = OpenMusicStyles();
    QVERIFY(screen);
    Click(FindItem(screen, "skipButton"));
    auto* success = CurrentAs<SignUpSuccessWidgetDesktop>();
    QVERIFY(success);
    QVERIFY(WaitForRendering(success));
    QCOMPARE(FindItem(success, "signUpSuccessView")->property("cityText").toString(), QString("г.Москва"));
    QVERIFY(FindText(FindItem(success, "signUpSuccessView"), "г.Москва"));
    QVERIFY(FindText(QuickWidgetOf(success)->rootObject(), "Регистрация прошла успешно!"));
    const int below = Stack()->count();
    Click(FindItem(success, "okButton"));
    QVERIFY(CurrentAs<PlayerWidgetDesktop>());
    QCOMPARE(Stack()->count(), below + 1);
}

void ChoicesTest::look_data()
{
    AddThemeRows();
}

// One screenshot of each screen with a choice made.
void ChoicesTest::look()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    auto* types = OpenBusinessTypes();
    QVERIFY(types);
    Click(FindText(FindItem(types, "businessTypesListView"), kTypes[1]));
    CheckScreenshot("business_type");
    Click(FindItem(types, "proceedButton"));
    QTRY_VERIFY(CurrentAs<ChooseMusicStyleWidgetDesktop>()
                && !RowTexts(FindItem(Current(), "stylesFlow")).isEmpty());
    auto* styles = CurrentAs<ChooseMusicStyleWidgetDesktop>();
    QVERIFY(WaitForRendering(styles));
    ClickStyles(styles, {"Поп", "Классика"});
    Click(FindItem(styles, "chooseButton"));
    CheckScreenshot("music_styles");
    Click(FindItem(styles, "skipButton"));
    CheckScreenshot("sign_up_success");
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    ChoicesTest test;
    return QTest::qExec(&test, argc, argv);
}


#include "ChoicesTest.moc"
