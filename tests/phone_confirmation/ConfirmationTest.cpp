/*
 * Drives the phone confirmation screen of the registration through its fields and buttons and
 * compares what it shows with the requests the test service has received. OpenConfirmation()
 * brings the flow to that screen, and the tests expect the list of requests to be empty from there
 * on. Delays and errors set with SetFaults() hold the service's answers back or make them fail, so
 * that states in between can be seen. The countdown is moved by shifting the clock instead of
 * waiting, and cleanup() takes the shift back after each test.
 */
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "support/SpedUpClock.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"

#include <QPointer>
#include <QQuickItem>
#include <QStackedWidget>
#include <QtTest>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

// The number is the fourth word of the line, and clockSetBack() picks it out by that position, so
// a change of wording affects both.
QString Countdown(int seconds)
{
    return QString("Запросить повторно через %1 секунд").arg(seconds);
}

const QString kCode = QString::fromStdString(kConfirmationCode);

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
    void look();

private:
    // The countdown has run out: the button shows where the column has put it.
    void RunOutCountdown()
    {
        // 90 seconds is the whole countdown, so the real time already gone by only takes it
        // further past the end. The screen notices at its next tick, hence the wait.
        SetClockOffset(90);
        QTRY_VERIFY_WITH_TIMEOUT(IsShown("sendAgainButton"), 1500);
        QVERIFY(WaitForRendering(Top()));
    }
};

void ConfirmationTest::cleanup()
{
    // The offset outlives the test that set it. Qt Test calls cleanup() after failed tests too, so
    // the next one starts from the real time again.
    SetClockOffset(0);
    RegistrationScreens::cleanup();
}

void ConfirmationTest::codeTypedToItsLastDigitRegisters()
{
    // Holds the answer back for 300 ms, so that the success mark and the throbber can be checked
    // while the registration is still running.
    service->SetFaults({{"auth/sign_up", QJsonObject{{"delay_ms", 300}}}});
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    QCOMPARE(TextOf("phoneNumberText"), QString("Отправлен на телефон 79161234567"));
    // One digit short of the code must neither register nor show an error; the wait gives a
    // request sent too early time to arrive.
    TypeInto("codeInput", kCode.left(kCode.size() - 1));
    QTest::qWait(100);
    QVERIFY(service->RequestsTo("auth/sign_up").empty());
    QVERIFY(!IsShown("errorText"));

    // On from where the typing stopped.
    TypeText(Field("codeInput"), kCode.right(1));
    QTRY_COMPARE(int(service->RequestsTo("auth/sign_up").size()), 1);
    QVERIFY(Item("codeInput")->property("isSuccess").toBool());
    QVERIFY(IsShown("fullscreenThrobber"));
    const auto request = service->RequestsTo("auth/sign_up")[0];
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(FormValue(request, "phone"), QString("79161234567"));
    QCOMPARE(FormValue(request, "city"), QString("Москва"));
    // The typed code is not part of the request: the registration carries the phone number and the
    // city but not the code.
    QVERIFY(!request.body.contains(kConfirmationCode.c_str()));

    QTRY_VERIFY(TopAs<ChooseBusinessTypeWidgetDesktop>());
    // The business-type screen is on top by now, so the throbber is looked up in the confirmation
    // screen itself.
    QVERIFY(!FindItem(screen, "fullscreenThrobber")->isVisible());
    // The new account is the signed-in one.
    std::string object;
    // The result is compared right after the call, so this relies on the callback having run by
    // the time the call returns.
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
    // The blank is not trimmed away: even the right code counts as wrong with a blank before it.
    QTest::newRow("a blank before the code") << " " + kCode << "Неправильный код";
    QTest::newRow("another code") << "48152" << "Неправильный код";
}

void ConfirmationTest::wrongOrMissingCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    TypeInto("codeInput", typed);
    // None of these inputs registers by itself, so the button is what brings up the error.
    Click(Item("proceedButton"));
    QCOMPARE(TextOf("errorText"), error);
    QVERIFY(IsShown("errorText"));
    QVERIFY(Item("codeInput")->property("isError").toBool());
    QTest::qWait(100);
    QVERIFY(service->RequestsTo("auth/sign_up").empty());
    QCOMPARE(Top(), screen);
}

