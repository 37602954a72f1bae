#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AppLog.h"
#include "support/AuthScreensFixture.h"
#include "support/DamagedDataBase.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseObjectWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtTest>

using UI::Desktop::ChooseObjectWidgetDesktop;
using UI::Desktop::EnterRegistrationDataWidgetDesktop;
using UI::Desktop::MainWindowDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using UI::Desktop::SignInWidgetDesktop;
using namespace TestSupport;

namespace {

// These texts are compared literally with the error line, so a new wording in the interface has to
// be repeated here. The same message is expected for a failed list request, a failed HTTPS check
// and a refused sign-in.
const QString kNoConnection = "Отсутствует связь с сервером";
const QString kNoServers = "Сервера не загружены";
// An account whose password has blanks and quotes in it, at both ends too.
const QString kQuotedLogin = "quoted";
const QString kQuotedPassword = " pa ss\"wo'rd ";

// Compares the pixels with the top left one and stops at the first difference. A null or empty
// image has no pixels to visit and gives false, so a screenshot that could not be taken fails the
// test. The conversion to RGB32 keeps alpha out of the comparison.
bool ShowsMoreThanOneColour(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.pixel(x, y) != pixels.pixel(0, 0))
                return true;
        }
    }
    return false;
}

// A popup dims the whole page, so its background is not the theme's: the screenshots need only
// show more than one colour. Ends in the dark theme.
bool PopupScreenshots(QWidget* window, const QString& name)
{
    bool shown = true;
    for (bool dark : {false, true}) {
        UseTheme(dark);
        // The screenshot stands left of the && so that the dark one is still taken after the light
        // one has failed.
        shown = ShowsMoreThanOneColour(SaveScreenshot(window, name)) && shown;
    }
    return shown;
}

