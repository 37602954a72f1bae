/*
 * Drives the kit's QML controls with mouse and keys in one gallery document and checks what they
 * show, signal and put on the clipboard. The program runs in two modes: normally main hands a
 * ControlsTest object to Qt Test, and when the probe name is "primaryButton" it prints that
 * button's colours instead. The test primaryButtonLights links the two: it runs the probe as a
 * process with its own renderer setting and compares the printed lines with the kit's colours.
 * Before a test function or data row, init sets the dark theme, empties the clipboard and loads a
 * fresh gallery, so no test depends on what another left behind. Items are found by object name,
 * class name or text, and live only as long as the loaded screen.
 */
#include "support/Browser.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/desktop/QuickRenderer.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

using UI::UiKit;
using UI::Desktop::BaseWidgetDesktop;
using namespace TestSupport;

namespace {

// Also the size the saved gallery image must have, so a change here changes the pictures too.
const QSize kGallerySize(1280, 1000);

// The first item below `item` that matches, walking the visual tree.
QQuickItem* FindBelow(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches)
{
    // Depth first: a child is tested, then its whole subtree, before the next sibling. The
    // starting item itself is not tested, and it must not be null.
    for (QQuickItem* child : item->childItems()) {
        if (matches(child))
            return child;
        if (QQuickItem* found = FindBelow(child, matches))
            return found;
    }
    return nullptr;
}

// Matches derived classes as well, since inherits() follows the base classes. A null item gives
// null, so a failed lookup can be passed straight in and checked once at the end.
QQuickItem* FindClass(QQuickItem* item, const char* className)
{
    return item ? FindBelow(item, [&](QQuickItem* i) { return i->inherits(className); }) : nullptr;
}

// The text must match exactly. An item without a "text" property reads as an empty string, so a
// search for empty text would stop at the first such item.
QQuickItem* FindText(QQuickItem* item, const QString& text)
{
    return FindBelow(item, [&](QQuickItem* i) { return i->property("text").toString() == text; });
}

QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// The probe "primaryButton": the gallery's first primary button in the renderer that the program
// chooses after QT_QUICK_BACKEND and in the theme that the settings file holds, driven by the mouse at its
// place. Prints the graphics API ("api 1"), then a line for each state with the colours half-way
// down its left and right edge ("rest #e35d00 #c23a00"): at rest, hovered, with the mouse gone
// again, and pressed with hovering off, as a touch screen presses it. Saves a screenshot of each.
int PrintPrimaryButtonColours()
{
    BaseWidgetDesktop screen;
    screen.resize(kGallerySize);
    screen.SetSource(QUrl("qrc:/ui_controls/gallery.qml"));
    QQuickWidget* view = QuickWidgetOf(&screen);
    // value(0) gives null for an empty list, so a gallery without the button ends in exit code 1
    // and not in a crash.
    QQuickItem* button = FindItemsOfType(view->rootObject(), "PrimaryButton").value(0);
    if (!button || !WaitForRendering(&screen))
        return 1;
    // The fallback name only labels the screenshots; the "api" line reports the renderer really in
    // use.
    const QString renderer = qEnvironmentVariable("QT_QUICK_BACKEND", "opengl");
    std::printf("api %d\n", int(view->quickWindow()->rendererInterface()->graphicsApi()));
    // The button's place is known in the scene of the inner Quick widget, while the picture shows
    // the whole screen, so the widget's offset is added.
    const QRect area = SceneRect(button).toRect().translated(view->mapTo(&screen, QPoint()));
    // Waits until the button reports the wanted property value before taking the picture. If it
    // never does, nothing is printed for that state and the probe fails.
    const auto print = [&](const char* state, const char* property, bool value) {
        if (!QTest::qWaitFor([&] { return button->property(property).toBool() == value; }))
            return false;
        const QImage image = SaveScreenshot(&screen, QString("primary_button_%1-%2").arg(state, renderer));
        const int y = area.center().y();
        // The samples lie two pixels inside the edges. QRect::right() is the last column within
        // the rectangle, so a button with left 100 and width 200 is read at x 102 and 297.
        std::printf("%s %s %s\n", state, qPrintable(image.pixelColor(area.left() + 2, y).name()),
                    qPrintable(image.pixelColor(area.right() - 2, y).name()));
        return true;
    };
    const QPoint centre = SceneRect(button).center().toPoint();
    // Once a state fails, the && skips the later prints, though the mouse events still go out; the
    // final exit code is then 1.
    bool shown = print("rest", "hovered", false);
    QTest::mouseMove(view, centre);
    shown = shown && print("hovered", "hovered", true);
    QTest::mouseMove(view, QPoint(5, 5));
    shown = shown && print("left", "hovered", false);
    // With hovering off, the pressed colours cannot come from the hovered state, although the
    // pointer is over the button.
    button->setProperty("hoverEnabled", false);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre);
    shown = shown && print("pressed", "pressed", true);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre);
    return shown ? 0 : 1;
}

