#include "support/SettingsPageFixture.h"

#include "core/settings/Settings.h"
#include "support/Screens.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SettingsWidgetDesktop.h"
#include "ui/desktop/SettingsWriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QQuickItem>
#include <QSettings>
#include <QStackedWidget>
#include <QtTest>

using UI::Desktop::SettingsWidgetDesktop;

namespace TestSupport {

QString SettingsPath()
{
    return QCoreApplication::applicationDirPath() + "/settings.ini";
}

QVariant Stored(const QString& key)
{
    return QSettings(SettingsPath(), QSettings::IniFormat).value(key);
}

QByteArray SettingsFileText()
{
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Store(const QVariantMap& values)
{
    QSettings file(SettingsPath(), QSettings::IniFormat);
    for (auto value = values.begin(); value != values.end(); ++value)
        file.setValue(value.key(), value.value());
}

bool WaitForSettingsWrites()
{
    QObject context;
    bool done = false;
    UI::Desktop::SettingsWriter::AfterWrites(&context, [&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; }, 10000);
}

namespace {

// The row made so far that reads `text`; the list makes rows only near its visible part.
QQuickItem* MadeRowShowing(QQuickItem* list, const QString& text)
{
    for (QQuickItem* row : FindItemsOfType(list, "StringDelegate")) {
        for (QQuickItem* child : row->childItems()) {
            if (row->isVisible() && child->property("text").toString() == text)
                return row;
        }
    }
    return nullptr;
}

} // namespace

QQuickItem* RowShowing(QQuickItem* list, const QString& text)
{
    // The sound server lists the sinks of every test that runs meanwhile: the list may be longer
    // than its room. It is dragged a row at a time, as a hand does, until the row is wholly shown;
    // a list makes and places its rows when it next lays itself out.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (!QTest::qWaitFor([list] { return !list->property("moving").toBool(); }))
            return nullptr;
        QQuickItem* row = MadeRowShowing(list, text);
        const QRectF shown = SceneRect(list);
        if (row && shown.contains(SceneRect(row)))
            return row;
        const bool towardsTheEnd = !row || SceneRect(row).top() >= shown.top();
        if (list->property(towardsTheEnd ? "atYEnd" : "atYBeginning").toBool()) {
            QTest::qWait(20);
            continue;
        }
        const qreal x = list->width() / 2;
        const qreal middle = list->height() / 2;
        // About a row's height: the list flicks on only a little after the release.
        const qreal step = towardsTheEnd ? -48 : 48;
        Drag(list, QPointF(x, middle - step / 2), QPointF(x, middle + step / 2));
    }
    return nullptr;
}

} // namespace TestSupport

using namespace TestSupport;

void SettingsPageFixture::init()
{
    ShellFixture::init();
    shell = nullptr;
    page = nullptr;
}

// Nothing the page queued reaches the next test's file.
void SettingsPageFixture::cleanup()
{
    QVERIFY(WaitForSettingsWrites());
    ShellFixture::cleanup();
}

SettingsWidgetDesktop* SettingsPageFixture::OpenSettings()
{
    shell = StartSignedIn(ServerWithContacts(*service));
    if (!shell)
        return nullptr;
    ClickSideBar(shell, "Настройки");
    page = qobject_cast<SettingsWidgetDesktop*>(PageStack(shell)->currentWidget());
    if (page && !WaitForRendering(page))
        return nullptr;
    return page;
}

void SettingsPageFixture::ShowAgain()
{
    ClickSideBar(shell, "Плеер");
    QVERIFY(!page->isVisible());
    ClickSideBar(shell, "Настройки");
    QVERIFY(page->isVisible());
    QVERIFY(WaitForRendering(page));
}

QQuickItem* SettingsPageFixture::PageItem(const QString& objectName) const
{
    QQuickItem* item = FindItem(page, objectName);
    if (!item)
        QTest::qFail(qPrintable("no item " + objectName), __FILE__, __LINE__);
    return item;
}

QVariant SettingsPageFixture::PageProperty(const QString& objectName, const char* property) const
{
    QQuickItem* item = PageItem(objectName);
    return item ? item->property(property) : QVariant();
}

void SettingsPageFixture::ClickSwitchOf(const QString& row)
{
    const QList<QQuickItem*> switches = FindItemsOfType(PageItem(row), "SwitchView");
    QVERIFY2(switches.size() == 1, qPrintable(row));
    Click(switches.first());
}

void SettingsPageFixture::DragSlider(const QString& row, double value)
{
    QQuickItem* item = PageItem(row);
    const QList<QQuickItem*> sliders = FindItemsOfType(item, "ValueSlider");
    QVERIFY2(sliders.size() == 1 && sliders.first()->isVisible(), qPrintable(row));
    QQuickItem* slider = sliders.first();
    const double from = item->property("sliderFrom").toDouble();
    const double to = item->property("sliderTo").toDouble();
    const auto at = [&](double position) {
        return QPointF(slider->width() * (position - from) / (to - from), slider->height() / 2);
    };
    Drag(slider, at(slider->property("value").toDouble()), at(value));
}

QQuickItem* SettingsPageFixture::OpenEqualizer()
{
    if (!PageProperty("equalizerSwitch", "isSelected").toBool())
        ClickSwitchOf("equalizerSwitch");
    Click(PageItem("equalizerIcon"));
    // The stored values show once the switch's write has been made.
    if (!WaitForSettingsWrites())
        return nullptr;
    QQuickItem* equalizer = PageItem("equalizer");
    return equalizer && equalizer->isVisible() ? equalizer : nullptr;
}

QList<QQuickItem*> SettingsPageFixture::EqualizerSliders() const
{
    return FindItemsOfType(PageItem("equalizer"), "EqualizerItem");
}