// A body that is not a JSON object gives an empty object, so callers then compare with empty
// strings and fail normally.
QJsonObject BodyOf(const StandInService::Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table, and the slot
// without that ending then runs once for each row. New tests therefore belong among the private
// slots. The class is declared in a .cpp file, so its moc output has to be included at the end.
class SignInScreenTest : public AuthScreensFixture {
    Q_OBJECT

protected:
    // Extends the fixture's state by one account instead of replacing it. Tests that need other
    // servers start from this state too, so their accounts stay usable.
    QJsonObject ServiceState() const override
    {
        QJsonObject state = AuthScreensFixture::ServiceState();
        QJsonArray accounts = state["accounts"].toArray();
        accounts.append(QJsonObject{{"login", kQuotedLogin},
                                    {"password", kQuotedPassword},
                                    {"objects", QJsonArray{QString::fromStdString(kStandInObjectCode)}}});
        // toArray gave a copy, so the new account reaches the state only through this assignment.
        state["accounts"] = accounts;
        return state;
    }

private slots:
    void look_data();
    void look();
    void serverList_data();
    void serverList();
    void supportButtonOnlyWithNumber();
    void serverPopup();
    void httpsCheckAnswered();
    void failedHttpsCheckKeepsHttps();
    void serverChosenAgainIsCheckedAgain();
    void plainHttpServerClearsTheError_data();
    void plainHttpServerClearsTheError();
    void signUpGetsTheSameRecords();
    void signInInputs_data();
    void signInInputs();
    void signInErrors_data();
    void signInErrors();
    void enterDuringRequestDoesNothing_data();
    void enterDuringRequestDoesNothing();
    void withoutServerNothingStarts();
    void lateRepliesReachNoReleasedScreen_data();
    void lateRepliesReachNoReleasedScreen();
    void signInAfterADamagedDataBase_data();
    void signInAfterADamagedDataBase();

private:
    void PasteInto(const QString& objectName, const QString& text) const;
    void FillIn(const QString& login, const QString& password) const;
    void ChooseServerInPopup(const QString& name);
    QList<QQuickItem*> PopupRows() const;
    // The rows of the open server popup: the name, and " ✓" after the chosen one.
    QStringList PopupRowTexts() const;
    QStringList Heads() const;
    bool Marked(const QString& objectName) const;
    void ServerListFault(const QJsonObject& fault);
};

// Blanks other than spaces come into a field by the clipboard.
void SignInScreenTest::PasteInto(const QString& objectName, const QString& text) const
{
    // The clipboard is shared by the whole application and keeps the text of the last paste, so it
    // is set anew for each field.
    QGuiApplication::clipboard()->setText(text);
    QQuickItem* field = Field(objectName);
    Click(field);
    PressKey(field, Qt::Key_V, Qt::ControlModifier);
}

void SignInScreenTest::FillIn(const QString& login, const QString& password) const
{
    TypeInto("loginTextInput", login);
    TypeInto("passwordTextInput", password);
}

// A row is found as the parent of its check mark. Hidden marks have to be among the found items
// too, since PopupRowTexts tells chosen from unchosen rows by their visibility. Both functions
// walk the same search, so index 1 here is the row of text 1 there.
QList<QQuickItem*> SignInScreenTest::PopupRows() const
{
    QList<QQuickItem*> rows;
    for (QQuickItem* checkMark : FindItems(Top(), "checkMark"))
        rows << checkMark->parentItem();
    return rows;
}

QStringList SignInScreenTest::PopupRowTexts() const
{
    QStringList rows;
    for (QQuickItem* checkMark : FindItems(Top(), "checkMark")) {
        // The name is read from the row's first child, as in ChooseServerInPopup. An item placed
        // before the label in the row would break both.
        const QString name = checkMark->parentItem()->childItems().first()->property("text").toString();
        // isVisible is false for an item inside a hidden parent, so the check mark shows up here
        // only while the popup itself is visible.
        rows << name + (checkMark->isVisible() ? " ✓" : "");
    }
    return rows;
}

// Expects the sign-in screen on top with the popup closed, and leaves the popup closed again. A
// failing check in here returns from this helper only: the failure is recorded, but the calling
// test goes on with its next line.
void SignInScreenTest::ChooseServerInPopup(const QString& name)
{
    Click(Item("serversComboBox"));
    QCOMPARE(Item("chooseServerPopup")->state(), QString("open"));
    QTRY_VERIFY(IsShown("chooseServerPopup"));
    for (QQuickItem* row : PopupRows()) {
        const auto texts = row->childItems();
        if (texts.first()->property("text").toString() == name) {
            // The sheet rises for 200 ms.
            QTest::qWait(250);
            Click(row);
            QCOMPARE(Item("chooseServerPopup")->state(), QString("close"));
            // Choosing a server may start an HTTPS check. Waiting for its end lets callers look at
            // the error line and at Heads() right away.
            QVERIFY(WaitForPreloader());
            // The sheet takes clicks until it has gone down.
            QTRY_VERIFY(!IsShown("chooseServerPopup"));
            return;
        }
    }
    QFAIL(qPrintable("no row " + name));
}

// The HTTPS checks that reached the stand-in, each as "https" or "http".
QStringList SignInScreenTest::Heads() const
{
    QStringList heads;
    for (const auto& request : service->Requests()) {
        // Other requests, such as the GET for the server list, are left out: opening the screen
        // with the usual servers gives just {"https"}.
        if (request.method == "HEAD")
            heads << (request.tls ? "https" : "http");
    }
    return heads;
}

// The mark on an input is separate from the error line: a failed HTTPS check shows the line but
// marks neither input, while a rejected sign-in marks both.
bool SignInScreenTest::Marked(const QString& objectName) const
{
    return Item(objectName)->property("isError").toBool();
}

// An empty object stands for no fault, which the rows of serverList with a working list request
// rely on.
void SignInScreenTest::ServerListFault(const QJsonObject& fault)
{
    service->SetFaults({{"auth/servers", fault}});
}

void SignInScreenTest::look_data()
{
    AddThemeRows();
}

void SignInScreenTest::look()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    ShowNewSignInScreen();
    QCOMPARE(TextOf("version"), QString("Версия 3.13"));
    QCOMPARE(TextOf("signInButton"), QString("Войти"));
    QCOMPARE(TextOf("signUpButton"), QString("Зарегистрироваться"));
    QVERIFY(!IsShown("errorText"));
    TypeInto("loginTextInput", "login");
    // An empty text means that the screenshot passed; any other text becomes the failure message.
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "sign_in"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The form's column is a third of the window wide, in the right half.
    const QQuickItem* button = Item("signInButton");
    const QRectF rect = SceneRect(button);
    // In a window 900 wide the button has to be 300 wide with its centre at 675. QCOMPARE compares
    // doubles with a small tolerance, so the division by three needs no rounding.
    QCOMPARE(rect.width(), window->width() / 3.0);
    QCOMPARE(rect.center().x(), window->width() * 3 / 4.0);
}

