#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QtTest>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

// The built-in cities that begin with `prefix`, in list order, read here on their own.
QStringList CitiesStartingWith(const QString& prefix)
{
    QFile file(":/raw/cities.txt");
    // An unreadable list gives an empty result, which citySuggestions turns into a failure by
    // asking for more than ten cities.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList cities;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Trimming also takes off a carriage return, so the names compare equal whatever line
        // endings the list has.
        const QString city = line.trimmed();
        // The last line break of the list leaves an empty piece, which would match an empty
        // prefix.
        if (!city.isEmpty() && city.startsWith(prefix, Qt::CaseInsensitive))
            cities << city;
    }
    return cities;
}

} // namespace

// QtTest runs the private slots by name and pairs a slot with the one named like it plus "_data",
// whose rows it is run for. Proceed is not a slot, so it is not taken for a test.
class RegistrationDataTest : public RegistrationScreens {
    Q_OBJECT

private slots:
    void inputChecks_data();
    void inputChecks();
    void countryCodeBeforeTheNumber_data();
    void countryCodeBeforeTheNumber();
    void regionPopup();
    void regionShowsWhole_data();
    void regionShowsWhole();
    void citySuggestions();
    void keysAndButtonsWaitForTheReply();
    void backAndSignIn_data();
    void backAndSignIn();
    void screenReleasedBeforeTheReply();
    void look();

private:
    // Fills in the form and presses the button, but does not wait for the reply; the caller polls
    // for the screen or the error it expects.
    void Proceed(const QString& digits, const QString& city)
    {
        TypeInto("phoneInput", digits);
        EnterCity(city);
        Click(Item("proceedButton"));
    }
};

void RegistrationDataTest::inputChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("phoneMarked");
    QTest::addColumn<bool>("cityMarked");

    // With both fields wrong the phone is reported alone: the city stays unmarked although it is
    // empty too.
    QTest::newRow("both empty") << "" << "" << "" << "Введите корректные данные" << true << false;
    QTest::newRow("nine digits") << "916123456" << "Москва" << "916123456" << "Введите корректные данные" << true
                                 << false;
    // The number is complete here, so the check reaches the city, which has a message of its own.
    QTest::newRow("city empty") << "9161234567" << "" << "9161234567" << "Введите город" << false << true;
    // The field takes digits only, ten at most.
    QTest::newRow("letters and an eleventh digit refused")
        << "91a6123b45678" << "Москва" << "9161234567" << "" << false << false;
    // Blanks count as a city: only a field with nothing in it is refused, and the three blanks are
    // later expected in the sign-up unchanged.
    QTest::newRow("city of blanks") << "9161234567" << "   " << "9161234567" << "" << false << false;
}

void RegistrationDataTest::inputChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, city);
    QFETCH(QString, shownNumber);
    QFETCH(QString, error);
    QFETCH(bool, phoneMarked);
    QFETCH(bool, cityMarked);

    QVERIFY(OpenRegistration());
    Proceed(typed, city);
    QCOMPARE(TextOf("phoneInput"), shownNumber);
    // Rows with an error end inside this branch; rows without one go on to the confirmation screen
    // and the sign-up.
    if (!error.isEmpty()) {
        QCOMPARE(TextOf("errorText"), error);
        QVERIFY(IsShown("errorText"));
        QCOMPARE(Item("phoneInput")->property("isError").toBool(), phoneMarked);
        QCOMPARE(Item("cityTextInput")->property("isError").toBool(), cityMarked);
        // The request log would be empty right after the click in any case; the wait gives a
        // wrongly sent request time to arrive.
        QTest::qWait(100);
        QVERIFY(service->RequestsTo("auth/send_confirmation_code").empty());
        QVERIFY(TopAs<EnterRegistrationDataWidgetDesktop>());
        // A mark goes with the next change of its field.
        const QString marked = phoneMarked ? "phoneInput" : "cityTextInput";
        // In the row with nine digits the "1" is the tenth; in the rows with an empty field it is
        // the first character. The mark has to go in either case.
        TypeInto(marked, "1");
        QVERIFY(!Item(marked)->property("isError").toBool());
        return;
    }
    QTRY_VERIFY(TopAs<ConfirmPhoneNumberWidgetDesktop>());
    const auto requests = service->RequestsTo("auth/send_confirmation_code");
    QCOMPARE(int(requests.size()), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    // The code is sent without its plus. For "91a6123b45678" the field keeps 9161234567, so the
    // service must get 79161234567.
    QCOMPARE(FormValue(requests[0], "phone"), "7" + shownNumber);
    QCOMPARE(TextOf("phoneNumberText"), "Отправлен на телефон 7" + shownNumber);
    // The city goes with the registration, as typed.
    TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
    // Typing the whole code is enough to send the sign-up; no button is pressed.
    QTRY_COMPARE(int(service->RequestsTo("auth/sign_up").size()), 1);
    QCOMPARE(FormValue(service->RequestsTo("auth/sign_up")[0], "city"), city);
}