// Whether each channel of `shown` is within a few steps of `expected`.
bool Near(const QColor& shown, const QColor& expected)
{
    // Six steps of 255 per channel, as the samples are taken slightly inside the gradient and not
    // at its ends. For example #e35d00 and #e06000 differ by 3, 3 and 0 and match, while a
    // difference of 7 in one channel does not.
    return std::abs(shown.red() - expected.red()) <= 6 && std::abs(shown.green() - expected.green()) <= 6
        && std::abs(shown.blue() - expected.blue()) <= 6;
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot ending in _data
// fills the table for its namesake, which then runs once for a row; the plain private methods are
// helpers and are not run by themselves.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gallery_data();
    void gallery();
    void throbberFollowsTheme();
    void primaryButtonLights_data();
    void primaryButtonLights();

    void menuOpensAtMouse();
    void menuEntries_data();
    void menuEntries();
    void copyWithoutSelection();
    void menuKeysOnlyWhileOpen();
    void passwordMenu_data();
    void passwordMenu();
    void passwordEye();

    void typingClearsError_data();
    void typingClearsError();
    void phoneDigits_data();
    void phoneDigits();
    void searchCross();

    void switchView();
    void progressBarRelease();

    void popupReopensWhileClosing_data();
    void popupReopensWhileClosing();
    void serverPopupClicks();
    void fullScreenPopupLink();
    void fullScreenPopupClose();
    void dotAnimation();

private:
    void Load();
    QQuickItem* Item(const QString& name);
    QQuickItem* Field(const QString& control);
    QObject* Menu(QQuickItem* field);
    QList<QQuickItem*> Entries(QObject* menu);
    QStringList EntryTexts(QObject* menu);
    QQuickItem* Entry(QObject* menu, const QString& text);
    void OpenMenu(QQuickItem* field, QPointF at);
    void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Owns the gallery under test. Item pointers from the helpers point into it and dangle once it
    // is reset or replaced.
    std::unique_ptr<BaseWidgetDesktop> screen;
};

// Runs once, before the first init, so the device type is already set when the first gallery
// loads.
void ControlsTest::initTestCase()
{
    FailOnQmlWarnings();
    UiKit::GetInstance()->SetDeviceType(UiKit::Desktop);
}

// The theme is set before loading, so the controls start out dark. The clipboard outlives the
// screen, and without clearing it one test's copy would enable "Вставить" in the next.
void ControlsTest::init()
{
    UseTheme(true);
    QGuiApplication::clipboard()->clear();
    Load();
}

void ControlsTest::cleanup()
{
    screen.reset();
}

// Every control of the kit in one document, hosted as the screens host theirs.
void ControlsTest::Load()
{
    // Replaces any screen already held. The QVERIFYs below return from this function only, not
    // from the test that called it.
    screen = std::make_unique<BaseWidgetDesktop>();
    screen->resize(kGallerySize);
    screen->SetSource(QUrl("qrc:/ui_controls/gallery.qml"));
    QVERIFY(WaitForRendering(screen.get()));
    QVERIFY(Activate(screen.get()));
}

QQuickItem* ControlsTest::Item(const QString& name)
{
    return FindItem(screen.get(), name);
}

// Gives the text field inside the named control. Tests read properties such as isError or
// secureNow from the control itself, but click and type into this inner field.
QQuickItem* ControlsTest::Field(const QString& control)
{
    return FindClass(Item(control), "QQuickTextField");
}

// Searches the QObject children and not the visual tree: a Qt Quick menu is a popup object and no
// item, so FindBelow would not come across it. The field must not be null.
QObject* ControlsTest::Menu(QQuickItem* field)
{
    for (QObject* child : field->findChildren<QObject*>()) {
        if (child->inherits("QQuickMenu"))
            return child;
    }
    return nullptr;
}

QList<QQuickItem*> ControlsTest::Entries(QObject* menu)
{
    QList<QQuickItem*> entries;
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem* entry = nullptr;
        // The menu class is private to Qt, so itemAt is called by name through the meta-object. An
        // index without an item leaves a null in the list, which the callers don't expect.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
        entries << entry;
    }
    return entries;
}