void SignInScreenTest::serverList_data()
{
    QTest::addColumn<QJsonArray>("servers");
    QTest::addColumn<QJsonObject>("fault");
    // Empty when no server can be chosen. An empty "error" likewise means that the error line
    // stays hidden.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<bool>("builtIn"); // false: the built-in list cannot be read

    const QJsonArray three{TlsServerJson(1, "Армения"), TlsServerJson(2, "Казахстан", QString(), true),
                           TlsServerJson(3, "Россия", QString(), true)};
    // Of several primary servers the first in list order wins, so Казахстан is chosen before
    // Россия, and only the chosen one is checked.
    QTest::newRow("second and third primary") << three << QJsonObject() << "Казахстан" << "" << QStringList{"https"} << true;
    // Without a primary server the first entry is chosen.
    QTest::newRow("none primary") << QJsonArray{TlsServerJson(1, "Армения"), TlsServerJson(2, "Россия")}
                                  << QJsonObject() << "Армения" << "" << QStringList{"https"} << true;
    // An empty list is a valid answer, so the built-in list is not used. No server is chosen and
    // therefore no check goes out.
    QTest::newRow("empty: no fallback") << QJsonArray() << QJsonObject() << "" << kNoServers << QStringList() << true;
    // The built-in servers stand on 127.0.0.1's https port, where nobody listens.
    QTest::newRow("failing request: the built-in list")
        << three << QJsonObject{{"status", 500}} << "Россия" << kNoConnection << QStringList() << true;
    // The request itself is answered here, but a body that cannot be parsed counts as a failure
    // and leads to the same built-in list.
    QTest::newRow("unreadable list: the built-in list")
        << three << QJsonObject{{"body", "<html></html>"}} << "Россия" << kNoConnection << QStringList() << true;
    QTest::newRow("failing request, built-in list unreadable")
        << three << QJsonObject{{"status", 500}} << "" << "Ошибка чтения файла" << QStringList() << false;
}

void SignInScreenTest::serverList()
{
    QFETCH(QJsonArray, servers);
    QFETCH(QJsonObject, fault);
    QFETCH(QString, chosen);
    QFETCH(QString, error);
    QFETCH(QStringList, heads);
    QFETCH(bool, builtIn);
    QJsonObject state = ServiceState();
    state["servers"] = servers;
    service->SetState(state);
    ServerListFault(fault);
    // Unregisters the Qt resource for the whole process, which makes the built-in list unreadable.
    if (!builtIn)
        Q_CLEANUP_RESOURCE(deployment);
    // A failing QCOMPARE returns from the test early, so a scope guard puts the resource back;
    // otherwise later rows and tests would run without it.
    const auto restore = qScopeGuard([&] {
        if (!builtIn)
            Q_INIT_RESOURCE(deployment);
    });

    ShowNewSignInScreen();
    QCOMPARE(TextOf("serversComboBox"), chosen);
    QCOMPARE(IsShown("errorText"), !error.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(TextOf("errorText"), error);
    QCOMPARE(Heads(), heads);
    // Only a list that could not be had at all marks the inputs.
    QCOMPARE(Marked("loginTextInput"), !builtIn);
    QCOMPARE(Marked("passwordTextInput"), !builtIn);
    // The record is in order of arrival: the list request has to come before anything else, and
    // over TLS.
    const auto requests = service->Requests();
    QVERIFY(!requests.empty());
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].target, QByteArray("/api/player/legacy/v1/auth/servers"));
    QVERIFY(requests[0].tls);

    // The rows of the server popup, the chosen one with its check mark.
    Click(Item("serversComboBox"));
    QTRY_VERIFY(IsShown("chooseServerPopup"));
    QStringList expected;
    // Without a fault the popup shows the service's list in its own order, in the first row
    // "Армения", "Казахстан ✓", "Россия". With a fault it shows the built-in list, and when that
    // is unreadable as well, no rows at all.
    if (fault.isEmpty()) {
        for (const auto& server : servers) {
            const QString name = server.toObject()["name"].toString();
            expected << name + (name == chosen ? " ✓" : "");
        }
    } else if (builtIn) {
        expected = QStringList{"Россия ✓", "Казахстан", "Армения"};
    }
    QCOMPARE(PopupRowTexts(), expected);
}

