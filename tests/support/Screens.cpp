/*
 * Finds, reads, operates and pictures the QML items inside widget screens. Look-ups walk down the
 * item tree; input goes the other way, from an item to the quick widget that shows it, with the
 * item's coordinates turned into scene points. Rendering is awaited before a screen is grabbed,
 * and the picture is then judged by its colours alone. The theme comes from one shared UiKit
 * instance, so it has to be set before the colours are compared.
 */
#include "support/Screens.h"

#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <map>
#include <utility>

namespace TestSupport {

namespace {

// Takes hidden items too, unlike the walks for texts. A parent comes before its children, which
// decides what FindItem gives when a name occurs twice.
void CollectItems(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found)
{
    if (item->objectName() == objectName)
        found << item;
    for (QQuickItem* child : item->childItems())
        CollectItems(child, objectName, found);
}

QQuickWidget* ViewOf(QQuickItem* item)
{
    // A QQuickWidget draws through an offscreen window of its own, so the item's window tells
    // which widget shows it. An item in any other window gives null.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QQuickWidget*>(widget);
        if (view && view->quickWindow() == item->window())
            return view;
    }
    return nullptr;
}

QPoint ScenePoint(QQuickItem* item, QPointF offset)
{
    // Scene coordinates are also those of the quick widget, so the point can go straight into its
    // mouse events.
    return item->mapToScene(offset).toPoint();
}

} // namespace

void AddThemeRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

QList<QSize> UsualWindows()
{
    return {QSize(1024, 708), QSize(1280, 800), QSize(1280, 1024)};
}

QString SizeText(const QSize& size)
{
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

void AddWindowAndThemeRows(const QList<QSize>& windows)
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("dark");
    for (const QSize& window : windows) {
        for (const bool dark : {true, false}) {
            // The rows read "1024x708 dark", "1024x708 light" and so on, two for each window.
            QTest::newRow(qPrintable(SizeText(window) + (dark ? " dark" : " light"))) << window << dark;
        }
    }
}

void UseTheme(bool dark)
{
    UI::UiKit::GetInstance()->SetDarkTheme(dark);
}

QQuickWidget* QuickWidgetOf(QWidget* screen)
{
    if (auto* view = qobject_cast<QQuickWidget*>(screen))
        return view;
    // Of several quick widgets below the screen only the first one found is used.
    return screen->findChild<QQuickWidget*>();
}

QList<QQuickItem*> FindItems(QWidget* screen, const QString& objectName)
{
    QList<QQuickItem*> found;
    if (QQuickWidget* view = QuickWidgetOf(screen))
        CollectItems(view->quickWindow()->contentItem(), objectName, found);
    return found;
}

QQuickItem* FindItem(QWidget* screen, const QString& objectName)
{
    const QList<QQuickItem*> found = FindItems(screen, objectName);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem*> FindItemsOfType(QQuickItem* root, const QString& type)
{
    QList<QQuickItem*> found;
    const QString className = root->metaObject()->className();
    // The QML engine adds a number to the name of a type defined in a file: Foo.qml becomes
    // something like Foo_QMLTYPE_12. C++ types have to match by their full class name.
    if (className == type || className.startsWith(type + "_QMLTYPE_"))
        found << root;
    for (QQuickItem* child : root->childItems())
        found << FindItemsOfType(child, type);
    return found;
}

QRectF SceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QStringList VisibleTexts(QQuickItem* root)
{
    QList<QQuickItem*> pending{root};
    QList<std::pair<QPointF, QString>> texts;
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        const QString text = item->property("text").toString();
        if (item->inherits("QQuickText") && !text.isEmpty())
            texts.append({item->mapToScene(QPointF(0, 0)), text});
        pending << item->childItems();
    }
    // The walk goes level by level, so the reading order is made here. Texts at the same point
    // keep the order of the walk.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList result;
    for (const auto& entry : texts)
        result << entry.second;
    return result;
}