QStringList ControlsTest::EntryTexts(QObject* menu)
{
    QStringList texts;
    for (QQuickItem* entry : Entries(menu))
        texts << entry->property("text").toString();
    return texts;
}

// Gives null when no entry has exactly this text.
QQuickItem* ControlsTest::Entry(QObject* menu, const QString& text)
{
    for (QQuickItem* entry : Entries(menu)) {
        if (entry->property("text").toString() == text)
            return entry;
    }
    return nullptr;
}

void ControlsTest::OpenMenu(QQuickItem* field, QPointF at)
{
    QObject* menu = Menu(field);
    QVERIFY(menu);
    // The right click opens the menu, and "opened" becomes true only when its opening transition
    // is over. Clicking an entry earlier could hit a menu that is still moving.
    ClickAt(field, at, Qt::RightButton);
    QTRY_VERIFY(menu->property("opened").toBool());
    // The entries take their places when the menu is first drawn, as the user sees it.
    QVERIFY(WaitForRendering(screen.get()));
}

// Keys to whatever has the focus, as a user types them.
void ControlsTest::Keys(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The event goes to the Quick widget, which passes it to the focused item of its scene. Tests
    // that mean a certain field click it first.
    QTest::keyClick(QuickWidgetOf(screen.get()), key, modifiers);
}

void ControlsTest::gallery_data()
{
    AddThemeRows();
}

void ControlsTest::gallery()
{
    QFETCH(bool, dark);
    // init has already loaded the gallery in the dark theme. It is dropped and loaded again so
    // that the light row shows controls created in the light theme, not ones switched to it.
    screen.reset();
    UseTheme(dark);
    Load();
    QQuickItem* field = Field("filledInput");
    QVERIFY(field);
    OpenMenu(field, QPointF(field->width() / 2, field->height() / 2));
    // Puts the pointer over the first menu entry, so that the picture shows its hovered look as
    // well.
    QTest::mouseMove(QuickWidgetOf(screen.get()), Entries(Menu(field)).first()->mapToScene(QPointF(20, 20)).toPoint());
    QObject* toolTip = screen->FindQmlChild("toolTip");
    QVERIFY(toolTip);
    // The tool tip is shown by its property, because the one mouse pointer is already in use on
    // the menu.
    toolTip->setProperty("visible", true);
    QTRY_VERIFY(toolTip->property("opened").toBool());

    const QImage image = SaveScreenshot(screen.get(), "ui_controls");
    QCOMPARE(image.size(), kGallerySize);
    const QString problem = ScreenshotProblem(image);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The throbber paints on a canvas, which a theme switch has to repaint.
void ControlsTest::throbberFollowsTheme()
{
    QQuickItem* throbber = Item("throbber");
    QVERIFY(throbber);
    // Counts exact matches within the throbber's own rectangle. Blended pixels at the edges of a
    // stroke don't count, so the tests ask for more than 100 and not for an exact number.
    const auto count = [&](const QColor& colour) {
        const QRectF area = SceneRect(throbber);
        const QImage image = screen->grab(area.toRect()).toImage();
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                pixels += image.pixelColor(x, y) == colour;
        }
        return pixels;
    };
    const QColor white(0xFFFFFF);
    const QColor ink(0x1C1917);
    QVERIFY(count(white) > 100);
    UseTheme(false);
    // The repaint comes later than the theme switch, hence the retry. Once the new colour is
    // there, not a single white pixel may remain, which would show a canvas painted over without
    // being cleared.
    QTRY_VERIFY(count(ink) > 100);
    QCOMPARE(count(white), 0);
}

// Two renderers in two themes give four rows, and each row starts a probe process of its own.
void ControlsTest::primaryButtonLights_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<bool>("dark");
    for (const QString& renderer : {"opengl", "software"}) {
        QTest::newRow(qPrintable(renderer + " dark")) << renderer << true;
        QTest::newRow(qPrintable(renderer + " light")) << renderer << false;
    }
}

