#include "support/Accounts.h"
#include "support/MovableClock.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QStackedWidget>
#include <QtTest>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

QString Countdown(int seconds)
{
    return QString("Запросить повторно через %1 секунд").arg(seconds);
}

} // namespace

class ConfirmationTest : public RegistrationScreens {
    Q_OBJECT

private slots:
    void cleanup();
    void codeTypedToItsLastDigitRegisters();
    void wrongOrMissingCode_data();
    void wrongOrMissingCode();
    void codeTypedWhileRegisteringStartsNothing();
    void countdownByTheSystemClock();
    void clockSetBack();
    void newCodeReplacesTheOld();
    void failedNewCodeShowsTheButtonAgain();
    void backKeepsNumberAndCity_data();
    void backKeepsNumberAndCity();
    void look_data();
    void look();

private:
    // The countdown has run out: the button shows.
    void RunOutCountdown(ConfirmPhoneNumberWidgetDesktop* screen)
    {
        SetClockOffset(90);
        QTRY_VERIFY_WITH_TIMEOUT(FindItem(screen, "sendAgainButton")->isVisible(), 1500);
        // The column has laid out the button where it shows.
        QVERIFY(WaitForRendering(screen));
    }
};

void ConfirmationTest::cleanup()
{
    SetClockOffset(0);
    RegistrationScreens::cleanup();
}

void ConfirmationTest::codeTypedToItsLastDigitRegisters()
{
    service->SetFaults({{"auth/sign_up", QJsonObject{{"delay_ms", 300}}}});
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    QCOMPARE(Text(FindItem(screen, "phoneNumberText")), QString("Отправлен на телефон 79161234567"));
    QQuickItem* code = FindItem(screen, "codeInput");
    const QString right = QString::fromStdString(kConfirmationCode);
    TypeInto(code, right.left(right.size() - 1));
    QTest::qWait(100);
    QVERIFY(RequestsTo("auth/sign_up").empty());
    QVERIFY(!FindItem(screen, "errorText")->isVisible());

    TypeInto(code, right.right(1));
    QTRY_COMPARE(int(RequestsTo("auth/sign_up").size()), 1);
    QVERIFY(code->property("isSuccess").toBool());
    QVERIFY(FindItem(screen, "fullscreenThrobber")->isVisible());
    const auto request = RequestsTo("auth/sign_up")[0];
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(FormValue(request, "phone"), QString("79161234567"));
    QCOMPARE(FormValue(request, "city"), QString("Москва"));
    QVERIFY(!request.body.contains(kConfirmationCode.c_str()));

    QTRY_VERIFY(CurrentAs<ChooseBusinessTypeWidgetDesktop>());
    QVERIFY(!FindItem(screen, "fullscreenThrobber")->isVisible());
    // The new account is the signed-in one.
    std::string object;
    Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment> environment) {
        object = environment->CurrentPlaybackObject()->code;
    });
    QCOMPARE(object, kRegisteredCode);
}

void ConfirmationTest::wrongOrMissingCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << "" << "Введите код подтверждения";
    QTest::newRow("a blank before the code") << " " + QString::fromStdString(kConfirmationCode) << "Неправильный код";
    QTest::newRow("another code") << "48152" << "Неправильный код";
}

void ConfirmationTest::wrongOrMissingCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    QQuickItem* code = FindItem(screen, "codeInput");
    TypeInto(code, typed);
    Click(FindItem(screen, "proceedButton"));
    QCOMPARE(Text(FindItem(screen, "errorText")), error);
    QVERIFY(FindItem(screen, "errorText")->isVisible());
    QVERIFY(code->property("isError").toBool());
    QTest::qWait(100);
    QVERIFY(RequestsTo("auth/sign_up").empty());
    QCOMPARE(Current(), screen);
}

// While the registration runs, a code typed again and every button start nothing: one request,
// one business-type screen.
void ConfirmationTest::codeTypedWhileRegisteringStartsNothing()
{
    service->SetFaults({{"auth/sign_up", QJsonObject{{"delay_ms", 500}}}});
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    QQuickItem* code = FindItem(screen, "codeInput");
    const QString right = QString::fromStdString(kConfirmationCode);
    TypeInto(code, right);
    QTRY_COMPARE(int(RequestsTo("auth/sign_up").size()), 1);
    ClearField(code);
    TypeInto(code, right);
    QCOMPARE(Text(code), right);
    for (const char* button : {"proceedButton", "changeNumberButton"})
        PressWithKeyboard(FindItem(screen, button));
    QCOMPARE(Current(), screen);
    QTRY_VERIFY(CurrentAs<ChooseBusinessTypeWidgetDesktop>());
    QTest::qWait(700);
    QCOMPARE(int(RequestsTo("auth/sign_up").size()), 1);
    QVERIFY(RequestsTo("auth/send_confirmation_code").empty());
    QCOMPARE(Stack()->count(), 4);
}

