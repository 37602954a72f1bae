#include "support/RegistrationScreens.h"

#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"

#include <QApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

std::shared_ptr<Core::DataTypes::Auth::Server> Record(int id, const char* name, const char* code, std::string url)
{
    auto server = std::make_shared<Core::DataTypes::Auth::Server>();
    server->id = id;
    server->name = name;
    server->phone_country_code = code;
    server->url = std::move(url);
    return server;
}

QQuickWidget* ViewOf(QQuickItem* item)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QQuickWidget*>(widget);
        if (view && view->quickWindow() == item->window())
            return view;
    }
    return nullptr;
}

void CollectRows(QQuickItem* item, QList<QQuickItem*>& texts)
{
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty())
            texts << child;
        CollectRows(child, texts);
    }
}

} // namespace

void ReleasePoppedScreens()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QJsonObject RegistrationScreens::ServiceState() const
{
    QJsonObject state = AccountsState();
    state["business_types"] = QJsonArray{
        QJsonObject{{"id", 4}, {"name", "Кафе и рестораны"}},
        QJsonObject{{"id", 5}, {"name", "Магазин одежды"}},
        QJsonObject{{"id", 6}, {"name", "Салон красоты"}},
    };
    QJsonArray styles;
    int id = 11;
    for (const char* name : {"Джаз", "Поп", "Рок", "Классика", "Лаунж", "Электроника"})
        styles.append(QJsonObject{{"id", id++}, {"name", name}});
    state["music_styles"] = styles;
    return state;
}

void RegistrationScreens::initTestCase()
{
    AccountsFixture::initTestCase();
    FailOnQmlWarnings();
    QVERIFY(certificate.IsReady());
    QVERIFY(service->StartTls(certificate.CertificateFile(), certificate.KeyFile()));
    certificate.TrustInThisProcess();
    servers = {Record(1, "Россия", "+7", service->BaseUrl().toStdString()),
               Record(2, "Армения", "+374", service->TlsBaseUrl().toStdString()),
               Record(3, "Казахстан", "", RefusingServer().url)};
    window = std::make_unique<MainWindowDesktop>();
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void RegistrationScreens::init()
{
    AccountsFixture::init();
    UseTheme(true);
}

// Every test leaves the window as start-up does: one sign-in screen.
void RegistrationScreens::cleanup()
{
    UseTheme(true);
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
    ReleasePoppedScreens();
    service->SetFaults({});
}

void RegistrationScreens::cleanupTestCase()
{
    window.reset();
    ReleasePoppedScreens();
}

QStackedWidget* RegistrationScreens::Stack() const
{
    return qobject_cast<QStackedWidget*>(window->centralWidget());
}

QWidget* RegistrationScreens::Current() const
{
    return Stack()->currentWidget();
}

EnterRegistrationDataWidgetDesktop* RegistrationScreens::OpenRegistration(int chosenServer)
{
    auto* screen = new EnterRegistrationDataWidgetDesktop(servers, *servers[chosenServer]);
    MainWindowDesktop::PushWidget(screen);
    if (!WaitForRendering(screen))
        qWarning("the registration screen did not render");
    return screen;
}

ConfirmPhoneNumberWidgetDesktop* RegistrationScreens::OpenConfirmation(const QString& digits, const QString& city)
{
    auto* data = OpenRegistration();
    TypeInto(FindItem(data, "phoneInput"), digits);
    EnterCity(data, city);
    Click(FindItem(data, "proceedButton"));
    if (!QTest::qWaitFor([&] { return CurrentAs<ConfirmPhoneNumberWidgetDesktop>() != nullptr; }, 5000))
        return nullptr;
    auto* screen = CurrentAs<ConfirmPhoneNumberWidgetDesktop>();
    WaitForRendering(screen);
    service->ClearRequests();
    return screen;
}

ChooseBusinessTypeWidgetDesktop* RegistrationScreens::OpenBusinessTypes()
{
    auto* confirmation = OpenConfirmation();
    if (!confirmation)
        return nullptr;
    TypeInto(FindItem(confirmation, "codeInput"), QString::fromStdString(kConfirmationCode));
    auto* screen = CurrentAs<ChooseBusinessTypeWidgetDesktop>();
    if (!QTest::qWaitFor(
            [&] {
                screen = CurrentAs<ChooseBusinessTypeWidgetDesktop>();
                return screen && !RowTexts(FindItem(screen, "businessTypesListView")).isEmpty();
            },
            5000))
        return nullptr;
    WaitForRendering(screen);
    service->ClearRequests();
    return screen;
}

ChooseMusicStyleWidgetDesktop* RegistrationScreens::OpenMusicStyles(int businessType)
{
    auto* types = OpenBusinessTypes();
    if (!types)
        return nullptr;
    QQuickItem* list = FindItem(types, "businessTypesListView");
    Click(FindText(list, RowTexts(list).value(businessType)));
    Click(FindItem(types, "proceedButton"));
    ChooseMusicStyleWidgetDesktop* screen = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                screen = CurrentAs<ChooseMusicStyleWidgetDesktop>();
                return screen && !RowTexts(FindItem(screen, "stylesFlow")).isEmpty();
            },
            5000))
        return nullptr;
    WaitForRendering(screen);
    return screen;
}

