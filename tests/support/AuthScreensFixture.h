#pragma once

#include "support/AccountsFixture.h"
#include "support/LoopbackCertificate.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtTest>

#include <memory>

class QQuickItem;
class QStackedWidget;

namespace UI::Desktop {
class SignInWidgetDesktop;
} // namespace UI::Desktop

// AccountsFixture with the program's main window for the screens of signing in: the stand-in
// also serves over TLS with its certificate trusted, and its TLS port is the host of the server
// list. Every QML warning fails the test. Each test function starts in the dark theme and ends
// with the window as start-up leaves it, its one sign-in screen loaded.
class AuthScreensFixture : public AccountsFixture {
    Q_OBJECT

protected:
    // AccountsState() with the server list ServiceServers().
    QJsonObject ServiceState() const override;
    // Two servers of the list on the stand-in's TLS port: "Россия" with a support number and
    // "Казахстан" marked primary without one.
    QJsonArray ServiceServers() const;
    // A server record of the list that talks to the stand-in over TLS.
    QJsonObject TlsServerJson(int id, const QString& name, const QString& phone = QString(),
                              bool primary = false) const;

    // A new main window in place of the one there was, shown and active, as at a start of the
    // program.
    void MakeWindow();
    QStackedWidget* Stack() const;
    QWidget* Top() const;
    // Pops every screen, then waits until the new sign-in screen has loaded its servers and
    // checked the chosen one.
    UI::Desktop::SignInWidgetDesktop* ShowNewSignInScreen();
    // Lets the screens that the stack released go.
    static void ReleasePoppedScreens();

    // The item of the top screen with that objectName; fails the test when there is none.
    QQuickItem* Item(const QString& objectName) const;
    QString TextOf(const QString& objectName) const;
    bool IsShown(const QString& objectName) const;
    // Waits until the top screen's preloader has gone.
    bool WaitForPreloader() const;
    // The text field inside an input control of the top screen, where a user clicks to type.
    QQuickItem* Field(const QString& objectName) const;
    void TypeInto(const QString& objectName, const QString& text) const;
    // The main window at this size, its top screen laid out and rendered anew; false after a
    // time-out.
    bool ResizeWindow(const QSize& size) const;
    // Saves the window in both themes ("<name>-dark.png", "<name>-light.png"); empty when each
    // shows a screen of its theme, else what is wrong. Ends in the dark theme.
    QString ScreenshotsOfBothThemes(const QString& name) const;
    // The message of Qt's JSON reader for a body that cannot be read.
    static QString ReadingError(const QString& body);

    std::unique_ptr<UI::Desktop::MainWindowDesktop> window;
    TestSupport::LoopbackCertificate certificate;

protected slots:
    void initTestCase();
    void init();
    void cleanup();
};

// The main function of a test of these screens, with the program's font resolution (so that texts
// take the room they take for the user) and its version.
template <typename Test>
int RunAuthScreensTest(int argc, char** argv)
{
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion("3.13");
    UI::UiKit::GetInstance();
    Test test;
    return QTest::qExec(&test, argc, argv);
}