void RegistrationDataTest::countryCodeBeforeTheNumber_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sent");
    // The expected number is the code without the plus, followed by the ten digits: "+7" and
    // 9161234567 give 79161234567.
    QTest::newRow("plus and one digit") << "+7" << "79161234567";
    QTest::newRow("no code") << "" << "9161234567";
    QTest::newRow("plus and three digits") << "+374" << "3749161234567";
}

void RegistrationDataTest::countryCodeBeforeTheNumber()
{
    QFETCH(QString, code);
    QFETCH(QString, sent);
    auto server = std::make_shared<Core::DataTypes::Auth::Server>(StandInServer(*service));
    server->phone_country_code = code.toStdString();
    // The screen is built by hand instead of through OpenRegistration, because the code must be
    // set before the screen reads it. The server is both the only one on offer and the chosen one.
    auto* screen = new EnterRegistrationDataWidgetDesktop({server}, *server);
    MainWindowDesktop::PushWidget(screen);
    QVERIFY(WaitForRendering(screen));
    QCOMPARE(TextOf("countryCode"), code);
    Proceed("9161234567", "Москва");
    QTRY_VERIFY(TopAs<ConfirmPhoneNumberWidgetDesktop>());
    QCOMPARE(FormValue(service->RequestsTo("auth/send_confirmation_code").at(0), "phone"), sent);
}

// The popup opens with the sign-in screen's region marked; another region changes the button and
// the code at once and gets the request; the number stays as typed.
void RegistrationDataTest::regionPopup()
{
    QVERIFY(OpenRegistration());
    QQuickItem* phone = Item("phoneInput");
    QQuickItem* popup = Item("chooseServerPopup");
    QCOMPARE(phone->property("serverText").toString(), QString("Россия"));
    QCOMPARE(TextOf("countryCode"), QString("+7"));
    TypeInto("phoneInput", "9161234567");

    // The click lands in the lower left of the phone field, 20 above its bottom edge, where the
    // region button is. For a field 400 wide, x is 12 + 60 = 72.
    ClickAt(phone, QPointF(12 + phone->width() * 0.15, phone->height() - 6 - 14));
    QCOMPARE(popup->property("state").toString(), QString("open"));
    // No text field keeps the keyboard.
    QVERIFY(phone->hasActiveFocus());
    // The state says "open" at once, but the popup gets a moment to settle before its rows are
    // looked up and clicked.
    QTest::qWait(250);
    // Finds a region's check mark through its name: the mark is a sibling of the text, under the
    // same parent. The result is null if the text or the mark is missing, so the three are checked
    // for null before their visibility is read.
    auto checkMarkOf = [&](const QString& name) {
        QQuickItem* text = FindText(popup, name);
        for (QQuickItem* sibling : text ? text->parentItem()->childItems() : QList<QQuickItem*>()) {
            if (sibling->objectName() == "checkMark")
                return sibling;
        }
        // The cast gives both returns the same type, without which the lambda's return type could
        // not be deduced.
        return static_cast<QQuickItem*>(nullptr);
    };
    QVERIFY(checkMarkOf("Россия") && checkMarkOf("Армения") && checkMarkOf("Казахстан"));
    QVERIFY(checkMarkOf("Россия")->isVisible());
    QVERIFY(!checkMarkOf("Армения")->isVisible());
    Click(FindText(popup, "Армения"));
    QCOMPARE(popup->property("state").toString(), QString("close"));
    QCOMPARE(phone->property("serverText").toString(), QString("Армения"));
    QCOMPARE(TextOf("countryCode"), QString("+374"));
    QCOMPARE(TextOf("phoneInput"), QString("9161234567"));
    // The popup stays visible for a while after its state has become "close", hence the polling.
    QTRY_VERIFY(!popup->isVisible());

    // A click on the marked region unmarks it and keeps it.
    ChooseRegion("Армения");
    QCOMPARE(phone->property("serverText").toString(), QString("Армения"));
    QCOMPARE(TextOf("countryCode"), QString("+374"));

    EnterCity("Москва");
    Click(Item("proceedButton"));
    QTRY_VERIFY(TopAs<ConfirmPhoneNumberWidgetDesktop>());
    const auto requests = service->RequestsTo("auth/send_confirmation_code");
    QCOMPARE(int(requests.size()), 1);
    // The region chosen in the popup is reached over TLS, and its code 374 replaces the 7 in front
    // of the unchanged number.
    QVERIFY(requests[0].tls);
    QCOMPARE(FormValue(requests[0], "phone"), QString("3749161234567"));
}

