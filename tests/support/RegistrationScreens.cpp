/*
 * Drives the registration screens as a user does. Each Open method goes through the one before it
 * and one step further: registration data, confirmation, business types, music styles. A screen
 * that does not come up gives null, which passes down the chain, so a test has to check only the
 * last result. Texts are found by walking the visible text items, both to click them and to read
 * the rows of a list. ServiceState supplies the servers and choices that these screens show.
 */
#include "support/RegistrationScreens.h"

#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"

#include <QQuickItem>
#include <QQuickWidget>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

// Depth first, a parent before its children. The item passed in is not collected itself, and a
// hidden child is skipped with everything below it.
void CollectTexts(QQuickItem* item, QList<QQuickItem*>& texts)
{
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty())
            texts << child;
        CollectTexts(child, texts);
    }
}

QJsonObject ServerJson(int id, const QString& name, const QString& code, const QString& url, bool primary = false)
{
    return {{"id", id}, {"name", name}, {"url", url}, {"phone_country_code", code}, {"is_primary", primary}};
}

} // namespace

QJsonObject RegistrationScreens::ServiceState() const
{
    // The rest of the accounts state stays as it is; only these three keys are set.
    QJsonObject state = AccountsState();
    state["servers"] = QJsonArray{
        ServerJson(1, "Россия", "+7", service->BaseUrl(), true),
        ServerJson(2, "Армения", "+374", service->TlsBaseUrl()),
        ServerJson(3, "Казахстан", "", QString::fromStdString(RefusingServer().url)),
    };
    state["business_types"] = QJsonArray{
        QJsonObject{{"id", 4}, {"name", "Кафе и рестораны"}},
        QJsonObject{{"id", 5}, {"name", "Магазин одежды"}},
        QJsonObject{{"id", 6}, {"name", "Салон красоты"}},
    };
    QJsonArray styles;
    // The styles get ids 11 to 16, which overlap neither the servers (1 to 3) nor the business
    // types (4 to 6), so an id sent in the wrong field can be told.
    int id = 11;
    for (const char* name : {"Джаз", "Поп", "Рок", "Классика", "Лаунж", "Электроника"})
        styles.append(QJsonObject{{"id", id++}, {"name", name}});
    state["music_styles"] = styles;
    return state;
}

EnterRegistrationDataWidgetDesktop* RegistrationScreens::OpenRegistration()
{
    Click(Item("signUpButton"));
    // Asked right after the click, without polling: the screen must open while the click is
    // handled.
    auto* screen = TopAs<EnterRegistrationDataWidgetDesktop>();
    if (!screen || !WaitForRendering(screen))
        return nullptr;
    return screen;
}

ConfirmPhoneNumberWidgetDesktop* RegistrationScreens::OpenConfirmation(const QString& digits, const QString& city)
{
    if (!OpenRegistration())
        return nullptr;
    TypeInto("phoneInput", digits);
    EnterCity(city);
    Click(Item("proceedButton"));
    if (!QTest::qWaitFor([&] { return TopAs<ConfirmPhoneNumberWidgetDesktop>() != nullptr; }))
        return nullptr;
    auto* screen = TopAs<ConfirmPhoneNumberWidgetDesktop>();
    WaitForRendering(screen);
    // The requests made on the way here must not count in what the test checks next.
    service->ClearRequests();
    return screen;
}

ChooseBusinessTypeWidgetDesktop* RegistrationScreens::OpenBusinessTypes()
{
    if (!OpenConfirmation())
        return nullptr;
    // No button is pressed: the typed code alone has to bring the next screen.
    TypeInto("codeInput", QString::fromStdString(kConfirmationCode));
    // The screen can be on top before its rows are laid out, so both are awaited. The list is
    // looked up only once the screen is the right one.
    const bool shown = QTest::qWaitFor([&] {
        return TopAs<ChooseBusinessTypeWidgetDesktop>() && !RowTexts(Item("businessTypesListView")).isEmpty();
    });
    if (!shown || !WaitForRendering(Top()))
        return nullptr;
    service->ClearRequests();
    return TopAs<ChooseBusinessTypeWidgetDesktop>();
}