// Gives one line for each visible text that is not shown whole, with all its reasons joined; an
// empty list means that none was found.
QStringList TextsNotWhole(QQuickItem* root)
{
    QStringList problems;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        pending << item->childItems();
        const QString text = item->property("text").toString();
        if (!item->inherits("QQuickText") || text.isEmpty())
            continue;
        QStringList wrong;
        // Set when the text was elided or ran into its line limit. Text that merely overflows is
        // caught by its painted size below.
        if (item->property("truncated").toBool())
            wrong << "cut";
        // Half a pixel of rounding is no loss.
        const qreal slack = 0.5;
        if (item->property("paintedWidth").toReal() > item->width() + slack)
            wrong << "wider than its box";
        if (item->property("paintedHeight").toReal() > item->height() + slack)
            wrong << "taller than its box";
        const QRectF box(0, 0, item->width(), item->height());
        // Climbs the ancestors but measures against those alone that limit what can be seen: a
        // clipping item, the content item of a Flickable, and the topmost item. Any other lets its
        // children stick out.
        for (QQuickItem* outer = item->parentItem(); outer; outer = outer->parentItem()) {
            const bool scrolls = outer->parentItem() && outer->parentItem()->inherits("QQuickFlickable");
            if (!scrolls && !outer->clip() && outer->parentItem())
                continue;
            // A Flickable's content item is as large as its content, which starts at its origin.
            const QPointF origin = scrolls ? QPointF(outer->parentItem()->property("originX").toReal(),
                                                     outer->parentItem()->property("originY").toReal())
                                           : QPointF();
            const QRectF room(origin, QSizeF(outer->width(), outer->height()));
            // With the slack, a text that reaches 100.3 in a room 100 wide passes, and one that
            // reaches 100.6 does not.
            const QRectF shown = item->mapRectToItem(outer, box);
            if (!room.adjusted(-slack, -slack, slack, slack).contains(shown))
                wrong << QString("outside %1").arg(outer->objectName().isEmpty() ? outer->metaObject()->className()
                                                                                 : outer->objectName());
            // What lies beyond the viewport can be scrolled to, so the Flickable itself and all
            // around it are no limit.
            if (scrolls)
                break;
        }
        if (!wrong.isEmpty())
            problems << QString("\"%1\": %2").arg(text, wrong.join(", "));
    }
    return problems;
}

void Click(QQuickItem* item, Qt::MouseButton button)
{
    ClickAt(item, QPointF(item->width() / 2, item->height() / 2), button);
}

void ClickAt(QQuickItem* item, QPointF offset, Qt::MouseButton button)
{
    QQuickWidget* view = ViewOf(item);
    // Returns from this helper only: the failure is recorded, but the calling test goes on.
    QVERIFY2(view, "the item is not shown by a quick widget");
    const QPoint point = ScenePoint(item, offset);
    // Puts the pointer over the item first, so that hover is in effect before the press.
    QTest::mouseMove(view, point);
    QTest::mouseClick(view, button, Qt::NoModifier, point);
}

void Drag(QQuickItem* item, QPointF from, QPointF to, int steps)
{
    QQuickWidget* view = ViewOf(item);
    QVERIFY2(view, "the item is not shown by a quick widget");
    const QPoint start = ScenePoint(item, from);
    const QPoint end = ScenePoint(item, to);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= steps; ++step) {
        QTest::qWait(16);
        // Multiplied before it is divided, so the last step lands exactly on the end: from x 100
        // to 200 in 4 steps it passes 125, 150, 175 and 200.
        const QPoint at = start + (end - start) * step / steps;
        // No button causes a move, but the left one must be given as held, or the items would see
        // hovering instead of a drag.
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end);
}

void PressKey(QQuickItem* item, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QQuickWidget* view = ViewOf(item);
    QVERIFY2(view, "the item is not shown by a quick widget");
    // Two kinds of focus are needed: the quick widget's among the widgets, and the item's within
    // its scene.
    view->setFocus(Qt::OtherFocusReason);
    item->forceActiveFocus();
    QTest::keyClick(view, key, modifiers);
}