// 90 at first and 89 a second later, 1 just before the button, the button once the clock has
// moved on by 90 seconds; then the timer has stopped. The numbers change at the turns of the
// system clock's seconds.
void ConfirmationTest::countdownByTheSystemClock()
{
    auto* data = OpenRegistration();
    TypeInto(FindItem(data, "phoneInput"), "9161234567");
    EnterCity(data, "Москва");
    Click(FindItem(data, "proceedButton"));
    QTRY_VERIFY(CurrentAs<ConfirmPhoneNumberWidgetDesktop>());
    auto* screen = CurrentAs<ConfirmPhoneNumberWidgetDesktop>();
    QQuickItem* line = FindItem(screen, "sendAgainText");
    QQuickItem* button = FindItem(screen, "sendAgainButton");
    QCOMPARE(Text(line), Countdown(90));
    QVERIFY(line->isVisible());
    QVERIFY(!button->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(Text(line), Countdown(89), 1600);

    // Just after a turn: the next tick comes before the next turn.
    QTRY_COMPARE_WITH_TIMEOUT(Text(line), Countdown(88), 1600);
    SetClockOffset(87);
    QTRY_COMPARE_WITH_TIMEOUT(Text(line), Countdown(1), 600);
    QVERIFY(!button->isVisible());
    SetClockOffset(90);
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), 600);
    QVERIFY(!line->isVisible());
    QCOMPARE(Text(FindItem(screen, "noCodeReceivedText")), QString("Не приходит код?"));
    QCOMPARE(Text(button), QString("Запросить повторно"));

    // Stopped: a clock set back later brings no countdown back.
    SetClockOffset(-60);
    QTest::qWait(1100);
    QVERIFY(button->isVisible());
    QVERIFY(!line->isVisible());
}

void ConfirmationTest::clockSetBack()
{
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    QQuickItem* line = FindItem(screen, "sendAgainText");
    SetClockOffset(-30);
    // 120 less the seconds gone by.
    QTRY_VERIFY_WITH_TIMEOUT(Text(line) == Countdown(120) || Text(line) == Countdown(119), 600);
    QVERIFY(!FindItem(screen, "sendAgainButton")->isVisible());
}

void ConfirmationTest::newCodeReplacesTheOld()
{
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    RunOutCountdown(screen);
    QJsonObject state = ServiceState();
    state["confirmation_code"] = "27182";
    service->SetState(state);
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"delay_ms", 300}}}});

    QQuickItem* button = FindItem(screen, "sendAgainButton");
    Click(button);
    QVERIFY(!button->isVisible());
    QVERIFY(FindItem(screen, "throbberRectangle")->isVisible());
    QTRY_COMPARE(int(RequestsTo("auth/send_confirmation_code").size()), 1);
    QCOMPARE(FormValue(RequestsTo("auth/send_confirmation_code")[0], "phone"), QString("79161234567"));
    QTRY_VERIFY(!FindItem(screen, "throbberRectangle")->isVisible());
    QVERIFY(!button->isVisible());
    QCOMPARE(Text(FindItem(screen, "sendAgainText")), Countdown(90));

    QQuickItem* code = FindItem(screen, "codeInput");
    TypeInto(code, QString::fromStdString(kConfirmationCode));
    QTest::qWait(100);
    QVERIFY(RequestsTo("auth/sign_up").empty());
    ClearField(code);
    TypeInto(code, "27182");
    QTRY_COMPARE(int(RequestsTo("auth/sign_up").size()), 1);
    QTRY_VERIFY(CurrentAs<ChooseBusinessTypeWidgetDesktop>());
}

void ConfirmationTest::failedNewCodeShowsTheButtonAgain()
{
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    RunOutCountdown(screen);
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"api_error", 403011}}}});
    Click(FindItem(screen, "sendAgainButton"));
    QTRY_VERIFY(FindItem(screen, "errorText")->isVisible());
    QCOMPARE(Text(FindItem(screen, "errorText")), QString("Слишком частая отправка"));
    QVERIFY(!FindItem(screen, "throbberRectangle")->isVisible());
    QVERIFY(FindItem(screen, "sendAgainButton")->isVisible());

    service->SetFaults({});
    QVERIFY(WaitForRendering(screen));
    Click(FindItem(screen, "sendAgainButton"));
    QTRY_VERIFY(FindItem(screen, "sendAgainText")->isVisible());
    QCOMPARE(Text(FindItem(screen, "sendAgainText")), Countdown(90));
    QCOMPARE(int(RequestsTo("auth/send_confirmation_code").size()), 2);
}

void ConfirmationTest::backKeepsNumberAndCity_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("back") << "backButton";
    QTest::newRow("change number") << "changeNumberButton";
}

// The registration-data screen shows again as it was; the confirmation screen goes, its timer
// with it.
void ConfirmationTest::backKeepsNumberAndCity()
{
    QFETCH(QString, button);
    QPointer<ConfirmPhoneNumberWidgetDesktop> screen = OpenConfirmation("9031112233", "Казань");
    QVERIFY(screen);
    Click(FindItem(screen, button));
    auto* data = CurrentAs<EnterRegistrationDataWidgetDesktop>();
    QVERIFY(data);
    QCOMPARE(Text(FindItem(data, "phoneInput")), QString("9031112233"));
    QCOMPARE(Text(FindItem(data, "cityTextInput")), QString("Казань"));
    ReleasePoppedScreens();
    QVERIFY(!screen);
    QVERIFY(service->Requests().empty());

    // Once more: a new code and a new confirmation screen.
    Click(FindItem(data, "proceedButton"));
    QTRY_VERIFY(CurrentAs<ConfirmPhoneNumberWidgetDesktop>());
    QCOMPARE(int(RequestsTo("auth/send_confirmation_code").size()), 1);
}

void ConfirmationTest::look_data()
{
    AddThemeRows();
}

void ConfirmationTest::look()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    TypeInto(FindItem(screen, "codeInput"), "481");
    CheckScreenshot("phone_confirmation");
}

int main(int argc, char** argv)
{
    // The confirmation screen counts down by the system clock, which the tests set forward and back.
    RunUnderMovableClock(argv);
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    ConfirmationTest test;
    return QTest::qExec(&test, argc, argv);
}


#include "ConfirmationTest.moc"