void RegistrationScreens::ClickStyles(ChooseMusicStyleWidgetDesktop* screen, const QStringList& names)
{
    for (const QString& name : names)
        Click(FindText(FindItem(screen, "stylesFlow"), name));
}

void RegistrationScreens::TypeInto(QQuickItem* control, const QString& text)
{
    QVERIFY(control);
    ViewOf(control)->setFocus(Qt::MouseFocusReason);
    Click(control);
    QTest::keyClick(ViewOf(control), Qt::Key_End);
    // Key by key with its text, which QTest::keyClicks sends for Latin-1 characters only.
    for (const QChar character : text) {
        const Qt::Key key = character.unicode() < 128 ? Qt::Key(character.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, ViewOf(control), key, QString(character), Qt::NoModifier);
    }
}

void RegistrationScreens::ClearField(QQuickItem* control)
{
    QVERIFY(control);
    ViewOf(control)->setFocus(Qt::MouseFocusReason);
    Click(control);
    QTest::keyClick(ViewOf(control), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ViewOf(control), Qt::Key_Backspace);
}

void RegistrationScreens::PressWithKeyboard(QQuickItem* button)
{
    QVERIFY(button);
    button->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(button->hasActiveFocus());
    QTest::keyClick(ViewOf(button), Qt::Key_Space);
}

void RegistrationScreens::EnterCity(QWidget* screen, const QString& city)
{
    TypeInto(FindItem(screen, "cityTextInput"), city);
    if (!FindItem(screen, "citiesRectangle")->isVisible())
        return;
    // The list makes its rows when it lays itself out.
    QQuickItem* suggestion = nullptr;
    QTest::qWaitFor([&] { return (suggestion = FindText(FindItem(screen, "citiesListView"), city)) != nullptr; });
    QVERIFY2(suggestion, qPrintable("no suggestion " + city));
    Click(suggestion);
}

QQuickItem* RegistrationScreens::FindText(QQuickItem* item, const QString& text)
{
    QList<QQuickItem*> texts;
    CollectRows(item, texts);
    const auto found = std::find_if(texts.begin(), texts.end(),
                                    [&](QQuickItem* candidate) { return Text(candidate) == text; });
    return found == texts.end() ? nullptr : *found;
}

QStringList RegistrationScreens::RowTexts(QQuickItem* view)
{
    QList<QQuickItem*> texts;
    if (view)
        CollectRows(view, texts);
    // Only what lies inside the view is a row the user sees.
    const QRectF shown = view ? view->mapRectToScene(QRectF(0, 0, view->width(), view->height())) : QRectF();
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [&](QQuickItem* text) {
                                   const QPointF centre = text->mapToScene(
                                       QPointF(text->width() / 2, text->height() / 2));
                                   return !shown.contains(centre);
                               }),
                texts.end());
    std::sort(texts.begin(), texts.end(), [](QQuickItem* a, QQuickItem* b) {
        const QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList result;
    for (QQuickItem* text : texts)
        result << Text(text);
    return result;
}

QString RegistrationScreens::Text(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

void RegistrationScreens::CheckScreenshot(const QString& name)
{
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), name));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

std::vector<StandInService::Request> RegistrationScreens::RequestsTo(const QByteArray& suffix) const
{
    return service->RequestsTo(suffix);
}

QString RegistrationScreens::FormValue(const StandInService::Request& request, const QString& key)
{
    return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(key, QUrl::FullyDecoded);
}
