/*
 * Hosts a QML document inside a widget and gives screens access to its objects by name, for
 * properties, function calls and connections. SetSource has to come first, since without a root
 * object these helpers do nothing. The rest follows whether the screen can be seen: show events,
 * exposures of the window and changes of its state update a few flags and end in MaybeSeenAgain,
 * which is empty here, while Seen computes the answer from them.
 */
#include "ui/desktop/BaseWidgetDesktop.h"

#include "ui/ui_kit/UiKit.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace UI::Desktop {

BaseWidgetDesktop::BaseWidgetDesktop(QWidget* parent)
    : QWidget(parent),
      layout(new QVBoxLayout(this)),
      quickWidget(new QQuickWidget(this)),
      theme(UI::UiKit::GetInstance())
{
    quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    quickWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(quickWidget);
    // The quick widget draws in its own show event, before the screen's show event comes.
    quickWidget->installEventFilter(this);
}

void BaseWidgetDesktop::SetSource(const QUrl& source)
{
    // Done before loading, because setSource creates the document's objects and evaluates their
    // bindings.
    theme->ServeTo(quickWidget->engine());
    quickWidget->setSource(source);
}

QObject* BaseWidgetDesktop::Root() const
{
    return quickWidget->rootObject();
}

QObject* BaseWidgetDesktop::FindQmlChild(const QString& name)
{
    QObject* root = Root();
    // findChild searches the descendants only, so the root's own name is not found;
    // SetPropertyOfRoot and ConnectQmlRoot serve the root.
    QObject* child = root ? root->findChild<QObject*>(name) : nullptr;
    if (!child)
        qWarning("BaseWidgetDesktop: no QML object named \"%s\"", qPrintable(name));
    return child;
}

void BaseWidgetDesktop::SetPropertyOfChild(const QString& name, const QString& property, const QVariant& value)
{
    // A property the QML object does not declare is added to it as a dynamic one, so a misspelt
    // property name gives no warning, unlike a misspelt object name.
    if (QObject* child = FindQmlChild(name))
        child->setProperty(property.toUtf8().constData(), value);
}

void BaseWidgetDesktop::SetPropertyOfRoot(const QString& property, const QVariant& value)
{
    if (QObject* root = Root())
        root->setProperty(property.toUtf8().constData(), value);
}

QVariant BaseWidgetDesktop::GetPropertyOfChild(const QString& name, const QString& property)
{
    QObject* child = FindQmlChild(name);
    // A missing object yields an invalid QVariant, which converts to false, 0 or an empty string.
    return child ? child->property(property.toUtf8().constData()) : QVariant();
}

void BaseWidgetDesktop::CallQmlFunction(const QString& name)
{
    if (QObject* root = Root())
        QMetaObject::invokeMethod(root, name.toUtf8().constData(), Qt::AutoConnection);
}

void BaseWidgetDesktop::CallQmlFunction(const QString& name, QGenericArgument argument)
{
    if (QObject* root = Root())
        QMetaObject::invokeMethod(root, name.toUtf8().constData(), Qt::AutoConnection, argument);
}

void BaseWidgetDesktop::CallQmlFunction(const QString& name, QGenericArgument first, QGenericArgument second)
{
    if (QObject* root = Root())
        QMetaObject::invokeMethod(root, name.toUtf8().constData(), Qt::AutoConnection, first, second);
}

void BaseWidgetDesktop::ConnectQmlRoot(const char* signal, QObject* receiver, const char* slot)
{
    if (QObject* root = Root())
        QObject::connect(root, signal, receiver, slot, Qt::AutoConnection);
}

void BaseWidgetDesktop::ConnectQmlChild(const QString& name, const char* signal, QObject* receiver,
                                        const char* slot, Qt::ConnectionType type)
{
    if (QObject* child = FindQmlChild(name))
        QObject::connect(child, signal, receiver, slot, type);
}

void BaseWidgetDesktop::SetBlackoutHandler(std::function<void(bool)> handler)
{
    blackoutHandler = std::move(handler);
}

void BaseWidgetDesktop::HideFullScreenPopup()
{
}

void BaseWidgetDesktop::SetBlackout(bool on)
{
    // Remembered even while the screen is hidden; showEvent then passes it to the handler.
    blackout = on;
    if (blackoutHandler && isVisible())
        blackoutHandler(on);
}

void BaseWidgetDesktop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (blackout && blackoutHandler)
        blackoutHandler(true);
    ShownOrExposed();
}

void BaseWidgetDesktop::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The handler is told false but the flag stays, so a blackout set before hiding comes back at
    // the next show.
    if (blackout && blackoutHandler)
        blackoutHandler(false);
}

bool BaseWidgetDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == quickWidget && event->type() == QEvent::Show) {
        ShownOrExposed();
    } else if (watched == watchedWindow && event->type() == QEvent::Expose) {
        // Taken off the screen and put back: a window manager has restored it. A window that
        // stays on the screen is exposed at every damage to it, which restores nothing.
        const bool exposed = watchedWindow->isExposed();
        // Exposure going from true to false marks the window as unmapped, and the next true clears
        // that mark together with windowMinimized. A repeated true finds no mark and leaves
        // windowMinimized alone.
        if (!exposed && windowExposed)
            windowUnmapped = true;
        if (exposed && windowUnmapped)
            windowUnmapped = windowMinimized = false;
        windowExposed = exposed;
        ShownOrExposed();
    }
    // The event is only observed here and still reaches its object.
    return QWidget::eventFilter(watched, event);
}

// A window mapped again, without the screen being shown again, is exposed; one restored may say
// so only in its state, after its exposure and the screen's show.
void BaseWidgetDesktop::ShownOrExposed()
{
    // The handle is null until the native window exists, and it differs once the screen has moved
    // to another top-level window; the watch is then moved along.
    QWindow* handle = window()->windowHandle();
    if (handle && handle != watchedWindow) {
        if (watchedWindow) {
            watchedWindow->removeEventFilter(this);
            disconnect(watchedWindow, nullptr, this, nullptr);
        }
        watchedWindow = handle;
        // The flags start from the new window's present state, since its earlier events were not
        // observed.
        windowMinimized = window()->isMinimized();
        windowExposed = handle->isExposed();
        windowUnmapped = false;
        handle->installEventFilter(this);
        connect(handle, &QWindow::windowStateChanged, this, &BaseWidgetDesktop::WindowStateChanged);
    }
    MaybeSeenAgain();
}

void BaseWidgetDesktop::WindowStateChanged(Qt::WindowState state)
{
    windowMinimized = state == Qt::WindowMinimized;
    MaybeSeenAgain();
}

bool BaseWidgetDesktop::Seen() const
{
    const QWindow* handle = window()->windowHandle();
    // The flags describe watchedWindow, so a screen whose window is not watched yet counts as not
    // seen.
    return isVisible() && handle && handle == watchedWindow && handle->isExposed() && !windowMinimized;
}

void BaseWidgetDesktop::MaybeSeenAgain()
{
}

} // namespace UI::Desktop
