/*
 * Makes the service fail in a chosen way, walks to the registration screen that meets the failure
 * and checks the text in its error line. A table supplies the step, the fault or emptied list, and
 * the expected message; one test body turns the step into the clicks that lead there. The service
 * must be prepared before the walk, since the walk itself sends requests. One step also moves the
 * clock, which is put back after each row.
 */
#include "support/Accounts.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "support/SpedUpClock.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QtTest>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

// Wraps the settings of one fault under the path it applies to, as SetFaults takes them:
// {"auth/sign_up": {"api_error": 403000}}.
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

// QtTest calls cleanup() by name after each row, even a failed one, so a moved clock cannot reach
// the next row. This one stands in for the fixture's own and therefore has to call it.
void ErrorMessagesTest::cleanup()
{
    SetClockOffset(0);
    RegistrationScreens::cleanup();
}

void ErrorMessagesTest::messages_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<QString>("emptyList");
    QTest::addColumn<QString>("message");

    const QJsonObject none;
    QTest::newRow("code request: API error")
        << "code" << "" << Fault("auth/send_confirmation_code", {{"api_error", 403002}}) << ""
        << "Неправильный номер телефона";
    // No fault is set here: the failure comes from the region, whose server does not accept the
    // connection.
    QTest::newRow("code request: connection refused") << "code" << "Казахстан" << none << "" << "Отсутствует связь с сервером";
    QTest::newRow("code request: unreadable reply")
        << "code" << "" << Fault("auth/send_confirmation_code", {{"body", "<html>"}}) << "" << ReadingError("<html>");
    QTest::newRow("registration: number taken")
        << "registration" << "" << Fault("auth/sign_up", {{"api_error", 403000}}) << ""
        << "Пользователь с таким номером уже существует";
    QTest::newRow("registration: unreadable reply")
        << "registration" << "" << Fault("auth/sign_up", {{"body", "<html>"}}) << "" << ReadingError("<html>");
    // The first code request is the one that opens the confirmation screen and has to succeed;
    // skipping it leaves the error for the second, sent by the button.
    QTest::newRow("new code: sent too often")
        << "new code" << "" << Fault("auth/send_confirmation_code", {{"api_error", 403011}, {"skip", 1}}) << ""
        << "Слишком частая отправка";
    QTest::newRow("business types: server error")
        << "business types" << "" << Fault("auth/business_types", {{"api_error", 500000}}) << ""
        << "Ошибка на сервере";
    // The request succeeds but brings an empty list, which the screen must report as an error too.
    // The fourth column names the list to empty.
    QTest::newRow("business types: none") << "business types" << "" << none << "business_types"
                                          << "Не загружены типы бизнеса";
    QTest::newRow("music styles: bad request")
        << "music styles" << "" << Fault("auth/music_styles", {{"api_error", 400000}}) << ""
        << "Неправильно построенный запрос";
    QTest::newRow("music styles: none") << "music styles" << "" << none << "music_styles"
                                        << "Не загружены музыкальные жанры";
    QTest::newRow("styles sent: unknown style")
        << "styles sent" << "" << Fault("/set_music_styles", {{"api_error", 404004}}) << ""
        << "Музыкальный стиль не найден";
}

void ErrorMessagesTest::messages()
{
    QFETCH(QString, step);
    QFETCH(QString, region);
    QFETCH(QJsonObject, faults);
    QFETCH(QString, emptyList);
    QFETCH(QString, message);
    if (!emptyList.isEmpty()) {
        // The whole state is taken and one list in it replaced, so everything else the service
        // answers stays as usual.
        QJsonObject state = ServiceState();
        state[emptyList] = QJsonArray();
        service->SetState(state);
    }
    service->SetFaults(faults);

    if (step == "code") {
        QVERIFY(OpenRegistration());
        if (!region.isEmpty())
            ChooseRegion(region);
        TypeInto("phoneInput", "9161234567");
        EnterCity("Москва");
        Click(Item("proceedButton"));
    } else if (step == "registration") {
        QVERIFY(OpenConfirmation());
        TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
    } else if (step == "new code") {
        QVERIFY(OpenConfirmation());
        // Moving the clock forward ends the countdown at once, and the button to send the code
        // again appears without a real wait.
        SetClockOffset(90);
        QTRY_VERIFY(IsShown("sendAgainButton"));
        QVERIFY(WaitForRendering(Top()));
        Click(Item("sendAgainButton"));
    } else if (step == "business types") {
        QVERIFY(OpenConfirmation());
        TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
        // The list is loaded by the next screen, so the test waits for that screen before Top() is
        // remembered below.
        QTRY_VERIFY(TopAs<ChooseBusinessTypeWidgetDesktop>());
    } else if (step == "music styles") {
        QVERIFY(OpenBusinessTypes());
        Click(FindText(Item("businessTypesListView"), "Салон красоты"));
        Click(Item("proceedButton"));
        // The screen changes within the click, so no polling is needed; the failing request is the
        // new screen's own.
        QVERIFY(TopAs<ChooseMusicStyleWidgetDesktop>());
    } else {
        // Takes "styles sent", and would take a misspelt step as well, so a new step needs a
        // branch of its own above.
        QVERIFY(OpenMusicStyles());
        ClickStyles({"Джаз", "Поп", "Рок"});
        Click(Item("chooseButton"));
    }
    // Remembered before the error arrives and compared afterwards: a failure must neither close
    // the screen nor open another.
    QWidget* screen = Top();
    QTRY_VERIFY(IsShown("errorText"));
    QCOMPARE(TextOf("errorText"), message);
    QCOMPARE(Top(), screen);
    // The screens name their preloaders differently, down to the case of one letter. A name the
    // screen lacks finds no items and passes, so one list serves all steps.
    for (const char* preloader : {"fullscreenThrobber", "fullScreenThrobber", "throbberRectangle"}) {
        for (QQuickItem* item : FindItems(screen, preloader))
            QVERIFY2(!item->isVisible(), preloader);
    }
}

int main(int argc, char** argv)
{
    // The screen counts down by the system clock, which the tests set forward and back.
    RunUnderMovableClock(argv);
    return RunAuthScreensTest<ErrorMessagesTest>(argc, argv);
}

#include "ErrorMessagesTest.moc"