// The kit's orange gradient while hovered or pressed, the darker one at rest, under both of
// Qt Quick's renderers.
void ControlsTest::primaryButtonLights()
{
    QFETCH(QString, renderer);
    QFETCH(bool, dark);
    // The probe starts in the theme of the settings file, which this writes.
    UseTheme(dark);
    // Starts from the whole environment of this process and replaces one variable, so the probe
    // otherwise runs under the same conditions.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QUICK_BACKEND", renderer);
    // A separate process is needed because Qt Quick settles on its renderer once per process, when
    // it is first used.
    const ProbeRun probe = RunProbeIn("primaryButton", environment);
    QVERIFY2(probe.exitCode == 0, (probe.output + probe.errors).constData());

    const UiKit* kit = UiKit::GetInstance();
    const std::pair<QColor, QColor> resting{kit->PrimaryButtonLeftGradientColor(), kit->PrimaryButtonRightGradientColor()};
    const std::pair<QColor, QColor> lit{kit->LeftOrangeGradientColor(), kit->RightOrangeGradientColor()};
    // "left" expects the resting colours again, which catches a button that stays lit after the
    // mouse has gone.
    const QMap<QString, std::pair<QColor, QColor>> expected = {
        {"rest", resting}, {"hovered", lit}, {"left", resting}, {"pressed", lit}};
    const QList<QByteArray> lines = probe.output.trimmed().split('\n');
    // One line for the graphics API and one for each of the four states: five in all.
    QCOMPARE(lines.size(), 1 + expected.size());
    // Proves that the probe drew with the requested renderer; otherwise both rows could pass on
    // the same one.
    const int api = renderer == "software" ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL;
    QCOMPARE(lines.first(), QByteArray("api ") + QByteArray::number(api));
    // Mismatches are collected, so a failure names all the wrong states at once and not just the
    // first.
    QStringList wrong;
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split(' ');
        const auto& [left, right] = expected.value(fields.value(0));
        // The field count is tested first, so a short line is reported as wrong and fields 1 and 2
        // are not read from it.
        if (fields.size() != 3 || !Near(QColor(fields[1].constData()), left) || !Near(QColor(fields[2].constData()), right))
            wrong << QString("%1 (expected %2 %3)").arg(QString(line), left.name(), right.name());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

void ControlsTest::menuOpensAtMouse()
{
    QQuickItem* field = Field("filledInput");
    QVERIFY(field);
    const QPointF at(30, 17);
    OpenMenu(field, at);
    QObject* menu = Menu(field);
    // The content item's parent is the item that draws the whole popup, so its top left corner is
    // where the menu really opened.
    QQuickItem* popup = qvariant_cast<QQuickItem*>(menu->property("contentItem"))->parentItem();
    QCOMPARE(popup->mapToScene(QPointF(0, 0)).toPoint(), field->mapToScene(at).toPoint());
    QCOMPARE(EntryTexts(menu), QStringList({"Копировать", "Вставить", "Вырезать", "Очистить"}));
    for (QQuickItem* entry : Entries(menu))
        QCOMPARE(entry->size(), QSizeF(200, 40));

    // Waits for the menu to vanish, then checks that the field has the focus back, so the user can
    // type on.
    Keys(Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("visible").toBool());
    QVERIFY(field->hasActiveFocus());
}

void ControlsTest::menuEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");

    // The rows show the conditions: "Вставить" needs text on the clipboard, "Вырезать" needs a
    // selection, and "Копировать" and "Очистить" need only some text in the field.
    const QStringList all = {"Копировать", "Вставить", "Вырезать", "Очистить"};
    QTest::newRow("empty field, nothing to paste") << "" << false << "" << QStringList() << "" << "" << "";
    QTest::newRow("paste into an empty field")
        << "" << false << "вставка" << QStringList({"Вставить"}) << "Вставить" << "вставка" << "вставка";
    QTest::newRow("paste over the selection")
        << "login" << true << "вставка" << all << "Вставить" << "вставка" << "вставка";
    QTest::newRow("copy the selection")
        << "login" << true << "" << QStringList({"Копировать", "Вырезать", "Очистить"}) << "Копировать" << "login"
        << "login";
    QTest::newRow("cut the selection") << "login" << true << "старое" << all << "Вырезать" << "" << "login";
    QTest::newRow("clear without a selection")
        << "login" << false << "старое" << QStringList({"Копировать", "Вставить", "Очистить"}) << "Очистить" << ""
        << "старое";
}