// The button follows the chosen server: it is hidden with Казахстан, appears with Россия and goes
// away again after the switch back.
void SignInScreenTest::supportButtonOnlyWithNumber()
{
    ShowNewSignInScreen();
    QCOMPARE(TextOf("serversComboBox"), QString("Казахстан"));
    QVERIFY(!IsShown("supportButton"));

    ChooseServerInPopup("Россия");
    QCOMPARE(TextOf("serversComboBox"), QString("Россия"));
    QVERIFY(IsShown("supportButton"));
    QCOMPARE(TextOf("supportButton"), QString("Связаться с поддержкой"));
    Click(Item("supportButton"));
    QCOMPARE(Item("supportPopup")->state(), QString("open"));
    QTRY_VERIFY(IsShown("phoneNumberText"));
    QCOMPARE(TextOf("phoneNumberText"), QString("+7 000 000 00 00"));
    // Read, not dialled.
    QVERIFY(!Item("phoneNumberText")->isEnabled());
    // The sheet rises for 200 ms.
    QTest::qWait(250);
    QVERIFY(PopupScreenshots(window.get(), "sign_in_support"));
    // A release on the dimmed page closes the sheet.
    ClickAt(Item("supportPopup"), QPointF(10, 10));
    QCOMPARE(Item("supportPopup")->state(), QString("close"));
    // The next click is meant for the page below, so the sheet has to be gone first.
    QTRY_VERIFY(!IsShown("supportPopup"));

    ChooseServerInPopup("Казахстан");
    QTRY_VERIFY(!IsShown("supportButton"));
}

void SignInScreenTest::serverPopup()
{
    ShowNewSignInScreen();
    Click(Item("serversComboBox"));
    QTRY_VERIFY(IsShown("chooseServerPopup"));
    QTest::qWait(250);
    QVERIFY(PopupScreenshots(window.get(), "sign_in_servers"));
    // Drops the check made on opening, so that Heads() below tells only of the click on the row.
    service->ClearRequests();

    // A click on the chosen row closes the sheet and keeps the server, without a check.
    QCOMPARE(PopupRowTexts(), (QStringList{"Россия", "Казахстан ✓"}));
    Click(PopupRows()[1]);
    QCOMPARE(Item("chooseServerPopup")->state(), QString("close"));
    QTRY_VERIFY(!IsShown("chooseServerPopup"));
    QCOMPARE(TextOf("serversComboBox"), QString("Казахстан"));
    QVERIFY(!IsShown("fullThrobberRectangle"));
    // A request that must not come cannot be waited for, so a stray one gets some time to arrive
    // before the record is read.
    QTest::qWait(100);
    QCOMPARE(Heads(), QStringList());
    Click(Item("serversComboBox"));
    QTRY_VERIFY(IsShown("chooseServerPopup"));
    QCOMPARE(PopupRowTexts(), (QStringList{"Россия", "Казахстан"}));
}

void SignInScreenTest::httpsCheckAnswered()
{
    // The delay keeps the check unanswered long enough to see the preloader over it.
    service->SetFaults({{"v1/", QJsonObject{{"delay_ms", 1000}}}});
    // Opens the screen directly, because the test has to look at it while the check is still
    // running. ShowNewSignInScreen is for tests that compare the settled screen.
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    // The check runs behind the preloader.
    QTRY_COMPARE(Heads(), QStringList{"https"});
    QVERIFY(IsShown("fullThrobberRectangle"));
    QVERIFY(WaitForPreloader());
    // The check goes to the root of the API. The list request came earlier and has "/v1/" inside
    // its path, but it must not be the one found here.
    QCOMPARE(service->RequestsTo("/v1/")[0].target, QByteArray("/api/player/legacy/v1/"));
    QVERIFY(!IsShown("errorText"));
    QVERIFY(!Marked("loginTextInput"));
}