ChooseMusicStyleWidgetDesktop* RegistrationScreens::OpenMusicStyles(int businessType)
{
    if (!OpenBusinessTypes())
        return nullptr;
    QQuickItem* list = Item("businessTypesListView");
    // RowTexts goes by place on the screen, so businessType is the row counted from 0 at the top,
    // not the id the service gave it.
    Click(FindText(list, RowTexts(list).value(businessType)));
    Click(Item("proceedButton"));
    const bool shown = QTest::qWaitFor([&] {
        return TopAs<ChooseMusicStyleWidgetDesktop>() && !RowTexts(Item("stylesFlow")).isEmpty();
    });
    if (!shown || !WaitForRendering(Top()))
        return nullptr;
    // Unlike the two steps before, this one leaves the log alone: it still holds what was
    // requested since the business types were shown.
    return TopAs<ChooseMusicStyleWidgetDesktop>();
}

void RegistrationScreens::ChooseRegion(const QString& name)
{
    // The small country button inside the phone field.
    QQuickItem* phone = Item("phoneInput");
    // For a field 300 wide and 60 high this is the point (12 + 45, 60 - 20) = (57, 40).
    ClickAt(phone, QPointF(12 + phone->width() * 0.15, phone->height() - 6 - 14));
    QQuickItem* popup = Item("chooseServerPopup");
    // A failed check returns from this helper only; the calling test goes on unless it looks for
    // the failure itself.
    QCOMPARE(popup->property("state").toString(), QString("open"));
    // The sheet has risen.
    QTest::qWait(250);
    Click(FindText(popup, name));
    QTRY_VERIFY(!popup->isVisible());
}

void RegistrationScreens::EnterCity(const QString& city)
{
    TypeInto("cityTextInput", city);
    // Without suggestions the typed text stands as it is.
    if (!IsShown("citiesRectangle"))
        return;
    // The list makes its rows when it lays itself out.
    QQuickItem* suggestion = nullptr;
    // The list is looked up anew at each poll, and a row must equal the whole city, not just begin
    // with it.
    QVERIFY2(QTest::qWaitFor([&] { return (suggestion = FindText(Item("citiesListView"), city)) != nullptr; }),
             qPrintable("no suggestion " + city));
    Click(suggestion);
}

void RegistrationScreens::ClickStyles(const QStringList& names)
{
    for (const QString& name : names)
        Click(FindText(Item("stylesFlow"), name));
}

void RegistrationScreens::ClearField(const QString& objectName)
{
    QQuickItem* field = Field(objectName);
    QVERIFY(field);
    // The click gives the field the focus, so that the keys sent to the quick widget reach it.
    Click(field);
    QTest::keyClick(QuickWidgetOf(Top()), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QuickWidgetOf(Top()), Qt::Key_Backspace);
}

void RegistrationScreens::PressWithKeyboard(QQuickItem* button)
{
    QVERIFY(button);
    // The focus is set directly, so a button that another item covers can still be pressed,
    // provided it can take the focus.
    button->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(button->hasActiveFocus());
    QTest::keyClick(QuickWidgetOf(Top()), Qt::Key_Space);
}

QQuickItem* RegistrationScreens::FindText(QQuickItem* item, const QString& text)
{
    QList<QQuickItem*> texts;
    if (item)
        CollectTexts(item, texts);
    // First in the order of the item tree, which need not be the topmost on the screen.
    const auto found = std::find_if(texts.begin(), texts.end(),
                                    [&](QQuickItem* candidate) { return candidate->property("text") == text; });
    return found == texts.end() ? nullptr : *found;
}

QStringList RegistrationScreens::RowTexts(QQuickItem* view)
{
    if (!view)
        return {};
    QList<QQuickItem*> texts;
    CollectTexts(view, texts);
    // Only what lies inside the view is a row the user sees.
    const QRectF shown = SceneRect(view);
    // The middle of a text decides: a row half scrolled away counts as long as its centre is in
    // view.
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [&](QQuickItem* text) {
                                   return !shown.contains(
                                       text->mapToScene(QPointF(text->width() / 2, text->height() / 2)));
                               }),
                texts.end());
    // Only exactly equal heights make one line: a text at y 40 comes before one at y 40.5, even if
    // it lies further right.
    std::sort(texts.begin(), texts.end(), [](QQuickItem* a, QQuickItem* b) {
        const QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList result;
    for (QQuickItem* text : texts)
        result << text->property("text").toString();
    return result;
}

QString RegistrationScreens::FormValue(const StandInService::Request& request, const QString& key)
{
    // Percent codes are decoded, so %2B7 gives +7. A missing key gives an empty string, just as an
    // empty value does.
    return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(key, QUrl::FullyDecoded);
}
