#pragma once

#include <QGenericArgument>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class QQuickWidget;
class QVBoxLayout;
class QWindow;

namespace UI {
class UiKit;
}

namespace UI::Desktop {

// The base of every screen that shows a QML document. The screen reaches its document only
// through this API, by the objectName of the QML objects; the document reaches the screen only
// through the signals the screen connects. Nothing here reports a failure to the caller: a
// missing document or object makes an operation do nothing.
class BaseWidgetDesktop : public QWidget {
    Q_OBJECT

public:
    explicit BaseWidgetDesktop(QWidget* parent = nullptr);

    // Loads the document, with the theme object as its context property "UiKit".
    void SetSource(const QUrl& source);

    // The first object below the root with this name (direct children before deeper ones).
    // A name that no object has gives a Qt warning, so that a misspelled name shows up.
    QObject* FindQmlChild(const QString& name);
    void SetPropertyOfChild(const QString& name, const QString& property, const QVariant& value);
    void SetPropertyOfRoot(const QString& property, const QVariant& value);
    QVariant GetPropertyOfChild(const QString& name, const QString& property);

    // Calls a function of the root object; a value it returns is dropped.
    void CallQmlFunction(const QString& name);
    void CallQmlFunction(const QString& name, QGenericArgument argument);
    void CallQmlFunction(const QString& name, QGenericArgument first, QGenericArgument second);

    // Signal and slot in the form of SIGNAL() and SLOT().
    void ConnectQmlRoot(const char* signal, QObject* receiver, const char* slot);
    void ConnectQmlChild(const QString& name, const char* signal, QObject* receiver, const char* slot,
                         Qt::ConnectionType type = Qt::AutoConnection);

    // The handler dims what lies beside the screen while a popup of the screen shows.
    void SetBlackoutHandler(std::function<void(bool)> handler);
    virtual void HideFullScreenPopup();

protected:
    // For a popup of this screen. The dimming shows only while the screen does: a popup of a
    // hidden screen waits unseen, and its dimming comes with it when the screen shows again.
    void SetBlackout(bool on);
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether the screen can be seen: shown, in a window that is neither minimized nor unmapped,
    // as the window system said last.
    bool Seen() const;
    // The screen may just have become seen: shown, or its window restored or mapped again. Called
    // before the document draws its first frame since, so that it draws what is current.
    virtual void MaybeSeenAgain();

private:
    QObject* Root() const;
    void ShownOrExposed();
    void WindowStateChanged(Qt::WindowState state);

    std::function<void(bool)> blackoutHandler;
    bool blackout = false;
    // The screen's window, watched for its exposure and its state.
    QPointer<QWindow> watchedWindow;
    // Whether the last word on that window was that it is minimized. A window manager restoring
    // it may put it back on the screen before it says it is no longer minimized, or, for a window
    // the program minimized itself, never say so to Qt at all: put back, it is restored too.
    bool windowMinimized = false;
    // Whether it was exposed at the last word on that, and whether it has been taken off the
    // screen since it was.
    bool windowExposed = false;
    bool windowUnmapped = false;

    QVBoxLayout* layout;
    QQuickWidget* quickWidget;
    UI::UiKit* theme;
};

} // namespace UI::Desktop