// The password never goes over plain http: the address stays https, and the user may retry.
void SignInScreenTest::failedHttpsCheckKeepsHttps()
{
    // The fault concerns the check alone: the list still loads, and the sign-in further down is
    // answered.
    service->SetFaults({{"v1/", QJsonObject{{"close", true}}}});
    ShowNewSignInScreen();
    // Without this line the next one would also pass when no check was made at all.
    QVERIFY(!Heads().isEmpty());
    QVERIFY(!Heads().contains("http"));
    QVERIFY(IsShown("errorText"));
    QCOMPARE(TextOf("errorText"), kNoConnection);
    QVERIFY(!Marked("loginTextInput"));
    QVERIFY(!Marked("passwordTextInput"));

    FillIn(QString::fromStdString(kLogin), QString::fromStdString(kPassword));
    PressKey(Field("passwordTextInput"), Qt::Key_Return);
    // qobject_cast gives null for a screen of another class, so this waits until the object choice
    // is on top.
    QTRY_VERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Top()));
    const auto signIns = service->RequestsTo("auth/objects");
    QCOMPARE(int(signIns.size()), 1);
    QVERIFY(signIns[0].tls);
    // Looks through the whole record, so the list request and the failed checks have to be https
    // as well as the sign-in. On a failure the message names the target.
    for (const auto& request : service->Requests())
        QVERIFY2(request.tls, request.target.constData());
}

void SignInScreenTest::serverChosenAgainIsCheckedAgain()
{
    service->SetFaults({{"v1/", QJsonObject{{"close", true}}}});
    ShowNewSignInScreen();
    QCOMPARE(TextOf("errorText"), kNoConnection);
    // The other server has to come in between, because a click on the row already chosen starts no
    // check. Its own check fails too, so the error stays.
    ChooseServerInPopup("Россия");
    QVERIFY(IsShown("errorText"));
    // The service answers again: choosing the server once more checks it anew.
    service->SetFaults({});
    // Earlier checks stay in the record, so only the growth by one counts.
    const int probes = Heads().size();
    ChooseServerInPopup("Казахстан");
    QCOMPARE(Heads().size(), probes + 1);
    QVERIFY(!Heads().contains("http"));
    QVERIFY(!IsShown("errorText"));
    QCOMPARE(TextOf("serversComboBox"), QString("Казахстан"));
}

// A server without https is not checked: what the error line said of the one before goes.
void SignInScreenTest::plainHttpServerClearsTheError_data()
{
    AddThemeRows();
}

void SignInScreenTest::plainHttpServerClearsTheError()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    QJsonObject state = ServiceState();
    QJsonObject plain = TlsServerJson(3, "Армения");
    plain["url"] = service->BaseUrl();
    // Россия is primary, so it is chosen on opening and its failed check puts up the error that
    // the switch has to clear.
    state["servers"] = QJsonArray{TlsServerJson(1, "Россия", QString(), true), plain};
    service->SetState(state);
    service->SetFaults({{"v1/", QJsonObject{{"close", true}}}});
    ShowNewSignInScreen();
    QCOMPARE(TextOf("errorText"), kNoConnection);
    QVERIFY(IsShown("errorText"));

    const QStringList probes = Heads();
    ChooseServerInPopup("Армения");
    QCOMPARE(TextOf("serversComboBox"), QString("Армения"));
    // An unchanged list proves that the switch sent no check of either kind.
    QCOMPARE(Heads(), probes);
    QVERIFY(!IsShown("errorText"));
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "sign_in_plain_http"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The fault is still set, so going back to the https server checks it again and brings the
    // error back.
    ChooseServerInPopup("Россия");
    QCOMPARE(TextOf("errorText"), kNoConnection);
    QVERIFY(IsShown("errorText"));
}

// The registration goes on with the chosen server as it is, https after a failed check too.
void SignInScreenTest::signUpGetsTheSameRecords()
{
    service->SetFaults({{"v1/", QJsonObject{{"close", true}}}});
    ShowNewSignInScreen();
    QCOMPARE(TextOf("errorText"), kNoConnection);
    Click(Item("signUpButton"));
    auto* registration = qobject_cast<EnterRegistrationDataWidgetDesktop*>(Top());
    QVERIFY(registration);
    QVERIFY(WaitForRendering(registration));
    // The server chosen on the sign-in screen has to arrive in the registration form.
    QCOMPARE(Item("phoneInput")->property("serverText").toString(), QString("Казахстан"));
    TypeInto("phoneInput", "9001234567");
    TypeInto("cityTextInput", "Qwerty");
    Click(Item("proceedButton"));
    QTRY_COMPARE(int(service->RequestsTo("auth/send_confirmation_code").size()), 1);
    for (const auto& request : service->Requests())
        QVERIFY2(request.tls, request.target.constData());

    // Back on the sign-in screen nothing has changed.
    ShowNewSignInScreen();
    // The registration screen has left the stack, and only the new sign-in screen remains.
    QCOMPARE(Stack()->count(), 1);
}