void RegistrationDataTest::regionShowsWhole_data()
{
    AddWindowAndThemeRows();
}

// The region button is a share of the phone field: every region's name shows whole in it (the
// longest one last, in the screenshot).
void RegistrationDataTest::regionShowsWhole()
{
    QFETCH(QSize, window);
    QFETCH(bool, dark);
    UseTheme(dark);
    QVERIFY(OpenRegistration());
    QVERIFY(ResizeWindow(window));
    QQuickItem* phone = Item("phoneInput");
    for (const QString& region : {"Россия", "Армения", "Казахстан"}) {
        ChooseRegion(region);
        QCOMPARE(phone->property("serverText").toString(), region);
        // The texts are measured only after the new name has been laid out and drawn; before that
        // the old layout could be judged.
        QVERIFY(WaitForRendering(Top()));
        const QStringList cut = TextsNotWhole(phone);
        // The region and the cut texts go into the message, since the loop runs over three regions
        // within one row.
        QVERIFY2(cut.isEmpty(), qPrintable(region + ": " + cut.join("; ")));
    }
    const QString name = "registration_region_" + SizeText(window);
    // The fetched size hides the fixture's member of the same name, so the window itself has to be
    // reached through this.
    const QString problem = ScreenshotProblem(SaveScreenshot(this->window.get(), name));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void RegistrationDataTest::citySuggestions()
{
    QVERIFY(OpenRegistration());
    QQuickItem* city = Item("cityTextInput");
    QQuickItem* box = Item("citiesRectangle");
    QQuickItem* list = Item("citiesListView");
    // Sending the empty form brings up the error line, so that typing a city can be seen to hide
    // it again.
    Click(Item("proceedButton"));
    QVERIFY(IsShown("errorText"));

    // Small letters find the cities that begin with them in any case, in list order, all of them.
    TypeInto("cityTextInput", "ка");
    const QStringList expected = CitiesStartingWith("ка");
    // The list must be longer than the box can show for the checks below to mean something, and an
    // empty one would let them pass or crash.
    QVERIFY(expected.size() > 10);
    QVERIFY(box->isVisible());
    QVERIFY(!IsShown("errorText"));
    QCOMPARE(list->property("count").toInt(), expected.size());
    QVERIFY(WaitForRendering(Top()));
    const QStringList shown = RowTexts(list);
    QVERIFY(shown.size() >= 5);
    // The list's count covers all matches, but only the rows it has on show can be read as text.
    // These are compared with as many cities from the start of the expected list.
    QCOMPARE(shown, expected.mid(0, shown.size()));
    // The box hangs from the city field and ends at the window's bottom edge.
    const QPointF top = box->mapToScene(QPointF());
    // Both points are taken in scene coordinates, as the box and the field need not share a
    // parent.
    QCOMPARE(top.y(), city->mapToScene(QPointF(0, city->height())).y());
    QCOMPARE(top.y() + box->height(), qreal(Top()->height()));

    // The second city is picked, so a list that takes its first row whatever was clicked would be
    // noticed.
    Click(FindText(list, expected.at(1)));
    QCOMPARE(TextOf("cityTextInput"), expected.at(1));
    QVERIFY(!box->isVisible());

    ClearField("cityTextInput");
    TypeInto("cityTextInput", "Ка");
    QVERIFY(box->isVisible());
    QCOMPARE(list->property("count").toInt(), expected.size());
    ClearField("cityTextInput");
    QVERIFY(!box->isVisible());

    // A text no city begins with closes the box and is taken as the city.
    TypeInto("cityTextInput", "Кар");
    QVERIFY(box->isVisible());
    TypeInto("cityTextInput", "щ");
    QVERIFY(!box->isVisible());
    TypeInto("phoneInput", "9161234567");
    Click(Item("proceedButton"));
    QTRY_VERIFY(TopAs<ConfirmPhoneNumberWidgetDesktop>());
    TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
    QTRY_COMPARE(int(service->RequestsTo("auth/sign_up").size()), 1);
    QCOMPARE(FormValue(service->RequestsTo("auth/sign_up")[0], "city"), QString("Карщ"));
}

// Enter, Return and the buttons start nothing while the code is requested: one request, one
// confirmation screen.
void RegistrationDataTest::keysAndButtonsWaitForTheReply()
{
    // The slow reply opens the half-second window in which the keys and buttons below are pressed;
    // it must be set before the request goes out.
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"delay_ms", 500}}}});
    auto* screen = OpenRegistration();
    QVERIFY(screen);
    TypeInto("phoneInput", "9161234567");
    // The suggestions stay open: Return still sends.
    TypeInto("cityTextInput", "Москва");
    QQuickWidget* view = QuickWidgetOf(screen);
    QTest::keyClick(view, Qt::Key_Return);
    // From here the service has the request but has not answered it, so the form is known to be
    // waiting.
    QTRY_COMPARE(int(service->RequestsTo("auth/send_confirmation_code").size()), 1);
    QVERIFY(IsShown("fullscreenThrobber"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    for (const char* button : {"proceedButton", "signInButton"})
        PressWithKeyboard(Item(button));
    // A sign-in button that still worked would have taken the form off the stack.
    QCOMPARE(Top(), screen);
    QTRY_VERIFY(TopAs<ConfirmPhoneNumberWidgetDesktop>());
    // The wait is longer than the reply's delay of 500 ms, so a second request or a second
    // confirmation screen would have shown up by now.
    QTest::qWait(700);
    QCOMPARE(int(service->RequestsTo("auth/send_confirmation_code").size()), 1);
    // Sign-in, registration and one confirmation screen.
    QCOMPARE(Stack()->count(), 3);
    // The form is no longer the top screen, so its throbber is looked up in the form itself.
    QVERIFY(!FindItem(screen, "fullscreenThrobber")->isVisible());
}

void RegistrationDataTest::backAndSignIn_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("back") << "backButton";
    QTest::newRow("sign in") << "signInButton";
}

