/*
 * Keeps one main window for the test functions of a class and brings it back to a new sign-in
 * screen after each. initTestCase() prepares TLS and the server list's host before it makes the
 * window, whose first screen needs them to load. The helpers look items up in whichever screen is
 * on top of the stack at the time of the call. Those that wait keep the event loop running and
 * report a time-out through their result.
 */
#include "support/AuthScreensFixture.h"

#include "support/Accounts.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QStackedWidget>
#include <QtTest>

using namespace TestSupport;

QJsonObject AuthScreensFixture::ServiceState() const
{
    QJsonObject state = AccountsState();
    state["servers"] = ServiceServers();
    return state;
}

QJsonArray AuthScreensFixture::ServiceServers() const
{
    return {TlsServerJson(1, "Россия", "+7 000 000 00 00"), TlsServerJson(2, "Казахстан", QString(), true)};
}

QJsonObject AuthScreensFixture::TlsServerJson(int id, const QString& name, const QString& phone, bool primary) const
{
    return {{"id", id},       {"name", name},           {"url", service->TlsBaseUrl()},
            {"phone", phone}, {"is_primary", primary},  {"email", "help@example.com"}};
}

void AuthScreensFixture::initTestCase()
{
    AccountsFixture::initTestCase();
    FailOnQmlWarnings();
    QVERIFY(certificate.IsReady());
    certificate.TrustInThisProcess();
    QVERIFY(service->StartTls(certificate.CertificateFile(), certificate.KeyFile()));
    qputenv("PLAYER_SERVER_LIST_HOST", "127.0.0.1:" + QByteArray::number(service->TlsPort()));
    // Called by hand because Qt Test runs init() only after initTestCase(), and the window made
    // next must already find the stored data cleared.
    AccountsFixture::init();
    MakeWindow();
    QVERIFY(WaitForPreloader());
}

void AuthScreensFixture::MakeWindow()
{
    // Destroys the old window first; the assignment alone would build the new one while the old
    // one still exists.
    window.reset();
    window = std::make_unique<UI::Desktop::MainWindowDesktop>();
    window->setMinimumSize(1024, 708);
    window->resize(1280, 800);
    // Keys reach the screens only in the active window.
    QVERIFY(Activate(window.get()));
}

void AuthScreensFixture::init()
{
    AccountsFixture::init();
    UseTheme(true);
}

void AuthScreensFixture::cleanup()
{
    // Lifted before the new sign-in screen is shown, or faults left by the test would still apply
    // while it loads.
    service->SetFaults({});
    UseTheme(true);
    ShowNewSignInScreen();
}

QStackedWidget* AuthScreensFixture::Stack() const
{
    return qobject_cast<QStackedWidget*>(window->centralWidget());
}

QWidget* AuthScreensFixture::Top() const
{
    return Stack()->currentWidget();
}

UI::Desktop::SignInWidgetDesktop* AuthScreensFixture::ShowNewSignInScreen()
{
    UI::Desktop::MainWindowDesktop::PopAllWidgetsAndShowIntro();
    ReleasePoppedScreens();
    auto* screen = qobject_cast<UI::Desktop::SignInWidgetDesktop*>(Top());
    // A time-out only warns, and the screen is returned all the same; it is null when the top
    // screen is of another type.
    if (!WaitForPreloader() || !WaitForRendering(screen))
        qWarning("the sign-in screen did not load");
    return screen;
}

void AuthScreensFixture::ReleasePoppedScreens()
{
    // Objects given to deleteLater() normally go only when control returns to the event loop.
    // Naming the event type deletes them now, and the null receiver covers all objects of this
    // thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QQuickItem* AuthScreensFixture::Item(const QString& objectName) const
{
    QQuickItem* item = FindItem(Top(), objectName);
    if (!item)
        QTest::qFail(qPrintable("no item " + objectName), __FILE__, __LINE__);
    return item;
}

QString AuthScreensFixture::TextOf(const QString& objectName) const
{
    QQuickItem* item = Item(objectName);
    return item ? item->property("text").toString() : QString();
}

bool AuthScreensFixture::IsShown(const QString& objectName) const
{
    QQuickItem* item = Item(objectName);
    return item && item->isVisible();
}

bool AuthScreensFixture::WaitForPreloader() const
{
    // The item is looked up again at each try, and a missing one counts as not ready, so a screen
    // whose items do not exist yet keeps the wait going.
    return QTest::qWaitFor([this] {
        QQuickItem* preloader = FindItem(Top(), "fullThrobberRectangle");
        return preloader && !preloader->isVisible();
    });
}

QQuickItem* AuthScreensFixture::Field(const QString& objectName) const
{
    // Searches breadth first, so the text input nearest to the control is found. When Item() gives
    // null, the list empties at once and the result is null.
    QList<QQuickItem*> items{Item(objectName)};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        // Compared by name because QQuickTextInput is a private class of Qt.
        if (item && item->inherits("QQuickTextInput"))
            return item;
        if (item)
            items << item->childItems();
    }
    return nullptr;
}

void AuthScreensFixture::TypeInto(const QString& objectName, const QString& text) const
{
    QQuickItem* field = Field(objectName);
    Click(field);
    TypeText(field, text);
}

bool AuthScreensFixture::ResizeWindow(const QSize& size) const
{
    window->resize(size);
    // The top screen can take its new size later than the window, so both must match before the
    // rendering is waited for.
    return QTest::qWaitFor([&] { return window->size() == size && Top() && Top()->size() == size; })
        && WaitForRendering(Top());
}

QString AuthScreensFixture::ScreenshotsOfBothThemes(const QString& name) const
{
    QStringList problems;
    for (bool dark : {false, true}) {
        UseTheme(dark);
        const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), name));
        if (!problem.isEmpty())
            problems << (dark ? "dark: " : "light: ") + problem;
    }
    return problems.join("; ");
}

QString AuthScreensFixture::ReadingError(const QString& body)
{
    QJsonParseError error;
    // The parsed document is dropped, as only the error is wanted; for a body that parses, the
    // message is Qt's text for no error.
    QJsonDocument::fromJson(body.toUtf8(), &error);
    return error.errorString();
}
