#include "support/Accounts.h"
#include "support/RegistrationScreens.h"
#include "support/Screens.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList cities;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString city = line.trimmed();
        if (!city.isEmpty() && city.startsWith(prefix, Qt::CaseInsensitive))
            cities << city;
    }
    return cities;
}

// The small country button inside the phone field.
void ClickRegionButton(QQuickItem* phoneInput)
{
    ClickAt(phoneInput, QPointF(12 + phoneInput->width() * 0.15, phoneInput->height() - 6 - 14));
}

} // namespace

class RegistrationDataTest : public RegistrationScreens {
    Q_OBJECT

private slots:
    void inputChecks_data();
    void inputChecks();
    void countryCodeBeforeTheNumber_data();
    void countryCodeBeforeTheNumber();
    void regionPopup();
    void citySuggestions();
    void keysAndButtonsWaitForTheReply();
    void backAndSignIn_data();
    void backAndSignIn();
    void screenReleasedBeforeTheReply();
    void look_data();
    void look();

private:
    void Proceed(EnterRegistrationDataWidgetDesktop* screen, const QString& digits, const QString& city)
    {
        TypeInto(FindItem(screen, "phoneInput"), digits);
        EnterCity(screen, city);
        Click(FindItem(screen, "proceedButton"));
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
    QTest::addColumn<QString>("sentCity");

    QTest::newRow("both empty") << "" << "" << "" << "Введите корректные данные" << true << false << "";
    QTest::newRow("nine digits") << "916123456" << "Москва" << "916123456" << "Введите корректные данные" << true
                                 << false << "";
    QTest::newRow("city empty") << "9161234567" << "" << "9161234567" << "Введите город" << false << true << "";
    // The field takes digits only, ten at most.
    QTest::newRow("letters and an eleventh digit refused")
        << "91a6123b45678" << "Москва" << "9161234567" << "" << false << false << "Москва";
    QTest::newRow("city of blanks") << "9161234567" << "   " << "9161234567" << "" << false << false << "   ";
}

void RegistrationDataTest::inputChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, city);
    QFETCH(QString, shownNumber);
    QFETCH(QString, error);
    QFETCH(bool, phoneMarked);
    QFETCH(bool, cityMarked);
    QFETCH(QString, sentCity);

    auto* screen = OpenRegistration();
    Proceed(screen, typed, city);
    QQuickItem* phone = FindItem(screen, "phoneInput");
    QCOMPARE(Text(phone), shownNumber);
    if (!error.isEmpty()) {
        QCOMPARE(Text(FindItem(screen, "errorText")), error);
        QVERIFY(FindItem(screen, "errorText")->isVisible());
        QCOMPARE(phone->property("isError").toBool(), phoneMarked);
        QCOMPARE(FindItem(screen, "cityTextInput")->property("isError").toBool(), cityMarked);
        QTest::qWait(100);
        QVERIFY(service->Requests().empty());
        QCOMPARE(Current(), screen);
        // A mark goes with the next change of its field.
        QQuickItem* marked = phoneMarked ? phone : FindItem(screen, "cityTextInput");
        TypeInto(marked, "1");
        QVERIFY(!marked->property("isError").toBool());
        return;
    }
    QTRY_VERIFY(CurrentAs<ConfirmPhoneNumberWidgetDesktop>());
    const auto requests = RequestsTo("auth/send_confirmation_code");
    QCOMPARE(int(requests.size()), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(FormValue(requests[0], "phone"), "7" + shownNumber);
    QCOMPARE(Text(FindItem(Current(), "phoneNumberText")), "Отправлен на телефон 7" + shownNumber);
    // The city goes with the registration, not with the code.
    TypeInto(FindItem(Current(), "codeInput"), QString::fromStdString(kConfirmationCode));
    QTRY_COMPARE(int(RequestsTo("auth/sign_up").size()), 1);
    QCOMPARE(FormValue(RequestsTo("auth/sign_up")[0], "city"), sentCity);
}

void RegistrationDataTest::countryCodeBeforeTheNumber_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plus and one digit") << "+7" << "79161234567";
    QTest::newRow("no code") << "" << "9161234567";
    QTest::newRow("plus and three digits") << "+374" << "3749161234567";
}

