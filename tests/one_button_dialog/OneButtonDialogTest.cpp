/*
 * Puts a one-button dialog into a real main window and checks it the way a user meets it: by
 * clicking, by reading the shown texts and by measuring the rendered items. One window serves all
 * the tests, so cleanup pops every widget and brings the dark theme back before the next test.
 * Show builds a dialog, pushes it and waits for it to render, since clicks and geometry need a
 * laid-out scene.
 */
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QQuickItem>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NonskippableDialogWidgetDesktop;
using namespace TestSupport;

class OneButtonDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FailOnQmlWarnings();
        window = std::make_unique<MainWindowDesktop>();
        window->setMinimumSize(1024, 708);
        window->show();
        // A failure here makes Qt Test skip all the test functions, so none of them has to check
        // the window again.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        // Runs after failed tests too. Some tests end in the light theme, and the next one must
        // not inherit it.
        UseTheme(true);
        MainWindowDesktop::PopAllWidgetsAndShowIntro();
        // No event loop runs between tests, so widgets released with deleteLater would otherwise
        // live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void okWithoutHandlerChangesNothing()
    {
        auto* dialog = Show("Ошибка", "Нет связи с сервером");
        Click(FindItem(dialog, "okButton"));
        QVERIFY(WaitForRendering(dialog));
        // Two widgets are the intro and the dialog; one would mean that the click had popped the
        // dialog.
        QCOMPARE(Stack()->count(), 2);
        QCOMPARE(Stack()->currentWidget(), dialog);
        QVERIFY(dialog->isVisible());
    }

    void handlerSetAfterShowingIsTheOneThatRuns()
    {
        // The handlers capture this list by reference while the dialog lives until cleanup, so
        // nothing may click the button after this function returns.
        QStringList calls;
        auto* dialog = new NonskippableDialogWidgetDesktop("Готово", "Плейлист активирован");
        dialog->SetOkButtonHandler([&] { calls << "first"; });
        MainWindowDesktop::PushWidget(dialog);
        QVERIFY(WaitForRendering(dialog));
        dialog->SetOkButtonHandler([&] { calls << "second"; });
        Click(FindItem(dialog, "okButton"));
        QCOMPARE(calls, QStringList{"second"});
        // The dialog never pops itself.
        QCOMPARE(Stack()->currentWidget(), dialog);
        // A handler that replaces itself runs to its end.
        dialog->SetOkButtonHandler([&] {
            // This assignment replaces the handler that is running, and the next line still uses
            // its captures. The dialog must therefore keep the running handler alive until it
            // returns.
            dialog->SetOkButtonHandler([&] { calls << "replacement"; });
            calls << "replaced";
        });
        // The first click runs the outer handler and adds "replaced"; the second runs the one it
        // installed and adds "replacement".
        Click(FindItem(dialog, "okButton"));
        Click(FindItem(dialog, "okButton"));
        QCOMPARE(calls, (QStringList{"second", "replaced", "replacement"}));
    }

    void textsAreFixedAtConstruction()
    {
        QString header = "Ошибка";
        QString subtitle = "Нет связи с сервером";
        auto* dialog = Show(header, subtitle);
        // Both strings change before the theme does, so a dialog that read them again while
        // restyling would show the new texts.
        header.append(" изменена");
        subtitle.fill('x');
        UseTheme(false);
        QVERIFY(WaitForRendering(dialog));
        QCOMPARE(dialog->GetPropertyOfChild("headerText", "text").toString(), QString("Ошибка"));
        QCOMPARE(dialog->GetPropertyOfChild("subtitleText", "text").toString(), QString("Нет связи с сервером"));
        QCOMPARE(dialog->GetPropertyOfChild("okButton", "text").toString(), QString("OK"));
    }

    // A column in the middle third of the width, centred from top to bottom.
    void look_data()
    {
        AddThemeRows();
    }

    void look()
    {
        QFETCH(bool, dark);
        UseTheme(dark);
        auto* dialog = Show("Объект экспортирован", "Треки объекта экспортированы в другой плеер. Войдите снова.");
        const QImage image = SaveScreenshot(window.get(), "one_button_dialog");
        const QString problem = ScreenshotProblem(image);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        const QRectF header = SceneRect(FindItem(dialog, "headerText"));
        const QRectF subtitle = SceneRect(FindItem(dialog, "subtitleText"));
        const QRectF button = SceneRect(FindItem(dialog, "okButton"));
        const qreal third = dialog->width() / 3.0;
        for (const QRectF& part : {header, subtitle, button}) {
            QCOMPARE(part.left(), third);
            QCOMPARE(part.width(), third);
        }
        QCOMPARE(button.height(), 56.0);
        // The gaps scale with the height, from 16 and 48 at 800: a dialog 708 high has 14.16 and
        // 42.48. The button stays 56 high.
        QCOMPARE(subtitle.top() - header.bottom(), dialog->height() * 16 / 800.0);
        QCOMPARE(button.top() - subtitle.bottom(), dialog->height() * 48 / 800.0);
        QVERIFY(qAbs(header.top() - (dialog->height() - button.bottom())) <= 1);
    }

private:
    QStackedWidget* Stack() const
    {
        return qobject_cast<QStackedWidget*>(window->centralWidget());
    }

    NonskippableDialogWidgetDesktop* Show(const QString& header, const QString& subtitle)
    {
        auto* dialog = new NonskippableDialogWidgetDesktop(header, subtitle);
        MainWindowDesktop::PushWidget(dialog);
        // QVERIFY returns without a value and cannot stand in a function that returns a pointer,
        // so a failure is logged and left to the caller's checks.
        if (!WaitForRendering(dialog))
            qWarning("the dialog did not render");
        return dialog;
    }

    std::unique_ptr<MainWindowDesktop> window;
};

// Written out instead of QTEST_MAIN so that the UiKit instance is requested after QApplication
// exists and before any test runs.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    OneButtonDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OneButtonDialogTest.moc"