void ControlsTest::menuEntries()
{
    QFETCH(QString, text);
    QFETCH(bool, selectAll);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, enabled);
    QFETCH(QString, entry);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);

    QQuickItem* field = Field("loginInput");
    QVERIFY(field);
    // For the rows with an empty clipboard, init has already cleared it.
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);
    Click(field);
    TypeText(field, text);
    if (selectAll)
        Keys(Qt::Key_A, Qt::ControlModifier);
    OpenMenu(field, QPointF(20, 20));

    QObject* menu = Menu(field);
    QStringList enabledEntries;
    for (QQuickItem* item : Entries(menu)) {
        if (item->isEnabled())
            enabledEntries << item->property("text").toString();
        QCOMPARE(item->opacity(), item->isEnabled() ? 1.0 : 0.3);
    }
    QCOMPARE(enabledEntries, enabled);
    // The row with nothing enabled has no entry to click and ends after the checks above.
    if (entry.isEmpty())
        return;
    Click(Entry(menu, entry));
    // The menu closes after the entry has been triggered, so the results are read once it is gone.
    QTRY_VERIFY(!menu->property("visible").toBool());
    QCOMPARE(field->property("text").toString(), textAfter);
    QCOMPARE(Clipboard(), clipboardAfter);
    QVERIFY(field->hasActiveFocus());
}

void ControlsTest::copyWithoutSelection()
{
    QQuickItem* field = Field("filledInput");
    QVERIFY(field);
    const QString text = field->property("text").toString();
    Click(field);
    // Home and two steps to the right put the cursor at 2. The right click lands in the middle of
    // the field, so a click that moved the cursor would show in the check below.
    Keys(Qt::Key_Home);
    Keys(Qt::Key_Right);
    Keys(Qt::Key_Right);
    OpenMenu(field, QPointF(field->width() / 2, field->height() / 2));
    Click(Entry(Menu(field), "Копировать"));

    // Without a selection the whole text is copied, yet no selection may be left behind and the
    // cursor must stay at 2.
    QTRY_COMPARE(Clipboard(), text);
    QCOMPARE(field->property("selectedText").toString(), QString());
    QCOMPARE(field->property("cursorPosition").toInt(), 2);
    QCOMPARE(field->property("text").toString(), text);
}