void TypeText(QQuickItem* item, const QString& text)
{
    QQuickWidget* view = ViewOf(item);
    QVERIFY2(view, "the item is not shown by a quick widget");
    view->setFocus(Qt::OtherFocusReason);
    item->forceActiveFocus();
    // Qt Test maps only ASCII to keys; other letters come as a key with their text, as a
    // keyboard layout sends them.
    for (const QChar character : text) {
        if (character.unicode() < 128)
            QTest::keyClick(view, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

bool Activate(QWidget* window)
{
    if (!window->isVisible())
        window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // A window manager may ignore a request, so it is made up to five times with 3 seconds each,
    // about 15 seconds at worst.
    for (int request = 0; request < 5; ++request) {
        if (window->isActiveWindow())
            return true;
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 3000))
            return true;
    }
    return false;
}

bool WaitForRendering(QWidget* widget)
{
    QWidget* window = widget->window();
    if (!window->isVisible())
        window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QList<QQuickWidget*> views = window->findChildren<QQuickWidget*>();
    // findChildren leaves out the window itself, which may be a quick widget too.
    if (auto* view = qobject_cast<QQuickWidget*>(window))
        views << view;
    for (QQuickWidget* view : views) {
        // A hidden view, or one that has loaded nothing, has no frame worth waiting for.
        if (!view->isVisible() || !view->rootObject())
            continue;
        // The spy is in place before the update is asked for, so the signal cannot be missed.
        QSignalSpy rendered(view->quickWindow(), &QQuickWindow::afterRendering);
        view->quickWindow()->update();
        if (!rendered.wait(5000))
            return false;
    }
    // Lets the widgets handle the repaints that a new frame leaves pending.
    QCoreApplication::processEvents();
    return true;
}

QImage SaveScreenshot(QWidget* widget, const QString& name)
{
    // Only a warning: the grab goes ahead, so there is a picture to look at even then.
    if (!WaitForRendering(widget))
        qWarning("the screen did not render before its screenshot");
    const QImage image = widget->grab().toImage();
    const QString theme = UI::UiKit::GetInstance()->IsDarkTheme() ? "dark" : "light";
    // Lies beside the test program as name-dark.png or name-light.png; a later shot with the same
    // name and theme replaces it.
    image.save(QCoreApplication::applicationDirPath() + "/" + name + "-" + theme + ".png");
    return image;
}

QColor VeiledColor(const QColor& background)
{
    const QColor veil = UI::UiKit::GetInstance()->TransparentBackgroundColor();
    // Rounded twice, as the veil is rounded when it is premultiplied: 101 at an alpha of exactly
    // 0.5 over 101 gives 51 + 50.5, so 102, where rounding once would give 101.
    const double alpha = veil.alphaF();
    // The scene graph blends premultiplied colours.
    auto mix = [alpha](int over, int under) { return qRound(qRound(over * alpha) + under * (1 - alpha)); };
    return QColor(mix(veil.red(), background.red()), mix(veil.green(), background.green()),
                  mix(veil.blue(), background.blue()));
}

QString ScreenshotProblem(const QImage& image)
{
    return ScreenshotProblem(image, UI::UiKit::GetInstance()->ScreenBackgroundColor());
}

// Gives an empty string when the most frequent colour in the area is the expected one and the
// picture holds some other colour too; otherwise it names the problem.
QString ScreenshotProblem(const QImage& image, const QColor& expected, int tolerance, const QRect& area)
{
    if (image.isNull())
        return "no image";
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // A null area stands for the whole picture. One that reaches over the edge is cut down, and
    // one wholly outside leaves nothing to count.
    const QRect counted = area.isNull() ? pixels.rect() : area.intersected(pixels.rect());
    std::map<QRgb, int> counts;
    bool oneColour = true;
    // The top byte of this format carries no colour; setting it makes equal colours equal keys.
    const QRgb first = pixels.pixel(0, 0) | 0xFF000000;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb colour = line[x] | 0xFF000000;
            // Looks at the whole picture even when an area is given: the area may be pure
            // background as long as something is drawn elsewhere.
            oneColour = oneColour && colour == first;
            if (counted.contains(x, y))
                ++counts[colour];
        }
    }
    if (counts.empty())
        return "nothing in the area";
    const QRgb background = expected.rgb();
    auto most = counts.begin();
    for (auto entry = counts.begin(); entry != counts.end(); ++entry) {
        // On a tie the lower colour value stays, as the map is ordered and only a greater count
        // replaces it.
        if (entry->second > most->second)
            most = entry;
    }
    // Each channel is compared by itself: with a tolerance of 2, 30 is near 32 but 29 is not.
    const auto near = [tolerance](int a, int b) { return qAbs(a - b) <= tolerance; };
    if (!near(qRed(most->first), qRed(background)) || !near(qGreen(most->first), qGreen(background))
        || !near(qBlue(most->first), qBlue(background)))
        return QString("most frequent colour %1, not the background %2")
            .arg(QColor(most->first).name(), QColor(background).name());
    // Comes after the background check, so a picture filled with a wrong colour is reported as
    // that.
    if (oneColour)
        return "only the background colour";
    return QString();
}

} // namespace TestSupport