void RegistrationDataTest::countryCodeBeforeTheNumber()
{
    QFETCH(QString, code);
    QFETCH(QString, sent);
    auto server = std::make_shared<Core::DataTypes::Auth::Server>(*servers[0]);
    server->phone_country_code = code.toStdString();
    auto* screen = new EnterRegistrationDataWidgetDesktop({server}, *server);
    MainWindowDesktop::PushWidget(screen);
    QVERIFY(WaitForRendering(screen));
    QCOMPARE(Text(FindItem(screen, "countryCode")), code);
    Proceed(screen, "9161234567", "Москва");
    QTRY_VERIFY(CurrentAs<ConfirmPhoneNumberWidgetDesktop>());
    QCOMPARE(FormValue(RequestsTo("auth/send_confirmation_code").at(0), "phone"), sent);
}

// The popup opens with the sign-in screen's region marked; another region changes the button and
// the code at once and gets the request; the number stays as typed.
void RegistrationDataTest::regionPopup()
{
    auto* screen = OpenRegistration();
    QQuickItem* phone = FindItem(screen, "phoneInput");
    QQuickItem* popup = FindItem(screen, "chooseServerPopup");
    QCOMPARE(phone->property("serverText").toString(), QString("Россия"));
    QCOMPARE(Text(FindItem(screen, "countryCode")), QString("+7"));
    TypeInto(phone, "9161234567");

    ClickRegionButton(phone);
    QCOMPARE(popup->property("state").toString(), QString("open"));
    QVERIFY(phone->hasActiveFocus());
    QTest::qWait(250);
    auto checkMarkOf = [&](const QString& name) {
        QQuickItem* text = FindText(popup, name);
        for (QQuickItem* sibling : text ? text->parentItem()->childItems() : QList<QQuickItem*>())
            if (sibling->objectName() == "checkMark")
                return sibling;
        return static_cast<QQuickItem*>(nullptr);
    };
    QVERIFY(checkMarkOf("Россия") && checkMarkOf("Армения"));
    QVERIFY(checkMarkOf("Россия")->isVisible());
    QVERIFY(!checkMarkOf("Армения")->isVisible());

    Click(FindText(popup, "Армения"));
    QCOMPARE(popup->property("state").toString(), QString("close"));
    QCOMPARE(phone->property("serverText").toString(), QString("Армения"));
    QCOMPARE(Text(FindItem(screen, "countryCode")), QString("+374"));
    QCOMPARE(Text(phone), QString("9161234567"));
    QTRY_VERIFY(!popup->isVisible());

    // A click on the marked region unmarks it and keeps it.
    ClickRegionButton(phone);
    QTest::qWait(250);
    Click(FindText(popup, "Армения"));
    QCOMPARE(phone->property("serverText").toString(), QString("Армения"));
    QTRY_VERIFY(!popup->isVisible());

    EnterCity(screen, "Москва");
    Click(FindItem(screen, "proceedButton"));
    QTRY_VERIFY(CurrentAs<ConfirmPhoneNumberWidgetDesktop>());
    const auto requests = RequestsTo("auth/send_confirmation_code");
    QCOMPARE(int(requests.size()), 1);
    QCOMPARE(requests[0].Header("Host"), "127.0.0.1:" + QByteArray::number(service->TlsPort()));
    QCOMPARE(FormValue(requests[0], "phone"), QString("3749161234567"));
    // The shared records stay as the sign-in screen has them.
    QCOMPARE(QString::fromStdString(servers[1]->url), service->TlsBaseUrl());
    QCOMPARE(QString::fromStdString(servers[0]->url), service->BaseUrl());
}