// The entries' keys work on the open menu only: a closed menu leaves its field alone.
void ControlsTest::menuKeysOnlyWhileOpen()
{
    QQuickItem* field = Field("filledInput");
    QVERIFY(field);
    const QString text = field->property("text").toString();
    // Differs from the field's text, so a stray copy or cut would change the clipboard and a stray
    // paste or delete the field.
    QGuiApplication::clipboard()->setText("другое");
    screen->activateWindow();
    PressKey(QuickWidgetOf(screen.get())->rootObject(), Qt::Key_C, Qt::ControlModifier);
    Keys(Qt::Key_X, Qt::ControlModifier);
    Keys(Qt::Key_V, Qt::ControlModifier);
    Keys(Qt::Key_Delete);
    QCOMPARE(field->property("text").toString(), text);
    QCOMPARE(Clipboard(), QString("другое"));

    OpenMenu(field, QPointF(20, 20));
    // The same shortcut as above now has an effect: with nothing selected, it copies the whole
    // text.
    Keys(Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(Clipboard(), text);
}

void ControlsTest::passwordMenu_data()
{
    QTest::addColumn<bool>("secure");
    QTest::newRow("masked") << true;
    QTest::newRow("shown") << false;
}

// The password never reaches the clipboard through its menu, masked or shown.
void ControlsTest::passwordMenu()
{
    QFETCH(bool, secure);
    QQuickItem* field = Field("passwordInput");
    QVERIFY(field);
    // The switch belongs to the control, not to the text field inside it.
    Item("passwordInput")->setProperty("secureNow", secure);
    QGuiApplication::clipboard()->setText("вставка");
    Click(field);
    // The text is selected, so that copying and cutting would have something to take if they
    // worked.
    Keys(Qt::Key_A, Qt::ControlModifier);
    OpenMenu(field, QPointF(20, 20));

    QObject* menu = Menu(field);
    QCOMPARE(EntryTexts(menu), QStringList({"Вставить", "Очистить"}));
    for (QQuickItem* entry : Entries(menu))
        QVERIFY(entry->isEnabled());
    // Sent while the menu is open, which is when the entries' shortcuts work in the other fields.
    // Neither the clipboard nor the text may change.
    Keys(Qt::Key_C, Qt::ControlModifier);
    Keys(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QString("вставка"));
    QCOMPARE(field->property("text").toString(), QString("secret"));

    // The text is still selected, so pasting replaces it: the result is "вставка" and not "secret"
    // with the word added.
    Click(Entry(menu, "Вставить"));
    QTRY_COMPARE(field->property("text").toString(), QString("вставка"));
    OpenMenu(field, QPointF(20, 20));
    Click(Entry(menu, "Очистить"));
    QTRY_COMPARE(field->property("text").toString(), QString());
    QCOMPARE(Clipboard(), QString("вставка"));
}

void ControlsTest::passwordEye()
{
    QQuickItem* password = Item("passwordInput");
    QQuickItem* field = Field("passwordInput");
    QQuickItem* eye = FindClass(password, "QQuickImage");
    QVERIFY(field && eye);
    // The starting mode is remembered, so the test needs no number for it: one click must change
    // it and a second must bring it back.
    const int masked = field->property("echoMode").toInt();
    // The eye's size tells its two pictures apart: 22 by 10 while the password is masked, 22 by 20
    // while it is shown.
    QCOMPARE(eye->size(), QSizeF(22, 10));
    Click(eye);
    QCOMPARE(password->property("secureNow").toBool(), false);
    QVERIFY(field->property("echoMode").toInt() != masked);
    QCOMPARE(eye->size(), QSizeF(22, 20));
    Click(eye);
    QCOMPARE(password->property("secureNow").toBool(), true);
    QCOMPARE(field->property("echoMode").toInt(), masked);
}

void ControlsTest::typingClearsError_data()
{
    // The second column holds the name of a UiKit property, which the test reads through the
    // meta-object.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("errorColour");
    QTest::newRow("text") << "loginInput" << "textInputErrorBorderColor";
    QTest::newRow("password") << "passwordInput" << "passwordInputErrorBorderColor";
    QTest::newRow("phone") << "phoneInput" << "textInputErrorBorderColor";
    QTest::newRow("code") << "codeInput" << "confirmationCodeInputErrorBorderColor";
}

void ControlsTest::typingClearsError()
{
    QFETCH(QString, control);
    QFETCH(QString, errorColour);
    QQuickItem* frame = Item(control);
    QQuickItem* field = Field(control);
    QVERIFY(field);
    const QColor error = UiKit::GetInstance()->property(qPrintable(errorColour)).value<QColor>();
    // The border is an object of its own behind the frame's "border" property, so its colour and
    // width take a second lookup. Reading them anew at each call gives the current values.
    const auto border = [&](const char* property) {
        return frame->property("border").value<QObject*>()->property(property);
    };
    frame->setProperty("isError", true);
    QCOMPARE(border("color").value<QColor>(), error);
    QCOMPARE(border("width").toReal(), 2.0);

    // A digit suits all four controls, including the phone field, which drops letters.
    TypeText(field, "5");
    QCOMPARE(frame->property("isError").toBool(), false);
    QVERIFY(border("color").value<QColor>() != error);

    // Sets the error a second time, to check that the border still follows the flag after typing
    // has cleared it.
    frame->setProperty("isError", true);
    QCOMPARE(border("color").value<QColor>(), error);
}

// Typing is judged key by key and pasting as a whole. Typed, "12a-+ 3" leaves "123" and an
// eleventh digit is dropped; pasted, eleven digits or a number with spaces are refused entirely
// and the field stays empty. Only ten digits are acceptable.
void ControlsTest::phoneDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("nine digits") << "123456789" << "" << "123456789" << false;
    QTest::newRow("ten digits") << "1234567890" << "" << "1234567890" << true;
    QTest::newRow("an eleventh digit") << "12345678901" << "" << "1234567890" << true;
    QTest::newRow("letters and signs") << "12a-+ 3" << "" << "123" << false;
    QTest::newRow("ten digits pasted") << "" << "9991234567" << "9991234567" << true;
    QTest::newRow("eleven digits pasted") << "" << "12345678901" << "" << false;
    QTest::newRow("a formatted number pasted") << "" << "999 123 45 67" << "" << false;
    QTest::newRow("a digit pasted after ten") << "1234567890" << "1" << "1234567890" << true;
}

void ControlsTest::phoneDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    QQuickItem* field = Field("phoneInput");
    QVERIFY(field);
    Click(field);
    TypeText(field, typed);
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        Keys(Qt::Key_V, Qt::ControlModifier);
    }
    // The text is read from the control and the acceptance from its inner field, so this also
    // checks that the two are linked.
    QCOMPARE(Item("phoneInput")->property("text").toString(), text);
    QCOMPARE(field->property("acceptableInput").toBool(), acceptable);
}