void RegistrationDataTest::backAndSignIn()
{
    QFETCH(QString, button);
    QVERIFY(OpenRegistration());
    // The form lies directly on the sign-in screen, so both buttons have the same outcome: one
    // screen fewer and no request.
    QCOMPARE(Stack()->count(), 2);
    Click(Item(button));
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(TopAs<SignInWidgetDesktop>());
    QVERIFY(service->RequestsTo("auth/send_confirmation_code").empty());
}

// A screen that leaves the stack while its request runs is released; the late reply finds it
// gone and opens nothing.
void RegistrationDataTest::screenReleasedBeforeTheReply()
{
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"delay_ms", 300}}}});
    // QPointer turns null when the screen is destroyed, which makes the release visible to the
    // test without touching freed memory.
    QPointer<EnterRegistrationDataWidgetDesktop> screen = OpenRegistration();
    QVERIFY(screen);
    Proceed("9161234567", "Москва");
    // The screen may only be popped once the request has arrived; otherwise the test would not
    // cover a reply that is still to come.
    QTRY_COMPARE(int(service->RequestsTo("auth/send_confirmation_code").size()), 1);
    MainWindowDesktop::PopCurrentWidget();
    ReleasePoppedScreens();
    QVERIFY(!screen);
    // The reply is due 300 ms after the request; twice that leaves it time to arrive and do harm
    // if it were going to.
    QTest::qWait(600);
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(TopAs<SignInWidgetDesktop>());
}

// With the suggestions open over the form.
void RegistrationDataTest::look()
{
    QVERIFY(OpenRegistration());
    TypeInto("phoneInput", "9161234567");
    TypeInto("cityTextInput", "Са");
    QVERIFY(IsShown("citiesRectangle"));
    // The helper returns a description of what went wrong, empty on success, which becomes the
    // failure message.
    const QString problem = ScreenshotsOfBothThemes("registration_data");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

int main(int argc, char** argv)
{
    return RunAuthScreensTest<RegistrationDataTest>(argc, argv);
}

#include "RegistrationDataTest.moc"
