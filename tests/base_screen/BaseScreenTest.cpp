/*
 * Tests the base class of the QML screens: finding objects by name, reading and writing their
 * properties, calling functions, connecting signals, filling the window, and the rules for
 * blackout and for being seen again. The small screens declared here open up what the base class
 * keeps for derived classes. A QML warning fails a test unless an ExpectedQmlWarning is alive for
 * it. That rule is itself tested by running this program again as a probe, one method of
 * WarningProbes at a time, and looking at how it ended.
 */
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "support/WindowManager.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

#include <memory>

using UI::Desktop::BaseWidgetDesktop;
using namespace TestSupport;

namespace {

const QUrl kDocument("qrc:/base_screen/document.qml");

// A screen as the derived screens are: it calls the blackout handler when it has one.
class Screen : public BaseWidgetDesktop {
public:
    explicit Screen(const QUrl& source = kDocument)
    {
        // An empty URL leaves the screen without any document, which
        // withoutDocumentEverythingDoesNothing() relies on.
        if (!source.isEmpty())
            SetSource(source);
        resize(1024, 708);
    }

    void Blackout(bool on)
    {
        SetBlackout(on);
    }
};

// A screen that shows what changed while nobody could see it as soon as it is seen again, as the
// now-playing page and the full-screen window do.
class CatchingUpScreen : public Screen {
public:
    // The text is kept first and shown by the same path as a later return to view: a visible
    // screen takes it at once, a hidden one holds it until MaybeSeenAgain() is called while Seen()
    // is true. A second change before that replaces the first.
    void Change(const QString& text)
    {
        pending = text;
        MaybeSeenAgain();
    }

    bool IsSeen() const
    {
        return Seen();
    }

protected:
    void MaybeSeenAgain() override
    {
        // This can be called when nothing has changed or while the screen is still out of sight,
        // so both are checked here. Clearing the text afterwards keeps a repeated call from
        // writing it again.
        if (pending.isEmpty() || !Seen())
            return;
        SetPropertyOfChild("label", "text", pending);
        pending.clear();
    }

private:
    QString pending;
};

// The screen connects signals through the SIGNAL and SLOT strings, which look methods up by their
// signature at run time. The receiver therefore has to be a QObject with declared slots, and a
// lambda would not do.
class Receiver : public QObject {
    Q_OBJECT

public:
    int clicks = 0;
    QStringList texts;

public slots:
    void Clicked()
    {
        ++clicks;
    }

    void Text(const QString& text)
    {
        texts << text;
    }
};

// Each runs as a probe of its own: a QML fault fails it, an expected warning does not.
class WarningProbes : public QObject {
    Q_OBJECT

private slots:
    // A probe is a process of its own, so the rule has to be switched on here as well as in
    // BaseScreenTest.
    void initTestCase()
    {
        FailOnQmlWarnings();
    }

    void clean()
    {
        Show(kDocument);
    }

    void unknownProperty()
    {
        Show(QUrl("qrc:/base_screen/unknown_property.qml"));
    }

    void bindingLoop()
    {
        Show(QUrl("qrc:/base_screen/binding_loop.qml"));
    }

    void missingImage()
    {
        Show(QUrl("qrc:/base_screen/missing_image.qml"));
    }

    void typeError()
    {
        Show(QUrl("qrc:/base_screen/type_error.qml"));
    }

    void missingDocument()
    {
        Show(QUrl("qrc:/base_screen/no_such_document.qml"));
    }

    // The name is misspelt on purpose: the document has a "button" but no "buton".
    void unfoundObjectName()
    {
        Screen screen;
        screen.SetPropertyOfChild("buton", "visible", false);
    }

    void expectedWarning()
    {
        ExpectedQmlWarning expected("no QML object named \"buton\"");
        Screen screen;
        screen.SetPropertyOfChild("buton", "visible", false);
    }

    // The object exists this time, so the warning waited for never comes. The probe has to fail
    // for that alone, or an expectation could outlive the fault it was written for.
    void absentExpectedWarning()
    {
        ExpectedQmlWarning expected("no QML object named \"buton\"");
        Screen screen;
        screen.SetPropertyOfChild("button", "visible", false);
    }

private:
    // The screen lives only as long as this call, so a warning must come while it loads or by the
    // end of its first rendering to belong to it.
    void Show(const QUrl& source)
    {
        Screen screen(source);
        QVERIFY(WaitForRendering(&screen));
    }
};

} // namespace

class BaseScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FailOnQmlWarnings();
    }

    void qmlFaultsFailTheTest_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<bool>("fails");
        QTest::newRow("clean document") << "clean" << false;
        QTest::newRow("unknown property") << "unknownProperty" << true;
        QTest::newRow("binding loop") << "bindingLoop" << true;
        QTest::newRow("missing image") << "missingImage" << true;
        QTest::newRow("TypeError") << "typeError" << true;
        QTest::newRow("missing document") << "missingDocument" << true;
        QTest::newRow("unfound objectName") << "unfoundObjectName" << true;
        QTest::newRow("expected warning") << "expectedWarning" << false;
        QTest::newRow("expected warning that never came") << "absentExpectedWarning" << true;
    }

    void qmlFaultsFailTheTest()
    {
        QFETCH(QString, probe);
        QFETCH(bool, fails);
        const ProbeRun run = RunProbe(probe);
        // The exit code and the "FAIL!" line must agree. A probe that ended badly without
        // reporting a failed test, for example because it did not start, is thus not taken for a
        // fault found.
        QVERIFY2((run.exitCode != 0) == fails, run.output + run.errors);
        QCOMPARE(run.output.contains("FAIL!"), fails);
    }

    // Nothing fails for a name that no object has; each miss is one warning.
    void missingObjectsChangeNothing()
    {
        Screen screen;
        Receiver receiver;
        // The pattern is anchored at both ends, so the whole message is checked. The four calls
        // below, a find, a write, a read and a connect, must each add one warning, which makes the
        // count 4.
        ExpectedQmlWarning expected("^BaseWidgetDesktop: no QML object named \"nobody\"$");
        QVERIFY(!screen.FindQmlChild("nobody"));
        screen.SetPropertyOfChild("nobody", "depth", 5);
        QVERIFY(!screen.GetPropertyOfChild("nobody", "depth").isValid());
        screen.ConnectQmlChild("nobody", SIGNAL(clicked()), &receiver, SLOT(Clicked()));
        QCOMPARE(expected.Count(), 4);
        // A property the object does not have reads as nothing, without a warning.
        QVERIFY(!screen.GetPropertyOfChild("twin", "noSuchProperty").isValid());
        QCOMPARE(expected.Count(), 4);
    }

    void withoutDocumentEverythingDoesNothing()
    {
        Screen screen{QUrl()};
        Receiver receiver;
        // The pattern covers the calls that name an object. The calls on the root and the function
        // calls have no warning expected of them.
        ExpectedQmlWarning expected("no QML object named \"button\"");
        QVERIFY(!screen.FindQmlChild("button"));
        QVERIFY(!screen.GetPropertyOfChild("button", "width").isValid());
        screen.SetPropertyOfChild("button", "width", 10);
        screen.SetPropertyOfRoot("calls", "x");
        screen.CallQmlFunction("recordNone");
        screen.CallQmlFunction("recordOne", Q_ARG(QVariant, "a"));
        screen.ConnectQmlRoot(SIGNAL(rootSignal(QString)), &receiver, SLOT(Text(QString)));
        screen.ConnectQmlChild("button", SIGNAL(clicked()), &receiver, SLOT(Clicked()));
        QVERIFY(!QuickWidgetOf(&screen)->rootObject());
    }

    void sharedNameFindsTheShallowerObject()
    {
        Screen screen;
        // Reading a property and finding the object must settle on the same twin, the one whose
        // depth is 1.
        QCOMPARE(screen.GetPropertyOfChild("twin", "depth").toInt(), 1);
        QCOMPARE(screen.FindQmlChild("twin")->property("depth").toInt(), 1);
    }

    void propertiesAreWrittenAndRead()
    {
        Screen screen;
        screen.SetPropertyOfChild("label", "text", "Другой текст");
        QCOMPARE(screen.GetPropertyOfChild("label", "text").toString(), QString("Другой текст"));
        screen.SetPropertyOfRoot("calls", "set;");
        QCOMPARE(QuickWidgetOf(&screen)->rootObject()->property("calls").toString(), QString("set;"));
    }

    void functionsGetTheirArgumentsInOrder()
    {
        Screen screen;
        screen.CallQmlFunction("recordNone");
        screen.CallQmlFunction("recordOne", Q_ARG(QVariant, "a"));
        screen.CallQmlFunction("record", Q_ARG(QVariant, "first"), Q_ARG(QVariant, 2));
        // Each function adds its arguments and a semicolon to one string, which shows both the
        // order of the calls and the order of arguments within a call: "first" and 2 become
        // "first,2;".
        QCOMPARE(QuickWidgetOf(&screen)->rootObject()->property("calls").toString(), QString("none;a;first,2;"));
    }

    void signalsReachTheScreen()
    {
        Screen screen;
        Receiver receiver;
        screen.ConnectQmlChild("button", SIGNAL(clicked()), &receiver, SLOT(Clicked()));
        screen.ConnectQmlRoot(SIGNAL(rootSignal(QString)), &receiver, SLOT(Text(QString)));
        // The click goes to a place on the button, so the document has to be laid out and on
        // screen first.
        QVERIFY(WaitForRendering(&screen));
        Click(FindItem(&screen, "button"));
        QCOMPARE(receiver.clicks, 1);
        // Outside the button nothing is clicked.
        ClickAt(FindItem(&screen, "button"), QPointF(-10, -10));
        QCOMPARE(receiver.clicks, 1);
        // Invoking a signal by its name emits it, so no QML code is needed to set it off.
        QVERIFY(QMetaObject::invokeMethod(QuickWidgetOf(&screen)->rootObject(), "rootSignal",
                                          Q_ARG(QString, "из QML")));
        QCOMPARE(receiver.texts, QStringList{"из QML"});
    }

    void documentFillsTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum window") << QSize(1024, 708);
        QTest::newRow("larger") << QSize(1280, 1000);
        QTest::newRow("narrow") << QSize(400, 900);
    }

    void documentFillsTheScreen()
    {
        QFETCH(QSize, size);
        Screen screen;
        QVERIFY(WaitForRendering(&screen));
        // The size changes after the first rendering, so the document must follow a resize and not
        // merely start at the right size.
        screen.resize(size);
        QVERIFY(WaitForRendering(&screen));
        QQuickWidget* view = QuickWidgetOf(&screen);
        QCOMPARE(view->geometry(), QRect(QPoint(0, 0), size));
        QQuickItem* root = view->rootObject();
        QCOMPARE(QSizeF(root->width(), root->height()), QSizeF(size));
        QCOMPARE(root->position(), QPointF(0, 0));
        // The button stays in the middle.
        QQuickItem* button = FindItem(&screen, "button");
        // Both sides are in scene coordinates: for 1024 x 708 the middle is (512, 354). The
        // integer division on the other side loses nothing because the sizes in the table are
        // even.
        QCOMPARE(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)),
                 QPointF(size.width() / 2, size.height() / 2));
    }

    void hideFullScreenPopupDoesNothing()
    {
        Screen screen;
        QVERIFY(WaitForRendering(&screen));
        // The picture shows that nothing visible changed, and the empty "calls" below that none of
        // the document's recording functions ran.
        const QImage before = screen.grab().toImage();
        screen.HideFullScreenPopup();
        QVERIFY(WaitForRendering(&screen));
        QCOMPARE(screen.grab().toImage(), before);
        QCOMPARE(QuickWidgetOf(&screen)->rootObject()->property("calls").toString(), QString());
    }

    void blackoutHandlerIsReplaced()
    {
        Screen screen;
        QVERIFY(WaitForRendering(&screen));
        // With no handler set, a blackout has to pass without a call. The first handler then hears
        // one "on", and after the exchange only the second hears the "off".
        screen.Blackout(true);
        QStringList calls;
        screen.SetBlackoutHandler([&](bool on) { calls << QString("first %1").arg(on); });
        screen.Blackout(true);
        screen.SetBlackoutHandler([&](bool on) { calls << QString("second %1").arg(on); });
        screen.Blackout(false);
        QCOMPARE(calls, (QStringList{"first 1", "second 0"}));
    }

    // A hidden screen's popup dims nothing until the screen shows; hidden again, it lightens.
    void blackoutFollowsTheScreen()
    {
        Screen screen;
        QStringList calls;
        screen.SetBlackoutHandler([&](bool on) { calls << QString::number(on); });
        screen.Blackout(true);
        QCOMPARE(calls, QStringList());
        // Rendering the screen also shows it, which passes on the blackout asked for while it was
        // hidden.
        QVERIFY(WaitForRendering(&screen));
        QCOMPARE(calls, QStringList{"1"});
        screen.hide();
        QCOMPARE(calls, (QStringList{"1", "0"}));
        // The request is withdrawn while the screen is hidden, so showing it adds no "1". The last
        // two entries come from the two calls after show().
        screen.Blackout(false);
        screen.show();
        screen.Blackout(true);
        screen.Blackout(false);
        QCOMPARE(calls, (QStringList{"1", "0", "1", "0"}));
    }

    void restoredThroughTheWindowManagerCatchesUp_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<QString>("minimize");
        QTest::addColumn<QString>("restore");
        // Three ways to minimize and two to restore give six rows for each window manager.
        for (const QString& manager : WindowManager::Names()) {
            for (const QString& minimize : {"xdotool", "showMinimized()", "minimized start"}) {
                for (const QString& restore : {"wmctrl", "xdotool"})
                    QTest::addRow("%s, %s, restored by %s", qPrintable(manager), qPrintable(minimize),
                                  qPrintable(restore))
                        << manager << minimize << restore;
            }
        }
    }

    // However the window manager orders the exposure, the show and the state change of a restore,
    // the screen catches up once it is seen.
    void restoredThroughTheWindowManagerCatchesUp()
    {
        QFETCH(QString, manager);
        QFETCH(QString, minimize);
        QFETCH(QString, restore);
        WindowManager windowManager(manager);
        QVERIFY(windowManager.IsRunning());
        CatchingUpScreen screen;
        // A screen started minimized has never been seen, so there is nothing to wait for first.
        // The other ways begin with a screen that is seen, so that the wait for !IsSeen() below
        // proves a real change.
        if (minimize == "minimized start") {
            screen.showMinimized();
        } else {
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QTRY_VERIFY(screen.IsSeen());
            if (minimize == "xdotool")
                QVERIFY(WindowManager::Minimize(screen.winId()));
            else
                screen.showMinimized();
        }
        // The window manager works in another process and at its own pace, so its state and the
        // screen's view of it are each waited for. Changing the text earlier could reach a screen
        // that still counts as seen, which would show it at once.
        QTRY_COMPARE(WindowManager::State(screen.winId()), QString("Iconic"));
        QTRY_VERIFY(!screen.IsSeen());
        screen.Change("changed while minimized");
        // The document's own text must still be there, which proves that the change was held back.
        QCOMPARE(screen.GetPropertyOfChild("label", "text").toString(), QString("Кнопка"));

        QVERIFY(WindowManager::Restore(screen.winId(), restore));
        QTRY_COMPARE(WindowManager::State(screen.winId()), QString("Normal"));
        QTRY_VERIFY(screen.IsSeen());
        QTRY_COMPARE(screen.GetPropertyOfChild("label", "text").toString(), QString("changed while minimized"));
    }

    void screenshots_data()
    {
        AddThemeRows();
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        UseTheme(dark);
        Screen screen;
        const QImage image = SaveScreenshot(&screen, "base_screen");
        const QString problem = ScreenshotProblem(image);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(image.size(), QSize(1024, 708));
        // UseTheme() is not tied to this screen, so the dark theme is set again for whatever runs
        // next.
        UseTheme(true);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    // With a probe name set, the program runs WarningProbes in place of the tests. Methods that
    // are meant to fail thus stay out of an ordinary run.
    if (!ProbeName().isEmpty()) {
        WarningProbes probes;
        return ExecProbeTest(&probes);
    }
    BaseScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BaseScreenTest.moc"