void ControlsTest::searchCross()
{
    QQuickItem* search = Item("searchInput");
    QVERIFY(search);
    QSignalSpy changes(search, SIGNAL(searchTextChanged(QString)));
    QQuickItem* cross = nullptr;
    // Looks at the direct children only, and takes the last image if there are several.
    for (QQuickItem* child : search->childItems()) {
        if (child->inherits("QQuickImage"))
            cross = child;
    }
    // The cross shows from the start, before anything is typed; after the click it must hide along
    // with the text.
    QVERIFY(cross && cross->isVisible());
    Click(cross);
    QCOMPARE(search->property("text").toString(), QString());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QString());
    QVERIFY(!cross->isVisible());
}

void ControlsTest::switchView()
{
    QQuickItem* fixed = Item("fixedSwitch");
    QQuickItem* free = Item("switchView");
    QVERIFY(fixed && free);
    QSignalSpy fixedClicks(fixed, SIGNAL(clicked(bool)));
    QSignalSpy freeClicks(free, SIGNAL(clicked(bool)));

    Click(fixed);
    // The fixed switch neither turns nor signals when clicked.
    QCOMPARE(fixed->property("isSelected").toBool(), false);
    QCOMPARE(fixedClicks.count(), 0);

    Click(free);
    QCOMPARE(free->property("isSelected").toBool(), true);
    QCOMPARE(freeClicks.count(), 1);
    QCOMPARE(freeClicks.at(0).at(0).toBool(), true);

    // Setting the state from code must not count as a click, so the signal count stays at one.
    free->setProperty("isSelected", false);
    QCOMPARE(freeClicks.count(), 1);
}

void ControlsTest::progressBarRelease()
{
    QQuickItem* bar = Item("progressBar");
    QVERIFY(bar);
    QSignalSpy releases(bar, SIGNAL(mouseAreaReleasedSignal(double)));
    // The signal carries the position as a share of the width: a bar 400 wide clicked at x 100
    // gives 0.25.
    ClickAt(bar, QPointF(bar->width() / 4, bar->height() / 2));
    QCOMPARE(releases.count(), 1);
    QCOMPARE(releases.at(0).at(0).toDouble(), 0.25);

    QQuickWidget* view = QuickWidgetOf(screen.get());
    // Pressed on the bar but let go 58 pixels lower: this must not send a second signal.
    QTest::mousePress(view, Qt::LeftButton, {}, bar->mapToScene(QPointF(10, 2)).toPoint());
    QTest::mouseMove(view, bar->mapToScene(QPointF(10, 60)).toPoint());
    QTest::mouseRelease(view, Qt::LeftButton, {}, bar->mapToScene(QPointF(10, 60)).toPoint());
    QCOMPARE(releases.count(), 1);
}

void ControlsTest::popupReopensWhileClosing_data()
{
    QTest::addColumn<QString>("popup");
    QTest::newRow("choose server") << "chooseServerPopup";
    QTest::newRow("support") << "supportPopup";
}

// A popup hides 200 ms after "close"; an "open" in between shows it again at once.
void ControlsTest::popupReopensWhileClosing()
{
    QFETCH(QString, popup);
    QQuickItem* sheet = Item(popup);
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());

    sheet->setProperty("state", "close");
    // 80 ms is well within the 200 ms before hiding, so the popup must still be visible when it is
    // opened again.
    QTest::qWait(80);
    QVERIFY(sheet->isVisible());
    sheet->setProperty("state", "open");
    QVERIFY(sheet->isVisible());
    // By now 380 ms have passed since the close, so a timer left running by it would have hidden
    // the popup.
    QTest::qWait(300);
    QVERIFY(sheet->isVisible());

    QElapsedTimer clock;
    sheet->setProperty("state", "close");
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 1000);
    // QML timers run on the animation clock, which may fire a frame or two before the wall clock.
    QVERIFY2(clock.elapsed() >= 160, qPrintable(QString::number(clock.elapsed())));

    // This time the popup is fully hidden, and opening must show it at once too.
    sheet->setProperty("state", "open");
    QVERIFY(sheet->isVisible());
}

void ControlsTest::serverPopupClicks()
{
    QQuickItem* popup = Item("chooseServerPopup");
    QVERIFY(popup);
    QSignalSpy changes(popup, SIGNAL(serverChanged()));
    QQuickItem* title = FindText(popup, "Выбор страны");
    QQuickItem* name = FindText(popup, "Казахстан");
    QVERIFY(title && name);
    // The check mark is looked up in the parent of the country's name, so it belongs to that row
    // and not to another.
    QQuickItem* check = FindClass(name->parentItem(), "QQuickImage");
    QVERIFY(check && !check->isVisible());

    // A click on the title must not fall through to the area behind, which would close the popup.
    Click(title);
    QCOMPARE(popup->property("state").toString(), QString("open"));
    QCOMPARE(changes.count(), 0);

    Click(name);
    QCOMPARE(changes.count(), 1);
    QVERIFY(check->isVisible());
    // A second click on the same country takes the mark away and signals again, while the popup
    // stays open.
    Click(name);
    QCOMPARE(changes.count(), 2);
    QVERIFY(!check->isVisible());
    QCOMPARE(popup->property("state").toString(), QString("open"));

    // Near the top edge, outside the sheet's contents, a click closes the popup.
    ClickAt(popup, QPointF(20, 5));
    QCOMPARE(popup->property("state").toString(), QString("close"));
}