// While the registration runs, a code typed again and the buttons start nothing: one request,
// one business-type screen.
void ConfirmationTest::codeTypedWhileRegisteringStartsNothing()
{
    service->SetFaults({{"auth/sign_up", QJsonObject{{"delay_ms", 500}}}});
    auto* screen = OpenConfirmation();
    QVERIFY(screen);
    TypeInto("codeInput", kCode);
    QTRY_COMPARE(int(service->RequestsTo("auth/sign_up").size()), 1);
    // Typing the full code is what starts a registration, so clearing the field and typing it
    // again would start a second one if nothing held it back.
    ClearField("codeInput");
    TypeInto("codeInput", kCode);
    // Confirms that the second typing reached the field; otherwise the single request counted
    // below would prove nothing.
    QCOMPARE(TextOf("codeInput"), kCode);
    // The second button normally leads back to the previous screen, so finding the same screen on
    // top afterwards shows that the press had no effect.
    for (const char* button : {"proceedButton", "changeNumberButton"})
        PressWithKeyboard(Item(button));
    QCOMPARE(Top(), screen);
    QTRY_VERIFY(TopAs<ChooseBusinessTypeWidgetDesktop>());
    // Longer than the 500 ms delay, so a second registration would have been answered by now and
    // would show in the counts below, as a fifth screen for instance.
    QTest::qWait(700);
    QCOMPARE(int(service->RequestsTo("auth/sign_up").size()), 1);
    QVERIFY(service->RequestsTo("auth/send_confirmation_code").empty());
    QCOMPARE(Stack()->count(), 4);
}

// 90 at first and 89 a second later, 1 just before the button, the button once the clock has
// moved on by 90 seconds; then the timer has stopped. The numbers change at the turns of the
// system clock's seconds.
void ConfirmationTest::countdownByTheSystemClock()
{
    QVERIFY(OpenRegistration());
    TypeInto("phoneInput", "9161234567");
    EnterCity("Москва");
    // The line as the screen comes up, before any tick of its timer.
    QString first;
    // Connected before the click, because the line has to be read at the moment the screen
    // changes. Read after the wait below, it could already say 89.
    const auto shown = connect(Stack(), &QStackedWidget::currentChanged, this, [&] { first = TextOf("sendAgainText"); });
    Click(Item("proceedButton"));
    QTRY_VERIFY(TopAs<ConfirmPhoneNumberWidgetDesktop>());
    disconnect(shown);
    QCOMPARE(first, Countdown(90));
    QVERIFY(IsShown("sendAgainText"));
    QVERIFY(!IsShown("sendAgainButton"));
    QTRY_COMPARE_WITH_TIMEOUT(TextOf("sendAgainText"), Countdown(89), 1600);

    // Just after a turn: the next tick comes before the next turn.
    QTRY_COMPARE_WITH_TIMEOUT(TextOf("sendAgainText"), Countdown(88), 1600);
    // About two seconds have gone by when the line says 88, so 87 more leave 90 - 2 - 87 = 1.
    SetClockOffset(87);
    QTRY_COMPARE_WITH_TIMEOUT(TextOf("sendAgainText"), Countdown(1), 600);
    QVERIFY(!IsShown("sendAgainButton"));
    // This jumps past the end instead of landing on it: about 92 seconds are gone, so the button
    // must also appear when the remainder is below zero.
    SetClockOffset(90);
    QTRY_VERIFY_WITH_TIMEOUT(IsShown("sendAgainButton"), 600);
    QVERIFY(!IsShown("sendAgainText"));
    QCOMPARE(TextOf("noCodeReceivedText"), QString("Не приходит код?"));
    QCOMPARE(TextOf("sendAgainButton"), QString("Запросить повторно"));

    // Stopped: a clock set back later brings no countdown back.
    SetClockOffset(-60);
    // Longer than one second, so a timer still running would have ticked and brought the line
    // back.
    QTest::qWait(1100);
    QVERIFY(IsShown("sendAgainButton"));
    QVERIFY(!IsShown("sendAgainText"));
}

void ConfirmationTest::clockSetBack()
{
    QVERIFY(OpenConfirmation());
    SetClockOffset(-30);
    // 120 less the seconds gone by since the screen came up.
    auto remaining = [&] { return TextOf("sendAgainText").section(' ', 3, 3).toInt(); };
    // Without the change the number could not exceed 90, so anything above 110 must come from the
    // clock going back. The margin below 120 allows for a slow run.
    QTRY_VERIFY_WITH_TIMEOUT(remaining() > 110, 600);
    QCOMPARE(TextOf("sendAgainText"), Countdown(remaining()));
    QVERIFY(!IsShown("sendAgainButton"));
}

