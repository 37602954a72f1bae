#include "support/Accounts.h"
#include "support/MovableClock.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QtTest>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

// What the core reports for a reply that is no JSON, read here on its own.
QString UnreadableReplyMessage()
{
    QJsonParseError error;
    QJsonDocument::fromJson("<html>", &error);
    return error.errorString();
}

QJsonObject Fault(const char* path, QJsonObject fault)
{
    return {{path, fault}};
}

} // namespace

// The failures of the service's requests as each registration screen shows them: the bare
// message in its error line, the screen still there to try again.
class ErrorMessagesTest : public RegistrationScreens {
    Q_OBJECT

private slots:
    void cleanup();
    void messages_data();
    void messages();
};

void ErrorMessagesTest::cleanup()
{
    SetClockOffset(0);
    RegistrationScreens::cleanup();
}

void ErrorMessagesTest::messages_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("server");
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<QString>("emptyList");
    QTest::addColumn<QString>("message");

    const QJsonObject none;
    QTest::newRow("code request: API error")
        << "code" << 0 << Fault("auth/send_confirmation_code", {{"api_error", 403002}}) << ""
        << "Неправильный номер телефона";
    QTest::newRow("code request: connection refused") << "code" << 2 << none << "" << "Отсутствует связь с сервером";
    QTest::newRow("code request: unreadable reply")
        << "code" << 0 << Fault("auth/send_confirmation_code", {{"body", "<html>"}}) << "" << UnreadableReplyMessage();
    QTest::newRow("registration: number taken")
        << "registration" << 0 << Fault("auth/sign_up", {{"api_error", 403000}}) << ""
        << "Пользователь с таким номером уже существует";
    QTest::newRow("registration: unreadable reply")
        << "registration" << 0 << Fault("auth/sign_up", {{"body", "<html>"}}) << "" << UnreadableReplyMessage();
    QTest::newRow("new code: sent too often")
        << "new code" << 0 << Fault("auth/send_confirmation_code", {{"api_error", 403011}, {"skip", 1}}) << ""
        << "Слишком частая отправка";
    QTest::newRow("business types: server error")
        << "business types" << 0 << Fault("auth/business_types", {{"api_error", 500000}}) << ""
        << "Ошибка на сервере";
    QTest::newRow("business types: none") << "business types" << 0 << none << "business_types"
                                          << "Не загружены типы бизнеса";
    QTest::newRow("music styles: bad request")
        << "music styles" << 0 << Fault("auth/music_styles", {{"api_error", 400000}}) << ""
        << "Неправильно построенный запрос";
    QTest::newRow("music styles: none") << "music styles" << 0 << none << "music_styles"
                                        << "Не загружены музыкальные жанры";
    QTest::newRow("styles sent: unknown style")
        << "styles sent" << 0 << Fault("/set_music_styles", {{"api_error", 404004}}) << ""
        << "Музыкальный стиль не найден";
}

void ErrorMessagesTest::messages()
{
    QFETCH(QString, step);
    QFETCH(int, server);
    QFETCH(QJsonObject, faults);
    QFETCH(QString, emptyList);
    QFETCH(QString, message);
    if (!emptyList.isEmpty()) {
        QJsonObject state = ServiceState();
        state[emptyList] = QJsonArray();
        service->SetState(state);
    }
    service->SetFaults(faults);

    QWidget* screen = nullptr;
    if (step == "code") {
        screen = OpenRegistration(server);
        TypeInto(FindItem(screen, "phoneInput"), "9161234567");
        EnterCity(screen, "Москва");
        Click(FindItem(screen, "proceedButton"));
    } else if (step == "registration" || step == "new code") {
        screen = OpenConfirmation();
        QVERIFY(screen);
        if (step == "new code") {
            SetClockOffset(90);
            QTRY_VERIFY(FindItem(screen, "sendAgainButton")->isVisible());
            QVERIFY(WaitForRendering(screen));
            Click(FindItem(screen, "sendAgainButton"));
        } else {
            TypeInto(FindItem(screen, "codeInput"), QString::fromStdString(kConfirmationCode));
        }
    } else if (step == "business types") {
        auto* confirmation = OpenConfirmation();
        QVERIFY(confirmation);
        TypeInto(FindItem(confirmation, "codeInput"), QString::fromStdString(kConfirmationCode));
        QTRY_VERIFY(CurrentAs<ChooseBusinessTypeWidgetDesktop>());
        screen = Current();
    } else if (step == "music styles") {
        auto* types = OpenBusinessTypes();
        QVERIFY(types);
        Click(FindText(FindItem(types, "businessTypesListView"), "Салон красоты"));
        Click(FindItem(types, "proceedButton"));
        screen = CurrentAs<ChooseMusicStyleWidgetDesktop>();
    } else {
        screen = OpenMusicStyles();
        QVERIFY(screen);
        ClickStyles(static_cast<ChooseMusicStyleWidgetDesktop*>(screen), {"Джаз", "Поп", "Рок"});
        Click(FindItem(screen, "chooseButton"));
    }
    QVERIFY(screen);
    QQuickItem* error = FindItem(screen, "errorText");
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(Text(error), message);
    QCOMPARE(Current(), screen);
    for (const char* preloader : {"fullscreenThrobber", "fullScreenThrobber", "throbberRectangle"}) {
        for (QQuickItem* item : FindItems(screen, preloader))
            QVERIFY2(!item->isVisible(), preloader);
    }
}

int main(int argc, char** argv)
{
    // The confirmation screen counts down by the system clock, which the tests set forward and back.
    RunUnderMovableClock(argv);
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    ErrorMessagesTest test;
    return QTest::qExec(&test, argc, argv);
}


#include "ErrorMessagesTest.moc"