void ControlsTest::fullScreenPopupLink()
{
    Browser browser("https");
    QQuickItem* popup = Item("fullScreenPopup");
    QVERIFY(popup);
    const QString link = popup->property("link").toString();
    QQuickItem* linkButton = FindClass(popup, "QQuickButton");
    // QQuickButton derives from QQuickAbstractButton, so the link button has to be ruled out by
    // name to find the copy button.
    QQuickItem* copyButton = FindBelow(popup, [](QQuickItem* i) {
        return i->inherits("QQuickAbstractButton") && !i->inherits("QQuickButton");
    });
    QVERIFY(linkButton && copyButton);
    QCOMPARE(linkButton->property("text").toString(), link);

    Click(linkButton);
    // The link must be opened exactly once.
    QCOMPARE(browser.opened, QList<QUrl>({QUrl(link)}));

    Click(copyButton);
    QTRY_COMPARE(Clipboard(), link);

    popup->setProperty("link", "");
    QVERIFY(!linkButton->isVisible());
}

void ControlsTest::fullScreenPopupClose()
{
    QQuickItem* popup = Item("fullScreenPopup");
    QVERIFY(popup);
    QSignalSpy closes(popup, SIGNAL(closeClicked()));
    QQuickItem* headline = FindText(popup, popup->property("headerText").toString());
    QVERIFY(headline);
    Click(headline);
    QCOMPARE(closes.count(), 0);
    QQuickItem* cross = FindItem(screen.get(), "crossButton");
    QVERIFY(cross);
    Click(cross);
    QCOMPARE(closes.count(), 1);
    // A corner of the popup away from its contents closes it just as the cross does, while the
    // headline above does not.
    ClickAt(popup, QPointF(popup->width() - 10, 10));
    QCOMPARE(closes.count(), 2);
}

// One, two, three dots, then none, and again; hiding the popup stops it.
void ControlsTest::dotAnimation()
{
    QQuickItem* popup = Item("fullScreenPopup");
    QVERIFY(popup);
    const QString header = "Видео-контент ещё не загружен";
    QSignalSpy changes(popup, SIGNAL(headerTextChanged()));
    // The interval and the header are set before the state that starts the dots, so the first step
    // already uses them.
    popup->setProperty("intervalDotLoading", 40);
    popup->setProperty("headerText", header);
    popup->setProperty("type", "video");
    popup->setProperty("state", "dotLoading");
    // Drops the change caused by setting the header, leaving only those of the animation to be
    // counted.
    changes.clear();
    QStringList headers;
    // Five changes cover the full round of four headers and the first step of the next.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(changes.wait(1000));
        headers << popup->property("headerText").toString();
    }
    QCOMPARE(headers, QStringList({header + ".", header + "..", header + "...", header, header + "."}));

    popup->setVisible(false);
    QCOMPARE(popup->property("state").toString(), QString());
    QCOMPARE(popup->property("type").toString(), QString());
    changes.clear();
    // 200 ms are five intervals of 40 ms, time enough for an animation still running to change the
    // header.
    QTest::qWait(200);
    QCOMPARE(changes.count(), 0);
}

int main(int argc, char** argv)
{
    // The program's font resolution, so that texts take the room they take for the user.
    qputenv("QT_FONT_DPI", "84");
    // Qt reads this attribute when the application object is created, so it has to be set before
    // that.
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    UiKit::GetInstance();
    // The same program serves as the probe. The value returned here becomes the exit code that
    // primaryButtonLights checks.
    if (ProbeName() == "primaryButton") {
        // Must come before the probe creates its screen, as the renderer can't be changed once Qt
        // Quick is in use.
        UI::Desktop::ChooseQuickRenderer();
        return PrintPrimaryButtonColours();
    }
    ControlsTest test;
    // qExec gives the number of failed tests, so the exit code is zero only if none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "ControlsTest.moc"