void ConfirmationTest::newCodeReplacesTheOld()
{
    QVERIFY(OpenConfirmation());
    RunOutCountdown();
    // The whole state is read and written back with one field changed, so the rest of what the
    // service knows stays as it was.
    QJsonObject state = ServiceState();
    state["confirmation_code"] = "27182";
    service->SetState(state);
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"delay_ms", 300}}}});

    Click(Item("sendAgainButton"));
    QVERIFY(!IsShown("sendAgainButton"));
    QVERIFY(IsShown("throbberRectangle"));
    QTRY_COMPARE(int(service->RequestsTo("auth/send_confirmation_code").size()), 1);
    QCOMPARE(FormValue(service->RequestsTo("auth/send_confirmation_code")[0], "phone"), QString("79161234567"));
    QTRY_VERIFY(!IsShown("throbberRectangle"));
    QVERIFY(!IsShown("sendAgainButton"));
    // The clock is still 90 seconds ahead here. A full 90 shows that the new countdown starts from
    // the new code and not from when the screen opened.
    QCOMPARE(TextOf("sendAgainText"), Countdown(90));

    // The code that was right before the resend must no longer register.
    TypeInto("codeInput", kCode);
    QTest::qWait(100);
    QVERIFY(service->RequestsTo("auth/sign_up").empty());
    ClearField("codeInput");
    TypeInto("codeInput", "27182");
    QTRY_COMPARE(int(service->RequestsTo("auth/sign_up").size()), 1);
    QTRY_VERIFY(TopAs<ChooseBusinessTypeWidgetDesktop>());
}

void ConfirmationTest::failedNewCodeShowsTheButtonAgain()
{
    QVERIFY(OpenConfirmation());
    RunOutCountdown();
    // Set only now, because reaching this screen already asks the service for a code, which has to
    // succeed.
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"api_error", 403011}}}});
    Click(Item("sendAgainButton"));
    QTRY_VERIFY(IsShown("errorText"));
    QCOMPARE(TextOf("errorText"), QString("Слишком частая отправка"));
    QVERIFY(!IsShown("throbberRectangle"));
    QVERIFY(IsShown("sendAgainButton"));

    service->SetFaults({});
    // The error text and the button have just changed what is shown, so the click waits until the
    // button has been drawn in its new place.
    QVERIFY(WaitForRendering(Top()));
    Click(Item("sendAgainButton"));
    QTRY_VERIFY(IsShown("sendAgainText"));
    QCOMPARE(TextOf("sendAgainText"), Countdown(90));
    // The failed attempt and the successful one; only the second started a countdown.
    QCOMPARE(int(service->RequestsTo("auth/send_confirmation_code").size()), 2);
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
    // A QPointer becomes null when its widget is deleted, which is how the check after
    // ReleasePoppedScreens() can tell that the screen is really gone.
    QPointer<ConfirmPhoneNumberWidgetDesktop> screen = OpenConfirmation("9031112233", "Казань");
    QVERIFY(screen);
    Click(Item(button));
    QVERIFY(TopAs<EnterRegistrationDataWidgetDesktop>());
    QCOMPARE(TextOf("phoneInput"), QString("9031112233"));
    QCOMPARE(TextOf("cityTextInput"), QString("Казань"));
    ReleasePoppedScreens();
    QVERIFY(!screen);
    // Going back sends nothing, so the one request counted at the end belongs to the second pass.
    QVERIFY(service->Requests().empty());

    // Once more: a new code and a new confirmation screen.
    Click(Item("proceedButton"));
    QTRY_VERIFY(TopAs<ConfirmPhoneNumberWidgetDesktop>());
    QCOMPARE(int(service->RequestsTo("auth/send_confirmation_code").size()), 1);
}

void ConfirmationTest::look()
{
    QVERIFY(OpenConfirmation());
    // Only part of a code, so the pictures show a filled field without a registration starting.
    TypeInto("codeInput", "481");
    // An empty text means success; otherwise it says what went wrong and becomes the failure
    // message.
    const QString problem = ScreenshotsOfBothThemes("phone_confirmation");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

int main(int argc, char** argv)
{
    // The screen counts down by the system clock, which the tests set forward and back.
    RunUnderMovableClock(argv);
    return RunAuthScreensTest<ConfirmationTest>(argc, argv);
}

#include "ConfirmationTest.moc"