void SignInScreenTest::signInInputs_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error"); // empty: the request goes out
    // Empty when no request may go out, otherwise the login that the service has to receive.
    // signInInputs decides by this column and not by "error": the last row expects an error and a
    // request, because there it is the service that refuses the login.
    QTest::addColumn<QString>("sentLogin");

    QTest::newRow("both empty") << "" << "" << "Введите логин" << "";
    // Blanks at both ends of a login are cut off, tabs included, so " \t " counts as empty.
    QTest::newRow("blanks-only login") << " \t " << "password" << "Введите логин" << "";
    QTest::newRow("blanks-only password") << "login" << "   " << "Введите пароль" << "";
    // A password is refused when it holds nothing but blanks, but otherwise it is sent with its
    // outer blanks and quotes untouched.
    QTest::newRow("password with blanks and quotes as typed") << kQuotedLogin << kQuotedPassword << "" << kQuotedLogin;
    // The login is sent as "login", without the space before it and the tab after it.
    QTest::newRow("login with a leading blank and a trailing tab")
        << " login\t" << QString::fromStdString(kPassword) << "" << "login";
    QTest::newRow("blank inside a login stays") << "log in" << "password" << "Неправильный логин или пароль"
                                                << "log in";
}

void SignInScreenTest::signInInputs()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(QString, sentLogin);
    ShowNewSignInScreen();
    service->ClearRequests();
    PasteInto("loginTextInput", login);
    PasteInto("passwordTextInput", password);
    // Shows that the field took the text unchanged, so a shorter login in the request comes from
    // the sign-in and not from the paste.
    QCOMPARE(TextOf("loginTextInput"), login);
    Click(Item("signInButton"));
    QVERIFY(WaitForPreloader());

    const auto requests = service->RequestsTo("auth/objects");
    if (sentLogin.isEmpty()) {
        QVERIFY(requests.empty());
        QCOMPARE(TextOf("errorText"), error);
        QVERIFY(IsShown("errorText"));
        // These rows know just two local errors, so one that is not about the login is about the
        // password. With both inputs empty the login is reported first, and it alone is marked.
        const bool loginError = error == "Введите логин";
        QCOMPARE(Marked("loginTextInput"), loginError);
        QCOMPARE(Marked("passwordTextInput"), !loginError);
        // The inputs keep what the user typed.
        QCOMPARE(TextOf("loginTextInput"), login);
        QCOMPARE(TextOf("passwordTextInput"), password);
        return;
    }
    QCOMPARE(int(requests.size()), 1);
    QVERIFY(requests[0].tls);
    QCOMPARE(BodyOf(requests[0])["login"].toString(), sentLogin);
    QCOMPARE(BodyOf(requests[0])["password"].toString(), password);
    if (!error.isEmpty()) {
        QTRY_COMPARE(TextOf("errorText"), error);
        return;
    }
    auto* choose = qobject_cast<ChooseObjectWidgetDesktop*>(Top());
    QVERIFY(choose);
    QVERIFY(FindItem(choose, "objectsListView"));
    QTRY_VERIFY(!FindItems(choose, "checkMark").isEmpty());

    // Back on the sign-in screen: the same server and an empty form.
    Click(FindItem(choose, "backButton"));
    QVERIFY(qobject_cast<SignInWidgetDesktop*>(Top()));
    QCOMPARE(TextOf("loginTextInput"), QString());
    QCOMPARE(TextOf("passwordTextInput"), QString());
    QVERIFY(!IsShown("errorText"));
    QCOMPARE(TextOf("serversComboBox"), QString("Казахстан"));
}

void SignInScreenTest::signInErrors_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QJsonObject>("fault");
    // True replaces the server list by a single server that refuses connections.
    QTest::addColumn<bool>("refusing");
    QTest::addColumn<QString>("error"); // "json": the reading error of the body

    const QString password = QString::fromStdString(kPassword);
    QTest::newRow("wrong password") << "login" << "wrong" << QJsonObject() << false << "Неправильный логин или пароль";
    QTest::newRow("blocked account") << "blocked" << password << QJsonObject() << false << "Аккаунт заблокирован";
    QTest::newRow("server error") << "login" << password << QJsonObject{{"api_error", 500000}} << false
                                  << "Ошибка на сервере";
    QTest::newRow("unreadable reply") << "login" << password << QJsonObject{{"body", "{\"objects\": "}} << false
                                      << "json";
    QTest::newRow("refused connection") << "login" << password << QJsonObject() << true << kNoConnection;
}

