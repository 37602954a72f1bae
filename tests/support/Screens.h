#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

class QQuickItem;
class QQuickWidget;
class QWidget;

// Driving QML screens as a user would: items found by objectName, clicks and keys at their place
// through the QQuickWidget, and screenshots. Screens render under Xvfb (the test's own display).
namespace TestSupport {

// The live widgets of a screen class, shown or not.
template <typename Screen>
int LiveScreens()
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<Screen*>(widget) != nullptr;
    return count;
}

// Adds the column "dark" (bool) with the rows "dark" and "light" to a _data() table.
void AddThemeRows();
// The window sizes a screen must serve: the smallest the program allows (1024 × 708), a 16:10
// and a 5:4 screen.
QList<QSize> UsualWindows();
// "1024x708", for the names of rows and screenshots.
QString SizeText(const QSize& size);
// Adds the columns "window" (QSize) and "dark" (bool), a row for each window and theme
// ("1024x708 dark").
void AddWindowAndThemeRows(const QList<QSize>& windows = UsualWindows());
// Switches the theme object to the theme of the row.
void UseTheme(bool dark);

// The quick widget of a screen, or the widget itself when it is one.
QQuickWidget* QuickWidgetOf(QWidget* screen);

// The items with this objectName in the scene of the screen, walking the visual tree
// (QQuickItem::childItems) from the window's content item: unlike findChild, this reaches the
// delegates of views and repeaters and the contents of popups.
QList<QQuickItem*> FindItems(QWidget* screen, const QString& objectName);
// The first of them; null when there is none.
QQuickItem* FindItem(QWidget* screen, const QString& objectName);

// The items below `root` (itself included) made from the QML document `type` ("PeriodItem"), or
// of the C++ class `type`, in the order of the visual tree.
QList<QQuickItem*> FindItemsOfType(QQuickItem* root, const QString& type);
// The item's own area in the coordinates of its window.
QRectF SceneRect(const QQuickItem* item);
// The texts of the visible text items below `root`, as a reader meets them: top to bottom,
// then left to right; empty texts left out.
QStringList VisibleTexts(QQuickItem* root);

// The visible texts below `root` that a reader does not see whole, each with what is wrong:
// elided or cut to fewer lines, wider or taller than its box, or reaching past the clipping
// item or window around it (inside a Flickable, past its content, which scrolls into view).
QStringList TextsNotWhole(QQuickItem* root);

// Mouse and keys through the quick widget that shows the item: a click at the item's centre,
// or at `offset` from its top left corner.
void Click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
void ClickAt(QQuickItem* item, QPointF offset, Qt::MouseButton button = Qt::LeftButton);
// A press at `from`, moves in `steps` even steps 16 ms apart and a release at `to` (offsets from
// the item's top left corner), as a hand drags.
void Drag(QQuickItem* item, QPointF from, QPointF to, int steps = 10);
void PressKey(QQuickItem* item, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void TypeText(QQuickItem* item, const QString& text);

// Shows the window of `widget` when hidden and waits until each visible quick widget in it has
// rendered a frame; false after a time-out.
bool WaitForRendering(QWidget* widget);

// Shows `window` when hidden and makes it the active window, which keys reach; false after a
// time-out. A window manager that has only just started, on a busy machine, may pass over a first
// request, so it is asked again.
bool Activate(QWidget* window);

// Renders `widget` and saves it as "<name>-dark.png" or "<name>-light.png", after the current
// theme, in the test's directory, which is kept when the test fails. Returns the image.
QImage SaveScreenshot(QWidget* widget, const QString& name);

// The colour of `background` under the veil of a preloader.
QColor VeiledColor(const QColor& background);

// Empty when the screenshot shows a screen of the current theme: the theme's background colour
// is its most frequent colour and not its only one; else what is wrong with it.
QString ScreenshotProblem(const QImage& image);
// The same with the background as it shows (a page on a colour of its own, or under a veil),
// each channel of the most frequent colour within `tolerance` of it; that colour is counted in
// `area` when one is given (the part of a screen that cards do not cover).
QString ScreenshotProblem(const QImage& image, const QColor& background, int tolerance = 0,
                          const QRect& area = QRect());

} // namespace TestSupport