void RegistrationDataTest::citySuggestions()
{
    auto* screen = OpenRegistration();
    QQuickItem* city = FindItem(screen, "cityTextInput");
    QQuickItem* box = FindItem(screen, "citiesRectangle");
    QQuickItem* list = FindItem(screen, "citiesListView");
    QQuickItem* error = FindItem(screen, "errorText");
    Click(FindItem(screen, "proceedButton"));
    QVERIFY(error->isVisible());

    // Small letters find the cities that begin with them, in list order, all of them.
    TypeInto(city, "ка");
    const QStringList expected = CitiesStartingWith("ка");
    QVERIFY(expected.size() > 10);
    QVERIFY(box->isVisible());
    QVERIFY(!error->isVisible());
    QCOMPARE(list->property("count").toInt(), expected.size());
    QVERIFY(WaitForRendering(screen));
    const QStringList shown = RowTexts(list);
    QVERIFY(shown.size() >= 5);
    QCOMPARE(shown, expected.mid(0, shown.size()));
    // The box hangs from the city field and ends at the window's bottom edge.
    const QPointF top = box->mapToScene(QPointF());
    QCOMPARE(top.y(), city->mapToScene(QPointF(0, city->height())).y());
    QCOMPARE(top.y() + box->height(), qreal(screen->height()));

    Click(FindText(list, expected.at(1)));
    QCOMPARE(Text(city), expected.at(1));
    QVERIFY(!box->isVisible());

    ClearField(city);
    TypeInto(city, "Ка");
    QVERIFY(box->isVisible());
    QCOMPARE(list->property("count").toInt(), expected.size());
    ClearField(city);
    QVERIFY(!box->isVisible());

    // A text no city begins with closes the box and is taken as the city.
    TypeInto(city, "Кар");
    QVERIFY(box->isVisible());
    TypeInto(city, "щ");
    QVERIFY(!box->isVisible());
    TypeInto(FindItem(screen, "phoneInput"), "9161234567");
    Click(FindItem(screen, "proceedButton"));
    QTRY_VERIFY(CurrentAs<ConfirmPhoneNumberWidgetDesktop>());
    TypeInto(FindItem(Current(), "codeInput"), QString::fromStdString(kConfirmationCode));
    QTRY_COMPARE(int(RequestsTo("auth/sign_up").size()), 1);
    QCOMPARE(FormValue(RequestsTo("auth/sign_up")[0], "city"), QString("Карщ"));
}

// Enter, Return and the buttons start nothing while the code is requested: one request, one
// confirmation screen.
void RegistrationDataTest::keysAndButtonsWaitForTheReply()
{
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"delay_ms", 500}}}});
    auto* screen = OpenRegistration();
    TypeInto(FindItem(screen, "phoneInput"), "9161234567");
    QQuickItem* city = FindItem(screen, "cityTextInput");
    TypeInto(city, "Москва");
    QQuickWidget* view = QuickWidgetOf(screen);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_COMPARE(int(RequestsTo("auth/send_confirmation_code").size()), 1);
    QVERIFY(FindItem(screen, "fullscreenThrobber")->isVisible());
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    for (const char* button : {"proceedButton", "signInButton"})
        PressWithKeyboard(FindItem(screen, button));
    QCOMPARE(Current(), screen);
    QTRY_VERIFY(CurrentAs<ConfirmPhoneNumberWidgetDesktop>());
    QTest::qWait(700);
    QCOMPARE(int(RequestsTo("auth/send_confirmation_code").size()), 1);
    QCOMPARE(Stack()->count(), 3);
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
    auto* screen = OpenRegistration();
    QCOMPARE(Stack()->count(), 2);
    Click(FindItem(screen, button));
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(CurrentAs<SignInWidgetDesktop>());
    QVERIFY(RequestsTo("auth/send_confirmation_code").empty());
}

// A screen that leaves the stack while its request runs is released; the late reply finds it
// gone and opens nothing.
void RegistrationDataTest::screenReleasedBeforeTheReply()
{
    service->SetFaults({{"auth/send_confirmation_code", QJsonObject{{"delay_ms", 300}}}});
    QPointer<EnterRegistrationDataWidgetDesktop> screen = OpenRegistration();
    Proceed(screen, "9161234567", "Москва");
    QTRY_COMPARE(int(RequestsTo("auth/send_confirmation_code").size()), 1);
    MainWindowDesktop::PopCurrentWidget();
    ReleasePoppedScreens();
    QVERIFY(!screen);
    QTest::qWait(600);
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(CurrentAs<SignInWidgetDesktop>());
}

void RegistrationDataTest::look_data()
{
    AddThemeRows();
}

// With the suggestions open over the form.
void RegistrationDataTest::look()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    auto* screen = OpenRegistration();
    TypeInto(FindItem(screen, "phoneInput"), "9161234567");
    TypeInto(FindItem(screen, "cityTextInput"), "Са");
    QVERIFY(FindItem(screen, "citiesRectangle")->isVisible());
    CheckScreenshot("registration_data");
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    RegistrationDataTest test;
    return QTest::qExec(&test, argc, argv);
}


#include "RegistrationDataTest.moc"