void SignInScreenTest::signInErrors()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, refusing);
    QFETCH(QString, error);
    if (refusing) {
        QJsonObject state = ServiceState();
        QJsonObject server = TlsServerJson(1, "Россия");
        // The address is turned into https so that it is handled like the usual servers. As the
        // only entry it is chosen without being primary.
        server["url"] = QString::fromStdString(RefusingServer().url).replace("http:", "https:");
        state["servers"] = QJsonArray{server};
        service->SetState(state);
    }
    // The expected text is computed from the same broken body, so it follows the parser's wording
    // instead of repeating it here.
    if (error == "json")
        error = ReadingError(fault["body"].toString());
    service->SetFaults({{"auth/objects", fault}});
    ShowNewSignInScreen();
    FillIn(login, password);
    Click(Item("signInButton"));
    QVERIFY(WaitForPreloader());
    QVERIFY(qobject_cast<SignInWidgetDesktop*>(Top()));
    // The bare message, without the prefix of ToString.
    QVERIFY(IsShown("errorText"));
    QCOMPARE(TextOf("errorText"), error);
    // An error from the service or the network is not tied to one input, so both are marked,
    // unlike the local checks in signInInputs.
    QVERIFY(Marked("loginTextInput"));
    QVERIFY(Marked("passwordTextInput"));
    QCOMPARE(TextOf("loginTextInput"), login);
    QCOMPARE(TextOf("passwordTextInput"), password);
    // Typing takes the mark off that input only.
    TypeInto("loginTextInput", "x");
    QVERIFY(!Marked("loginTextInput"));
    QVERIFY(Marked("passwordTextInput"));
    QVERIFY(IsShown("errorText"));
    QCOMPARE(int(service->RequestsTo("auth/objects").size()), refusing ? 0 : 1);
}

void SignInScreenTest::enterDuringRequestDoesNothing_data()
{
    QTest::addColumn<Qt::Key>("key");
    // Qt reports the keypad key as Key_Enter and the main one as Key_Return, so both have to start
    // a sign-in.
    QTest::newRow("Enter") << Qt::Key_Enter;
    QTest::newRow("Return") << Qt::Key_Return;
}

// One user action makes one request: while it runs, keys and buttons start nothing.
void SignInScreenTest::enterDuringRequestDoesNothing()
{
    QFETCH(Qt::Key, key);
    ShowNewSignInScreen();
    // The delay has to outlast all the keys and clicks below; with an earlier reply they would
    // land on the next screen.
    service->SetFaults({{"auth/objects", QJsonObject{{"delay_ms", 1500}}}});
    FillIn(QString::fromStdString(kLogin), QString::fromStdString(kPassword));
    QQuickItem* field = Field("passwordTextInput");
    PressKey(field, key);
    QVERIFY(IsShown("fullThrobberRectangle"));
    PressKey(field, key);
    PressKey(field, key == Qt::Key_Enter ? Qt::Key_Return : Qt::Key_Enter);
    Click(Item("signInButton"));
    Click(Item("signUpButton"));
    Click(Item("serversComboBox"));
    // The click on the sign-up button opened no registration screen while the request was running.
    QCOMPARE(Stack()->count(), 1);
    QCOMPARE(Item("chooseServerPopup")->state(), QString("close"));
    QTRY_VERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Top()));
    QTest::qWait(200);
    QCOMPARE(int(service->RequestsTo("auth/objects").size()), 1);
    // The sign-in screen and one object choice: a second reply would have put a third screen on
    // the stack.
    QCOMPARE(Stack()->count(), 2);
}

// With an empty server list no server is chosen: both buttons only say so again.
void SignInScreenTest::withoutServerNothingStarts()
{
    QJsonObject state = ServiceState();
    state["servers"] = QJsonArray();
    service->SetState(state);
    ShowNewSignInScreen();
    QCOMPARE(TextOf("errorText"), kNoServers);
    FillIn(QString::fromStdString(kLogin), QString::fromStdString(kPassword));
    // The error line is hidden by hand before each click, so finding it shown afterwards proves
    // that the button put it up again and that it is not left over from the opening.
    for (const QString& button : {"signInButton", "signUpButton"}) {
        // The buttons below the error line move up: the click waits for them.
        Item("errorText")->setVisible(false);
        QVERIFY(WaitForRendering(Top()));
        Click(Item(button));
        QVERIFY(IsShown("errorText"));
        QCOMPARE(TextOf("errorText"), kNoServers);
    }
    PressKey(Field("passwordTextInput"), Qt::Key_Return);
    QCOMPARE(TextOf("errorText"), kNoServers);
    QVERIFY(!IsShown("fullThrobberRectangle"));
    QCOMPARE(Stack()->count(), 1);
    QTest::qWait(100);
    // The one request is that for the server list.
    QCOMPARE(int(service->Requests().size()), 1);
}

// Screens that left the stack are released; a reply that comes later finds none.
void SignInScreenTest::lateRepliesReachNoReleasedScreen_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("server list") << "auth/servers";
    QTest::newRow("https check") << "v1/";
    QTest::newRow("sign-in") << "auth/objects";
}

void SignInScreenTest::lateRepliesReachNoReleasedScreen()
{
    QFETCH(QString, path);
    ShowNewSignInScreen();
    // The fault is set after the first screen has finished loading, so that screen does not use it
    // up. With "times" at 1 it delays just the next matching request, and the screen opened
    // afterwards gets its answers at once.
    service->SetFaults({{path, QJsonObject{{"delay_ms", 1000}, {"times", 1}}}});
    service->ClearRequests();
    // A sign-in starts from the form already open, while the other two requests are made by
    // opening a new screen.
    if (path == "auth/objects") {
        FillIn(QString::fromStdString(kLogin), QString::fromStdString(kPassword));
        Click(Item("signInButton"));
    } else {
        MainWindowDesktop::PopAllWidgetsAndShowIntro();
    }
    // A QPointer becomes null when its object is destroyed, which is how the test sees that the
    // waiting screen is really gone.
    QPointer<QWidget> waiting = Top();
    // The request has to be out before the screen is released, or there would be no late reply to
    // test.
    QTRY_VERIFY(!service->RequestsTo(path.toUtf8()).empty());
    QVERIFY(IsShown("fullThrobberRectangle"));
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    ReleasePoppedScreens();
    QVERIFY(!waiting);
    // Longer than the delay of 1000 ms, so the reply arrives within this wait, after its screen
    // has been destroyed.
    QTest::qWait(1300);
    QCOMPARE(Stack()->count(), 1);
    QVERIFY(qobject_cast<SignInWidgetDesktop*>(Top()));
    QVERIFY(WaitForPreloader());
}

void SignInScreenTest::signInAfterADamagedDataBase_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("garbage bytes") << "garbage bytes";
    QTest::newRow("cut short") << "cut short";
}

// The first sign-in after the damage opens the shell; the damaged file is set aside.
void SignInScreenTest::signInAfterADamagedDataBase()
{
    QFETCH(QString, file);
    ShowNewSignInScreen();
    // The damage is done after the screen has opened and before the sign-in, so it is the sign-in
    // that meets it.
    QVERIFY(WriteDataBaseFile(file));
    // Leaves only the entries of this sign-in for the count at the end.
    ClearLog();
    FillIn(QString::fromStdString(kLogin), QString::fromStdString(kPassword));
    Click(Item("signInButton"));
    QTRY_VERIFY(qobject_cast<ChooseObjectWidgetDesktop*>(Top()));
    // The choice can be confirmed once an object in the list carries its check mark.
    QTRY_VERIFY(!FindItems(Top(), "checkMark").isEmpty());
    Click(Item("chooseButton"));
    QTRY_VERIFY(qobject_cast<PlayerWidgetDesktop*>(Top()));
    QVERIFY(Core::UserEnvironment::UserIsSignedIn());
    // Removes the copies as well as counting them, so the next row starts without any and can
    // expect one again.
    QCOMPARE(RemoveDamagedCopies(), 1);
    QCOMPARE(LogEntries().filter(QString::fromUtf8(kDamagedFileMovedAside)).size(), 1);
}

int main(int argc, char** argv)
{
    return RunAuthScreensTest<SignInScreenTest>(argc, argv);
}

#include "SignInScreenTest.moc"
