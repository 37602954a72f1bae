/*
 * Drives the player's QML controls with synthetic mouse and wheel events and checks their signals,
 * properties, geometry and visible texts. A test calls Load first, since the helpers that find
 * items or send events work on the `view` it fills. It then reaches an item by object name, type
 * or shown text, acts on it by a click, a drag, the wheel or a QML function run through Call, and
 * compares the outcome. Changes that are animated are polled with the QTRY macros, while checks
 * that nothing happens wait a fixed time first. The theme object is a singleton shared by all
 * tests, so cleanup drops the view and puts the theme back after each one.
 */
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/list_models/StringsModel.h"
#include "ui/ui_kit/SideBar.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>

using namespace TestSupport;
using UI::SideBar;
using UI::UiKit;

namespace {

// The size Load uses unless a test passes its own; tests that check scaling against the view's
// height do pass one.
const QSize kGallerySize(1920, 1080);

// The items below `from` (itself included) for which `match` holds, in the order of the visual tree.
QList<QQuickItem*> ItemsWhere(QQuickItem* from, const std::function<bool(QQuickItem*)>& match)
{
    // Walks depth first with a parent ahead of its children, so first() on the result gives the
    // outermost, earliest match. Hidden items are visited too; a caller that wants visible ones
    // must say so in `match`. `from` must not be null.
    QList<QQuickItem*> found;
    if (match(from))
        found << from;
    for (QQuickItem* child : from->childItems())
        found << ItemsWhere(child, match);
    return found;
}

// The texts a user reads: visible text items with exactly this text.
QList<QQuickItem*> TextsShown(QQuickItem* from, const QString& text)
{
    // The comparison is exact, which the plural tests need: a search for "1 трек" does not accept
    // "1 трека". inherits() follows the C++ class chain, so QML types built on Text are found as
    // well.
    return ItemsWhere(from, [&text](QQuickItem* item) {
        return item->inherits("QQuickText") && item->isVisible() && item->property("text").toString() == text;
    });
}

QQuickItem* TextShown(QQuickItem* from, const QString& text)
{
    // Null when nothing matches, so the call can stand directly in QVERIFY as a check that a text
    // is or is not shown.
    const QList<QQuickItem*> found = TextsShown(from, text);
    return found.isEmpty() ? nullptr : found.first();
}

// Visible down to the view: the item and all its parents.
bool Shown(QQuickItem* item)
{
    // A null item never enters the loop and counts as shown, so callers must check the pointer
    // before they ask.
    for (; item; item = item->parentItem()) {
        if (!item->isVisible())
            return false;
    }
    return true;
}

// Calls a function of a QML object as the screens do, every argument a variant. A function that
// is not there gives Qt's warning, which fails the test.
void Call(QObject* item, const char* function, const QVariantList& arguments = {})
{
    // Default-built arguments are empty and invokeMethod leaves them out, so one call site serves
    // functions of different length. Five is the limit here, and setBands uses all of it.
    QGenericArgument args[5];
    // Q_ARG keeps a pointer to the element, not a copy. The list is the caller's and outlives the
    // direct call below.
    for (int i = 0; i < arguments.size(); ++i)
        args[i] = Q_ARG(QVariant, arguments[i]);
    QVariant result;
    // An untyped QML function takes and returns variants, so the return slot must be a QVariant
    // for the signature to match, even though the result is dropped.
    QMetaObject::invokeMethod(item, function, Q_RETURN_ARG(QVariant, result), args[0], args[1], args[2], args[3],
                              args[4]);
}

// The gradient behind the side bar's current item.
QQuickItem* Highlight(QQuickItem* sideBar)
{
    // value(0) yields null for an empty result, where first() would assert.
    return ItemsWhere(sideBar, [](QQuickItem* item) { return item->objectName() == "highlightBackground"; }).value(0);
}

// In the item's own coordinates, as ClickAt, Drag and mapToScene take their points; it is not a
// position in the scene.
QPointF Centre(QQuickItem* item)
{
    return QPointF(item->width() / 2, item->height() / 2);
}

// Reads a property each time a signal comes, to see what it was when the signal was sent.
class PropertyAtSignal : public QObject {
    Q_OBJECT

public:
    // Neither the object nor the name is copied, so both must outlive the reader; a string literal
    // does for the name.
    PropertyAtSignal(QObject* object, const char* name) : object(object), name(name) {}

    // One entry per signal, so the length also tells how often the signal came.
    QVariantList values;

public slots:
    // A slot, because a signal declared in QML has no C++ member to point at and must be connected
    // by its text. Connected within one thread it runs inside the emit, before the sender's code
    // goes on.
    void Read() { values << object->property(name); }

private:
    // Not owned.
    QObject* object;
    const char* name;
};

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the one of the same name, which then runs once per row, with cleanup after every run.
// The helpers stand under plain `private` so that they are not taken for tests.
class PlayerControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void gallery_data();
    void gallery();

    void sideBarScales_data();
    void sideBarScales();
    void sideBarLabelsShowWhole_data();
    void sideBarLabelsShowWhole();
    void sideBarItems();
    void sideBarLogout();
    void sideBarThemeSwitch();

    void equalizerSave();
    void equalizerIgnoresMissingBand();
    void equalizerPresetName_data();
    void equalizerPresetName();
    void equalizerClear();
    void equalizerDragTakesOverFromAnAnimatedChange();
    void equalizerPresets();
    void presetListHeight_data();
    void presetListHeight();
    void equalizerCloses_data();
    void equalizerCloses();

    void likeStatus_data();
    void likeStatus();
    void likeButtonThrobbers_data();
    void likeButtonThrobbers();
    void playButton_data();
    void playButton();
    void progressWhileHeld();
    void playerStates();
    void trackInfo();
    void bottomButtons();

    void contentTabs_data();
    void contentTabs();
    void musicPlaylistsTabs();
    void bannerFlick_data();
    void bannerFlick();
    void bannerButtons();

    void informationRows();
    void switchRow();
    void sliderSwitchRowFolds();
    void sliderRows_data();
    void sliderRows();
    void listInfoViewGrows();

    void trackCountWord_data();
    void trackCountWord();
    void playlistNotSet();
    void scheduleModel();
    void signUpSuccessView();

private:
    void Load(const QString& document, QSize size = kGallerySize);
    QQuickItem* Item(const QString& name);
    QQuickItem* Root();
    QQuickWidget* View();
    QList<QQuickItem*> EqualizerSliders();
    void OpenEqualizer();
    void Drag(QQuickItem* item, QPointF from, QPointF to, int steps = 10, int holdMs = 0);
    void MoveHeld(QPoint at);
    void Wheel(QQuickItem* item, int angle);

    // Owns the widget and, through it, the engine and all items the tests point at. Load replaces
    // it and cleanup empties it, so no item pointer may be kept from one run to the next.
    std::unique_ptr<QQuickWidget> view;
};

void PlayerControlsTest::initTestCase()
{
    // Set up before any document loads, so that warnings given while loading count as well.
    FailOnQmlWarnings();
    UiKit::GetInstance()->SetDeviceType(UiKit::Desktop);
}

void PlayerControlsTest::cleanup()
{
    // The view goes first, so the theme change below reaches no item of the finished test. The
    // theme must be restored because sideBarItems, trackInfo and gallery can leave the light one
    // on, and most other tests do not choose a theme themselves.
    view.reset();
    UseTheme(true);
}

// A document in a quick widget with the theme object, as the screens show theirs.
void PlayerControlsTest::Load(const QString& document, QSize size)
{
    view = std::make_unique<QQuickWidget>();
    // The root item takes the widget's size, which is what makes `size` decide the layout; the
    // side bar tests depend on it.
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // The engine needs the theme object before setSource, since bindings to it are evaluated while
    // the document loads.
    UiKit::GetInstance()->ServeTo(view->engine());
    // Sized ahead of the source, so the first layout already has the final measures.
    view->resize(size);
    view->setSource(QUrl("qrc:/ui_player_controls/" + document));
    QVERIFY2(view->status() == QQuickWidget::Ready, qPrintable(document));
    // Mouse positions are worked out from item geometry, which is final only after a layout pass.
    QVERIFY(WaitForRendering(view.get()));
    // Items get active focus only in an active window, and equalizerPresets checks for that focus.
    QVERIFY(Activate(view.get()));
}

QQuickItem* PlayerControlsTest::Item(const QString& name)
{
    QQuickItem* item = FindItem(view.get(), name);
    // The result is still null; the message tells which name was not found before a caller goes on
    // to use the pointer.
    if (!item)
        qWarning("no item %s", qPrintable(name));
    return item;
}

QQuickItem* PlayerControlsTest::Root()
{
    // Signals of the whole document, such as playlistClicked in playlistNotSet, are watched on
    // this item.
    return view->rootObject();
}

QQuickWidget* PlayerControlsTest::View()
{
    // A plain pointer for the event and support functions; ownership stays with `view`.
    return view.get();
}

// The amplifier first, then the ten bands.
QList<QQuickItem*> PlayerControlsTest::EqualizerSliders()
{
    // Tests index into this order: at(1) is band 0 and last() is band 9. Items are found by type,
    // so the sliders of a closed panel are included, as equalizerCloses needs.
    return FindItemsOfType(Item("equalizer"), "EqualizerItem");
}

// As the settings page opens it: the stored values written into a visible panel.
void PlayerControlsTest::OpenEqualizer()
{
    // Shown before the values are written, because hiding the panel takes the sliders to 0 and
    // values have to be given anew at each opening.
    QQuickItem* equalizer = Item("equalizer");
    equalizer->setVisible(true);
    Call(equalizer, "initAmplifier", {"Общий", 2.0, -20.0, 20.0});
    // Band 0 gets -3.5 and band 9 gets 5.5, labelled "60 Гц", "120 Гц" and so on by doubling. All
    // values differ, so a mixed-up order would show in equalizerSave.
    for (int band = 0; band < 10; ++band)
        Call(equalizer, "setBands", {band, QString("%1 Гц").arg(60 << band), band - 3.5, -20.0, 20.0});
    // The values arrive animated. A test that went on at once would drag or save numbers still on
    // their way.
    QTRY_COMPARE(EqualizerSliders().last()->property("sliderValue").toDouble(), 5.5);
}

// A press, moves in even steps 16 ms apart and a release, as a hand drags; `holdMs` waits before
// the release, so that nothing flicks on.
void PlayerControlsTest::Drag(QQuickItem* item, QPointF from, QPointF to, int steps, int holdMs)
{
    // Scene points serve as widget points, because the root item fills the view from its corner.
    const QPoint start = item->mapToScene(from).toPoint();
    const QPoint end = item->mapToScene(to).toPoint();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= steps; ++step) {
        QTest::qWait(16);
        // Multiplied before it is divided, so the last step lands exactly on `end`. For 45 px in 2
        // steps the moves go to 23, rounded from 22.5, and then to 45.
        MoveHeld(start + (end - start) * step / steps);
    }
    // Standing still lets the speed of the drag die away, so a flickable stays under the distance
    // dragged when the button goes up.
    if (holdMs > 0)
        QTest::qWait(holdMs);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, end);
}

// A move with the left button down, at a point of the scene.
void PlayerControlsTest::MoveHeld(QPoint at)
{
    // A move changes no button, hence NoButton first; the held button goes into the button state,
    // which is what makes the move a drag. sendEvent delivers before it returns, so
    // progressWhileHeld can read the slider right after.
    QMouseEvent move(QEvent::MouseMove, at, View()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &move);
}

void PlayerControlsTest::Wheel(QQuickItem* item, int angle)
{
    const QPoint at = item->mapToScene(Centre(item)).toPoint();
    // The angle is in eighths of a degree and a common wheel notch is 120. The pixel delta stays
    // empty, as for a plain mouse wheel, so a control has only the angle to go by.
    QWheelEvent wheel(at, View()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &wheel);
}

void PlayerControlsTest::gallery_data()
{
    // The rows carry the `dark` column that gallery fetches.
    AddThemeRows();
}

// Every control on one page in the theme of the row, each drawn and none with a warning.
void PlayerControlsTest::gallery()
{
    QFETCH(bool, dark);
    // Chosen before Load, so the page is built in this theme and not switched to it afterwards.
    UseTheme(dark);
    Load("gallery.qml");
    Item("appVersionText")->setProperty("text", "Версия 3.13");
    QVERIFY(TextShown(Root(), "Плейлист не установлен"));
    QVERIFY(TextShown(Root(), "21 трек"));
    QVERIFY(TextShown(Root(), "Убедитесь, что на устройстве верно выставлено время. Это важно для лицензии"));
    const QImage screenshot = SaveScreenshot(View(), "gallery");
    // Compared with an empty text instead of tested for truth, so that a failure prints what is
    // wrong with the picture.
    QCOMPARE(ScreenshotProblem(screenshot), QString());
}

void PlayerControlsTest::sideBarScales_data()
{
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<qreal>("itemHeight");
    QTest::addColumn<qreal>("iconSize");
    QTest::newRow("drawn size") << 708 << 48.0 << 24.0;
    // 354 / 708 is 0.5, which takes 48 to 24 and 24 to 12.
    QTest::newRow("half") << 354 << 24.0 << 12.0;
    // 50 / 708 is about 0.07, below the floor of 0.1, so the sizes are 48 * 0.1 = 4.8 and 24 * 0.1
    // = 2.4.
    QTest::newRow("floor") << 50 << 4.8 << 2.4;
}

// Items follow the view's height against 708 px, never below a tenth.
void PlayerControlsTest::sideBarScales()
{
    QFETCH(int, viewHeight);
    QFETCH(qreal, itemHeight);
    QFETCH(qreal, iconSize);
    Load("side_bar.qml", QSize(256, viewHeight));
    const QList<QQuickItem*> items = FindItemsOfType(Item("sideBar"), "SideBarItem");
    // The count keeps the loop from passing over an empty list.
    QCOMPARE(items.size(), 8);
    for (QQuickItem* item : items) {
        // QCOMPARE allows for rounding between floating-point numbers, so 4.8 need not match to
        // the last bit.
        QCOMPARE(item->height(), itemHeight);
        QCOMPARE(item->property("iconSize").toReal(), iconSize);
    }
}

void PlayerControlsTest::sideBarLabelsShowWhole_data()
{
    QTest::addColumn<QSize>("view");
    // At the drawn height of 708 the scale is 1, so only the narrow width presses on the labels.
    QTest::newRow("smallest window") << QSize(205, 708);
    QTest::newRow("16:10 screen") << QSize(256, 800);
    // The hardest row: rows grow by 1024 / 708 while the width stays, which leaves 256 * 708 /
    // 1024 = 177 px in drawn units, against 205 in the first row and about 227 in the second.
    QTest::newRow("5:4 screen") << QSize(256, 1024);
}

// The bar is a fifth of the window wide and its rows scale with the window's height: on every
// usual screen each label still shows whole.
void PlayerControlsTest::sideBarLabelsShowWhole()
{
    QFETCH(QSize, view);
    Load("side_bar.qml", view);
    const QList<QQuickItem*> items = FindItemsOfType(Item("sideBar"), "SideBarItem");
    QCOMPARE(items.size(), 8);
    for (QQuickItem* item : items) {
        QQuickItem* label = FindItemsOfType(item, "TextBodyMedium").value(0);
        QVERIFY(label);
        // Text sets `truncated` when it had to cut its content; the label's own text goes into the
        // message to tell which one failed.
        QVERIFY2(!label->property("truncated").toBool(), qPrintable(label->property("text").toString()));
    }
}

void PlayerControlsTest::sideBarItems()
{
    // In the light theme the current item's colour differs from the others'.
    UseTheme(false);
    Load("side_bar.qml", QSize(256, 708));
    QQuickItem* sideBar = Item("sideBar");
    QSignalSpy clicked(sideBar, SIGNAL(itemClicked(int)));
    QQuickItem* highlight = Highlight(sideBar);

    // The player is the current item at the start, so this click must report nothing.
    QQuickItem* player = TextShown(sideBar, "Плеер");
    ClickAt(player, Centre(player));
    QCOMPARE(clicked.count(), 0);

    QQuickItem* music = TextShown(sideBar, "Музыка");
    // The rows stand in the order of the SideBar enum, so its values serve as indexes here.
    QQuickItem* musicRow = FindItemsOfType(sideBar, "SideBarItem").at(SideBar::MUSIC);
    const QColor selected = UiKit::GetInstance()->SideBarFontColorSelected();
    ClickAt(music, Centre(music));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toInt(), int(SideBar::MUSIC));
    QCOMPARE(sideBar->property("currentItem").toInt(), int(SideBar::MUSIC));
    // The highlight and the colours move, in 200 ms.
    QVERIFY(music->property("color").value<QColor>() != selected);
    // Read straight after the click: a highlight that jumped would already be level with the row.
    // The check works because the music row lies below the player's.
    QVERIFY(highlight->mapToScene(QPointF()).y() < musicRow->mapToScene(QPointF()).y());
    QTRY_COMPARE_WITH_TIMEOUT(music->property("color").value<QColor>(), selected, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(highlight->mapToScene(QPointF()).y(), musicRow->mapToScene(QPointF()).y(), 1000);
    // The item left behind must lose its colour, not only the new one gain it.
    QCOMPARE(player->property("color").value<QColor>(), UiKit::GetInstance()->SideBarFontColor());

    // Music is now the current item, so clicking it again is as silent as the first click on the
    // player was.
    ClickAt(music, Centre(music));
    QCOMPARE(clicked.count(), 1);
}

void PlayerControlsTest::sideBarLogout()
{
    Load("side_bar.qml", QSize(256, 708));
    QQuickItem* sideBar = Item("sideBar");
    QSignalSpy clicked(sideBar, SIGNAL(itemClicked(int)));
    QQuickItem* logout = TextShown(sideBar, "Выход из аккаунта");
    // Three clicks give three signals, whereas a page's row falls silent once it is current:
    // logout is reported without becoming the current item.
    for (int i = 0; i < 3; ++i)
        ClickAt(logout, Centre(logout));
    QCOMPARE(clicked.count(), 3);
    for (const QList<QVariant>& arguments : clicked)
        QCOMPARE(arguments.first().toInt(), int(SideBar::LOGOUT));
    QCOMPARE(sideBar->property("currentItem").toInt(), int(SideBar::PLAYER));
    // Longer than the 200 ms the highlight takes to move, so one that had set off would be away
    // from the player's row by now.
    QTest::qWait(300);
    QCOMPARE(Highlight(sideBar)->mapToScene(QPointF()).y(),
             FindItemsOfType(sideBar, "SideBarItem").at(SideBar::PLAYER)->mapToScene(QPointF()).y());
}

// The switch reports its new state on every click and follows a theme set from outside.
void PlayerControlsTest::sideBarThemeSwitch()
{
    Load("side_bar.qml", QSize(256, 708));
    QQuickItem* sideBar = Item("sideBar");
    QQuickItem* themeSwitch = FindItemsOfType(sideBar, "SwitchThemeView").value(0);
    QVERIFY(themeSwitch);
    QSignalSpy changed(sideBar, SIGNAL(themeChanged(bool)));
    // The document starts with the switch off, so the first click reports true and the second
    // false.
    Click(themeSwitch);
    Click(themeSwitch);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).first().toBool(), true);
    QCOMPARE(changed.at(1).first().toBool(), false);

    // Set after two clicks, so this also shows that the switch still follows the property once it
    // has changed its own state.
    sideBar->setProperty("isDarkTheme", true);
    QCOMPARE(themeSwitch->property("isSelected").toBool(), true);
    QCOMPARE(themeSwitch->property("state").toString(), QString("dark"));
    // A switch that cannot be selected ignores the click altogether: no signal, and the state
    // stays as it was.
    themeSwitch->setProperty("isSelectable", false);
    Click(themeSwitch);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(themeSwitch->property("isSelected").toBool(), true);
}

// "Сохранить" gives the amplifier rounded to one decimal and each band as text with one decimal,
// and closes the panel.
void PlayerControlsTest::equalizerSave()
{
    Load("gallery.qml");
    OpenEqualizer();
    QQuickItem* equalizer = Item("equalizer");
    // 2.04 differs from 2 in the second decimal alone, so a reported 2.0 proves the rounding: 2.04
    // on the slider, 2.0 in the signal.
    Call(equalizer, "initAmplifier", {"Общий", 2.04, -20.0, 20.0});
    QTRY_COMPARE(EqualizerSliders().first()->property("sliderValue").toDouble(), 2.04);
    QVERIFY(TextShown(equalizer, "-3.5"));
    QVERIFY(TextShown(equalizer, "Общий"));
    // The text must match the signature as the meta object has it: a QML `var` parameter appears
    // there as QVariant.
    QSignalSpy saved(equalizer, SIGNAL(saveClicked(double, QVariant)));
    QQuickItem* save = TextShown(equalizer, "Сохранить");
    ClickAt(save, Centre(save));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).toDouble(), 2.0);
    const QStringList bands = saved.first().at(1).toStringList();
    QCOMPARE(bands, QStringList({"-3.5", "-2.5", "-1.5", "-0.5", "0.5", "1.5", "2.5", "3.5", "4.5", "5.5"}));
    // toStringList above would turn numbers into text as well, so the type of an element has to be
    // checked on its own.
    QCOMPARE(saved.first().at(1).toList().first().userType(), int(QMetaType::QString));
    QVERIFY(!equalizer->isVisible());
}

void PlayerControlsTest::equalizerIgnoresMissingBand()
{
    Load("gallery.qml");
    OpenEqualizer();
    QQuickItem* equalizer = Item("equalizer");
    // Bands run from 0 to 9, so 10 and -1 are the nearest indexes outside. Slider n + 1 shows band
    // n, which would make -1 the amplifier if the index went unchecked.
    Call(equalizer, "setBands", {10, "32 кГц", 9.0, -20.0, 20.0});
    Call(equalizer, "setBands", {-1, "16 Гц", 9.0, -20.0, 20.0});
    // Time for an animated change to arrive, had one begun; the value 9.0 belongs to no band set
    // by OpenEqualizer.
    QTest::qWait(300);
    QVERIFY(!TextShown(equalizer, "9.0"));
    QVERIFY(!TextShown(equalizer, "32 кГц"));
}

void PlayerControlsTest::equalizerPresetName_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("slider");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("renamed");
    // Slider 0 is the amplifier, slider n + 1 the band with index n, which starts at n - 3.5; the
    // last band stands outside the new range of its setBands.
    QTest::newRow("reset") << "reset" << 3 << 0.0 << false;
    QTest::newRow("initAmplifier") << "initAmplifier" << 0 << -7.0 << false;
    // The call asks for 12 in a range of -5 to 5, so the slider stops at 5. It stood at 5.5
    // before, already outside that range.
    QTest::newRow("setBands beyond its new range") << "setBands" << 10 << 5.0 << false;
    // For the drag, `value` is where slider 3 starts, 2 - 3.5 = -1.5, and the test asks only for
    // more than that.
    QTest::newRow("band dragged up") << "drag" << 3 << -1.5 << true;
    // Ten notches of 120 make 1200 eighths of a degree, or 150 degrees, so 2.0 grows to 2.0 + 0.9
    // = 2.9.
    QTest::newRow("amplifier wheeled") << "wheel" << 0 << 2.0 + 150 * 0.006 << true;
}

// A preset's name stays through the animated changes of the screen's calls and goes with the
// user's own moves.
void PlayerControlsTest::equalizerPresetName()
{
    QFETCH(QString, change);
    QFETCH(int, slider);
    QFETCH(double, value);
    QFETCH(bool, renamed);
    Load("gallery.qml");
    OpenEqualizer();
    QQuickItem* equalizer = Item("equalizer");
    QQuickItem* presetButton = Item("showPresets");
    // Stands for a chosen preset; the button's text is where its name lives.
    presetButton->setProperty("text", "Рок");
    QQuickItem* moved = EqualizerSliders().at(slider);
    if (change == "reset")
        Call(equalizer, "reset");
    else if (change == "initAmplifier")
        Call(equalizer, "initAmplifier", {"Общий", -7.0, -20.0, 20.0});
    else if (change == "setBands")
        Call(equalizer, "setBands", {9, "16 кГц", 12.0, -5.0, 5.0});
    else if (change == "drag")
        Drag(moved, QPointF(15, 50), QPointF(15, 20));
    else
        Wheel(moved, 120 * 10);
    // Where the drag ends depends on the panel's geometry, so only its direction is checked. The
    // other changes have an exact target and are waited for.
    if (change == "drag")
        QVERIFY(moved->property("sliderValue").toDouble() > value);
    else
        QTRY_COMPARE(moved->property("sliderValue").toDouble(), value);
    // Read once the slider has arrived, so the steps of an animated change have had their chance
    // to drop the name.
    QCOMPARE(presetButton->property("text").toString(), renamed ? QString("Эквалайзер") : QString("Рок"));
}

// The stored values arrive animated; a drag begun meanwhile is the user's, and stays. The drag is
// short, so that it ends while the change would still be on its way.
void PlayerControlsTest::equalizerDragTakesOverFromAnAnimatedChange()
{
    Load("gallery.qml");
    OpenEqualizer();
    QQuickItem* equalizer = Item("equalizer");
    QQuickItem* presetButton = Item("showPresets");
    presetButton->setProperty("text", "Рок");
    // Slider 1 shows band 0, which OpenEqualizer left at -3.5.
    QQuickItem* band = EqualizerSliders().at(1);
    // No wait after this call: the drag must begin while the slider is still moving towards 10.
    Call(equalizer, "setBands", {0, "60 Гц", 10.0, -20.0, 20.0});
    Drag(band, QPointF(15, 50), QPointF(15, 95), 2);
    // Long enough for the change to finish if it had outlived the drag; it would then have pulled
    // the slider up to 10.
    QTest::qWait(300);
    // Dragged down by 45 px the value lies below -10, far from the 10 the change was heading for,
    // so the two outcomes cannot be confused.
    QVERIFY2(band->property("sliderValue").toDouble() < -10, qPrintable(band->property("sliderValue").toString()));
    QCOMPARE(presetButton->property("text").toString(), QString("Эквалайзер"));
}

void PlayerControlsTest::equalizerClear()
{
    Load("gallery.qml");
    OpenEqualizer();
    QQuickItem* presetButton = Item("showPresets");
    presetButton->setProperty("text", "Рок");
    QQuickItem* clear = TextShown(Item("equalizer"), "Очистить");
    ClickAt(clear, Centre(clear));
    // The name goes at once with the click, while the sliders below take their time to reach 0.
    QCOMPARE(presetButton->property("text").toString(), QString("Эквалайзер"));
    for (QQuickItem* slider : EqualizerSliders())
        QTRY_COMPARE(slider->property("sliderValue").toDouble(), 0.0);
    // Clearing leaves the panel open, unlike saving.
    QVERIFY(Item("equalizer")->isVisible());
}

// The preset button asks for the list; the screen fills and opens it; a row reports its index
// and closes the list.
void PlayerControlsTest::equalizerPresets()
{
    Load("gallery.qml");
    OpenEqualizer();
    QQuickItem* equalizer = Item("equalizer");
    QSignalSpy asked(equalizer, SIGNAL(showPresetsClicked()));
    QSignalSpy chosen(equalizer, SIGNAL(presetClicked(int)));
    // The button sends a request and no more; filling the model and showing the list is left to
    // the test, as it is to the screen.
    Click(Item("showPresets"));
    QCOMPARE(asked.count(), 1);
    QVERIFY(Item("showPresets")->hasActiveFocus());

    UI::ListModels::StringsModel names;
    names.LoadStrings({"Поп", "Рок", "Джаз"});
    // Handed over as QObject*, the form in which a QML property takes an object out of a variant.
    // The model lives on the stack of the test and stays owned by it.
    Item("presetsListView")->setProperty("model", QVariant::fromValue(static_cast<QObject*>(&names)));
    QQuickItem* list = Item("presetsRectangle");
    list->setVisible(true);
    // The list view creates its rows during layout, so before this there is no "Рок" to find.
    QVERIFY(WaitForRendering(View()));

    QQuickItem* rock = TextShown(list, "Рок");
    ClickAt(rock, Centre(rock));
    QCOMPARE(chosen.count(), 1);
    // Indexes count from 0: "Рок" is the second of three names.
    QCOMPARE(chosen.first().first().toInt(), 1);
    // Choosing closes the list alone; the panel behind it stays.
    QVERIFY(!list->isVisible());
    QVERIFY(equalizer->isVisible());
}

void PlayerControlsTest::presetListHeight_data()
{
    QTest::addColumn<int>("presets");
    QTest::addColumn<bool>("capped");
    // 3 * 48 + 4 = 148 px fit below the button.
    QTest::newRow("three") << 3 << false;
    // 20 * 48 + 4 = 964 px are more than the whole view of 708, so the height has to stop at the
    // room left.
    QTest::newRow("twenty") << 20 << true;
}

// The preset list is as high as its rows, at most down to 8 px above the bottom of the view,
// and scrolls beyond.
void PlayerControlsTest::presetListHeight()
{
    QFETCH(int, presets);
    QFETCH(bool, capped);
    // The height of 708 comes back in `room` below; the two must be changed together.
    Load("equalizer.qml", QSize(1024, 708));
    std::vector<std::string> names;
    for (int i = 0; i < presets; ++i)
        names.push_back("Пресет " + std::to_string(i + 1));
    UI::ListModels::StringsModel model;
    model.LoadStrings(names);
    Item("presetsListView")->setProperty("model", QVariant::fromValue(static_cast<QObject*>(&model)));
    QQuickItem* list = Item("presetsRectangle");
    list->setVisible(true);
    QVERIFY(WaitForRendering(View()));
    QQuickItem* button = Item("showPresets");
    const qreal buttonBottom = button->mapToScene(QPointF(0, button->height())).y();
    // mapToScene makes the two positions comparable, as list and button have different parents.
    QCOMPARE(list->mapToScene(QPointF()).y(), buttonBottom + 8);
    QCOMPARE(list->width(), button->width());
    const qreal rows = presets * 48.0 + 4;
    // The 16 px are two gaps of 8: one between button and list, one between list and the bottom of
    // the view.
    const qreal room = 708 - buttonBottom - 16;
    QCOMPARE(Item("equalizer")->property("maxHeightDropDown").toReal(), room);
    QCOMPARE(list->height(), capped ? room : rows);
    // Content higher than the list is what makes it scroll, and that must hold for the capped row
    // alone.
    QCOMPARE(Item("presetsListView")->property("contentHeight").toReal() > list->height(), capped);
    // A separator under every row but the last.
    for (QQuickItem* row : FindItemsOfType(list, "StringDelegate")) {
        const bool last = TextShown(row, QString::fromStdString(names.back())) != nullptr;
        // ItemsWhere does not ask for visibility, so the separator is found in the last row too,
        // where it has to be hidden.
        QCOMPARE(ItemsWhere(row, [](QQuickItem* item) { return item->objectName() == "separator"; })
                     .first()
                     ->isVisible(),
                 !last);
    }
}

void PlayerControlsTest::equalizerCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cross") << "cross";
    QTest::newRow("dimmed area") << "outside";
    QTest::newRow("hidden by the screen") << "hidden";
}

// Closing hides the panel and the preset list and takes every slider back to 0.
void PlayerControlsTest::equalizerCloses()
{
    QFETCH(QString, how);
    Load("gallery.qml");
    OpenEqualizer();
    QQuickItem* equalizer = Item("equalizer");
    // Opened on purpose, or its closing with the panel would go untested.
    Item("presetsRectangle")->setVisible(true);
    if (how == "cross")
        Click(FindItemsOfType(equalizer, "CrossButton").first());
    else if (how == "outside")
        ClickAt(equalizer, QPointF(10, 10));
    else
        equalizer->setVisible(false);
    QVERIFY(!equalizer->isVisible());
    QVERIFY(!Item("presetsRectangle")->isVisible());
    // The sliders return to 0 although the panel is already hidden, so their values are polled and
    // not looked for on screen.
    for (QQuickItem* slider : EqualizerSliders())
        QTRY_COMPARE(slider->property("sliderValue").toDouble(), 0.0);
}

void PlayerControlsTest::likeStatus_data()
{
    // A variant, so that a fraction can be passed just like the whole numbers.
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<int>("shown");
    QTest::newRow("liked") << QVariant(1) << 1;
    QTest::newRow("disliked") << QVariant(0) << 0;
    QTest::newRow("not rated") << QVariant(-1) << -1;
    QTest::newRow("2") << QVariant(2) << -1;
    QTest::newRow("-2") << QVariant(-2) << -1;
    // Halfway between disliked and liked: rounding or cutting it to a whole number would show a
    // rating nobody gave.
    QTest::newRow("0.5") << QVariant(0.5) << -1;
}

// Only the three like-status values are shown; any other number shows the not-rated state.
void PlayerControlsTest::likeStatus()
{
    QFETCH(QVariant, status);
    QFETCH(int, shown);
    Load("gallery.qml");
    QQuickItem* controls = Item("playerControlView");
    // Liked comes first, so a not-rated result must stem from the second call and not from the
    // state the page opened with.
    Call(controls, "setLikeStatus", {1});
    Call(controls, "setLikeStatus", {status});
    QCOMPARE(controls->property("currentLikeStatus").toInt(), shown);
    UiKit* theme = UiKit::GetInstance();
    // Each button is filled for its own status only; for not rated both show the plain icon.
    QCOMPARE(Item("likeButton")->property("source").toString(),
             shown == 1 ? theme->PlayerControlViewLikeFilledIconSource() : theme->PlayerControlViewLikeIconSource());
    QCOMPARE(Item("dislikeButton")->property("source").toString(),
             shown == 0 ? theme->PlayerControlViewDislikeFilledIconSource() : theme->PlayerControlViewDislikeIconSource());
}

void PlayerControlsTest::likeButtonThrobbers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("signal");
    // SIGNAL() gives a string with Qt's marker in front, so the text can go to QSignalSpy as it
    // is.
    QTest::newRow("like") << "likeButton" << SIGNAL(likeButtonClicked());
    QTest::newRow("dislike") << "dislikeButton" << SIGNAL(dislikeButtonClicked());
}

// A click shows a throbber in the button's place until the screen sets the like status.
void PlayerControlsTest::likeButtonThrobbers()
{
    QFETCH(QString, button);
    QFETCH(QString, signal);
    Load("gallery.qml");
    QQuickItem* controls = Item("playerControlView");
    QSignalSpy clicked(controls, signal.toLatin1());
    // The cell holds both the button and its throbber and stays in place while the two take turns.
    QQuickItem* cell = Item(button);
    QQuickItem* throbber = FindItemsOfType(cell, "Throbber").value(0);
    QVERIFY(throbber);
    QVERIFY(!throbber->isVisible());
    Click(cell);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(throbber->isVisible());
    QVERIFY(!FindItemsOfType(cell, "IconButton").first()->isVisible());
    // With the throbber up a click is swallowed, so a second request cannot go out before the
    // first is answered.
    Click(cell);
    QCOMPARE(clicked.count(), 1);
    // Any status ends the waiting: the dislike row, too, is answered with "liked" and must get its
    // button back.
    Call(controls, "setLikeStatus", {1});
    QVERIFY(!throbber->isVisible());
    QVERIFY(FindItemsOfType(cell, "IconButton").first()->isVisible());
}

void PlayerControlsTest::playButton_data()
{
    QTest::addColumn<bool>("playing");
    QTest::newRow("playing") << true;
    QTest::newRow("stopped") << false;
}

// Play/stop turns the like buttons to the opposite of playing before it reports the click.
void PlayerControlsTest::playButton()
{
    QFETCH(bool, playing);
    Load("gallery.qml");
    QQuickItem* controls = Item("playerControlView");
    controls->setProperty("playing", playing);
    // Starts equal to `playing`, so that the flip to the opposite is a real change in both rows.
    controls->setProperty("likeButtonsEnabled", playing);
    PropertyAtSignal likes(controls, "likeButtonsEnabled");
    QObject::connect(controls, SIGNAL(playButtonClicked()), &likes, SLOT(Read()));
    Click(Item("playButton"));
    // One entry with the new value proves two things: the click was reported once, and the
    // property had changed before the signal went out.
    QCOMPARE(likes.values, QVariantList({!playing}));
    QCOMPARE(controls->property("likeButtonsEnabled").toBool(), !playing);
}

// While the user holds the slider the player's progress does not move it; the release reports
// the user's position.
void PlayerControlsTest::progressWhileHeld()
{
    Load("gallery.qml");
    QQuickItem* controls = Item("playerControlView");
    QQuickItem* slider = FindItemsOfType(controls, "ProgressSlider").first();
    QSignalSpy edited(controls, SIGNAL(progressEdited(double)));
    // 0.4 is the progress the gallery gives the control.
    QCOMPARE(slider->property("value").toDouble(), 0.4);
    controls->setProperty("progress", 0.5);
    QCOMPARE(slider->property("value").toDouble(), 0.5);

    // The value is 0.5 now, so the press meets the handle and does not make the slider jump.
    const QPoint from = slider->mapToScene(QPointF(slider->width() * 0.5, slider->height() / 2)).toPoint();
    const QPoint to = slider->mapToScene(QPointF(slider->width() * 0.8, slider->height() / 2)).toPoint();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 5; ++step)
        MoveHeld(from + (to - from) * step / 5);
    QVERIFY(slider->property("pressed").toBool());
    const double held = slider->property("value").toDouble();
    // Whole pixels and the handle's own width keep the value from being exactly 0.8.
    QVERIFY(qAbs(held - 0.8) < 0.02);
    // Far from the held value, so a slider that followed the player would show it plainly.
    controls->setProperty("progress", 0.1);
    QCOMPARE(slider->property("value").toDouble(), held);
    // Nothing is reported on the way, even though the value has moved from 0.5 to about 0.8.
    QCOMPARE(edited.count(), 0);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(edited.count(), 1);
    // The user's position and not the 0.1 the player reported meanwhile.
    QCOMPARE(edited.first().first().toDouble(), held);
    // After the release the slider must follow the player again; a drag that cut the tie to
    // `progress` would leave it at the held value.
    controls->setProperty("progress", 0.2);
    QCOMPARE(slider->property("value").toDouble(), 0.2);
}

void PlayerControlsTest::playerStates()
{
    Load("gallery.qml");
    QQuickItem* controls = Item("playerControlView");
    QQuickItem* slider = FindItemsOfType(controls, "ProgressSlider").first();
    // Loading and a waiting like button are set up first, so that the state below has something to
    // clear.
    controls->setProperty("loadingState", true);
    Click(Item("likeButton"));

    Call(controls, "moveToPlayerNotStartedState");
    QCOMPARE(controls->property("playing").toBool(), false);
    QCOMPARE(controls->property("loadingState").toBool(), false);
    // Full and disabled: without a running player the slider shows 1.0 and cannot be moved.
    QCOMPARE(controls->property("progress").toDouble(), 1.0);
    QCOMPARE(slider->property("value").toDouble(), 1.0);
    QVERIFY(!slider->isEnabled());
    QVERIFY(TextShown(controls, "00:00"));
    QVERIFY(!TextShown(controls, "01:12"));
    QCOMPARE(controls->property("currentLikeStatus").toInt(), -1);
    QVERIFY(!FindItemsOfType(Item("likeButton"), "Throbber").first()->isVisible());
    QVERIFY(!Item("previousButton")->isEnabled());
    // The button's content item is its icon; its picture must agree with `playing`, here play and
    // after the next state stop.
    QCOMPARE(Item("playButton")->property("contentItem").value<QQuickItem*>()->property("source").toString(),
             UiKit::GetInstance()->PlayerControlViewPlayIconSource());

    Call(controls, "enableSlider");
    QVERIFY(slider->isEnabled());
    Call(controls, "disablePlayButton");
    QVERIFY(!Item("playButton")->isEnabled());
    Call(controls, "enablePlayButton");
    QVERIFY(Item("playButton")->isEnabled());

    // Likes are switched on and rated, so that the next state has to undo both.
    Call(controls, "enableLikeButtons");
    Call(controls, "setLikeStatus", {1});
    Call(controls, "moveToMusicPlaylistNotSelectedState");
    QCOMPARE(controls->property("playing").toBool(), true);
    QCOMPARE(controls->property("likeButtonsEnabled").toBool(), false);
    QCOMPARE(controls->property("currentLikeStatus").toInt(), -1);
    QVERIFY(Item("nextButton")->isEnabled());
    QCOMPARE(Item("playButton")->property("contentItem").value<QQuickItem*>()->property("source").toString(),
             UiKit::GetInstance()->PlayerControlViewStopIconSource());

    Call(controls, "enableLikeButtons");
    QVERIFY(Item("likeButton")->isEnabled());
    // Disliked is 0, so the -1 after disabling shows that the rating is dropped along with the
    // buttons.
    Call(controls, "setLikeStatus", {0});
    Call(controls, "disableLikeButtons");
    QCOMPARE(controls->property("currentLikeStatus").toInt(), -1);
    QVERIFY(!Item("likeButton")->isEnabled());
    QVERIFY(!Item("dislikeButton")->isEnabled());
}

void PlayerControlsTest::trackInfo()
{
    Load("gallery.qml");
    QQuickItem* info = Item("trackInfoView");
    QVERIFY(TextShown(info, "Утро в городе"));
    QVERIFY(TextShown(info, "Оркестр радио"));
    Call(info, "moveToPlayerNotStartedState");
    QVERIFY(TextShown(info, "Плеер ещё не запущен"));
    QVERIFY(TextShown(info, "Нажмите PLAY, чтобы начать!"));
    QCOMPARE(info->property("imageSource").toString(), UiKit::GetInstance()->TrackInfoViewpPedefinedPlaylistImageSource());

    // The title turns orange and back and then follows the theme again.
    QQuickItem* title = TextShown(info, "Плеер ещё не запущен");
    // `title` is looked up once and kept, so the same item is followed through the whole
    // animation.
    Call(info, "startShakeAnimation");
    const auto orange = [title] {
        const QColor color = title->property("color").value<QColor>();
        const QColor turned = UiKit::GetInstance()->LeftOrangeGradientColor();
        // Polling can miss the exact peak of the animation, so colours near the orange count as
        // well: less than 60 away in green and 100 in blue.
        return qAbs(color.green() - turned.green()) < 60 && qAbs(color.blue() - turned.blue()) < 100;
    };
    QTRY_VERIFY_WITH_TIMEOUT(orange(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(title->property("color").value<QColor>(), UiKit::GetInstance()->TrackInfoViewTrackTitleTextColor(), 1000);
    UseTheme(false);
    // Read without waiting: the colour must come from the theme directly and not be a value the
    // animation left behind.
    QCOMPARE(title->property("color").value<QColor>(), UiKit::GetInstance()->TrackInfoViewTrackTitleTextColor());
}

void PlayerControlsTest::bottomButtons()
{
    Load("gallery.qml");
    QQuickItem* buttons = Item("playerBottomButtonsView");
    QSignalSpy schedule(buttons, SIGNAL(scheduleClicked()));
    QSignalSpy ads(buttons, SIGNAL(adsListClicked()));
    QSignalSpy update(buttons, SIGNAL(updateScheduleClicked()));
    Click(Item("scheduleButton"));
    Click(Item("adsListButton"));
    Click(Item("updateScheduleButton"));
    QCOMPARE(schedule.count(), 1);
    QCOMPARE(ads.count(), 1);
    QCOMPARE(update.count(), 1);

    // A disabled button must swallow the click, so the count stays at 1 until the button is
    // enabled again.
    Call(buttons, "disableAdsButton");
    Click(Item("adsListButton"));
    QCOMPARE(ads.count(), 1);
    Call(buttons, "enableAdsButton");
    Click(Item("adsListButton"));
    QCOMPARE(ads.count(), 2);

    QQuickItem* throbber = FindItemsOfType(Item("updateScheduleButton"), "Throbber").first();
    Call(buttons, "showUpdateScheduleThrobber");
    QVERIFY(throbber->isVisible());
    // The throbber also stops clicks: an update under way cannot be asked for a second time.
    Click(Item("updateScheduleButton"));
    QCOMPARE(update.count(), 1);
    Call(buttons, "hideUpdateScheduleThrobber");
    QVERIFY(!throbber->isVisible());
    Click(Item("updateScheduleButton"));
    QCOMPARE(update.count(), 2);
}

void PlayerControlsTest::contentTabs_data()
{
    QTest::addColumn<bool>("enableCurrentTabClick");
    QTest::addColumn<bool>("animationEnable");
    QTest::addColumn<int>("signalsOnCurrent");
    // The index of the tab that wears the active colour after a click on "Видео": 1 where the mark
    // follows, 0 where it stays on "Музыка".
    QTest::addColumn<int>("markedAfterVideo");
    QTest::newRow("defaults") << false << true << 0 << 1;
    QTest::newRow("as on the now-playing page") << true << false << 1 << 0;
}

// A click on another tab, or on the current one when that is allowed, selects it and reports it;
// the mark follows only while animations are on.
void PlayerControlsTest::contentTabs()
{
    QFETCH(bool, enableCurrentTabClick);
    QFETCH(bool, animationEnable);
    QFETCH(int, signalsOnCurrent);
    QFETCH(int, markedAfterVideo);
    Load("gallery.qml");
    QQuickItem* tabs = Item("contentTabsView");
    tabs->setProperty("enableCurrentTabClick", enableCurrentTabClick);
    tabs->setProperty("animationEnable", animationEnable);
    QSignalSpy clicked(tabs, SIGNAL(tabClicked(int)));
    QQuickItem* music = TextShown(tabs, "Музыка");
    QQuickItem* video = TextShown(tabs, "Видео");
    // The three tabs share the width evenly, so their centres lie at 1/6, 1/2 and 5/6 of it. The
    // first is current at the start.
    ClickAt(tabs, QPointF(tabs->width() / 6, tabs->height() / 2));
    QCOMPARE(clicked.count(), signalsOnCurrent);

    ClickAt(tabs, QPointF(tabs->width() / 2, tabs->height() / 2));
    // The earlier count is added, since the click on the current tab has already been reported in
    // the second row.
    QCOMPARE(clicked.count(), signalsOnCurrent + 1);
    QCOMPARE(clicked.last().first().toInt(), 1);
    QCOMPARE(tabs->property("currentIndex").toInt(), 1);
    const QColor active = UiKit::GetInstance()->ContentTabsViewActiveTextColor();
    QQuickItem* marked = markedAfterVideo == 1 ? video : music;
    QQuickItem* unmarked = markedAfterVideo == 1 ? music : video;
    QTRY_COMPARE(marked->property("color").value<QColor>(), active);
    // Waits out the animation and looks again, so that a colour merely passing through, or a mark
    // that leaves late, does not slip by.
    QTest::qWait(300);
    QCOMPARE(marked->property("color").value<QColor>(), active);
    QVERIFY(unmarked->property("color").value<QColor>() != active);

    ClickAt(tabs, QPointF(tabs->width() * 5 / 6, tabs->height() / 2));
    QCOMPARE(clicked.last().first().toInt(), 2);
}

// Releasing on the other tab switches the state; every state change is reported, a screen's
// own included.
void PlayerControlsTest::musicPlaylistsTabs()
{
    Load("gallery.qml");
    QQuickItem* tabs = Item("musicPlaylistsTabs");
    QSignalSpy own(tabs, SIGNAL(ownPlaylistsClicked()));
    QSignalSpy stock(tabs, SIGNAL(stockPlaylistsClicked()));
    QCOMPARE(tabs->property("state").toString(), QString("own"));
    // Two tabs, so a quarter and three quarters of the width hit their centres. This one is
    // already current: no state change, hence no signal.
    ClickAt(tabs, QPointF(tabs->width() / 4, tabs->height() / 2));
    QCOMPARE(own.count() + stock.count(), 0);

    ClickAt(tabs, QPointF(tabs->width() * 3 / 4, tabs->height() / 2));
    QCOMPARE(tabs->property("state").toString(), QString("stock"));
    QCOMPARE(stock.count(), 1);
    QTRY_COMPARE(TextShown(tabs, "Готовые плейлисты")->property("color").value<QColor>(),
                 UiKit::GetInstance()->MusicPlaylistsTabsActiveTextColor());

    // Set by the test and not by a click; the report hangs on the change of state, so it comes all
    // the same.
    tabs->setProperty("state", "own");
    QCOMPARE(own.count(), 1);
    QCOMPARE(stock.count(), 1);
}

void PlayerControlsTest::bannerFlick_data()
{
    QTest::addColumn<qreal>("drag");
    QTest::addColumn<int>("flicks");
    QTest::addColumn<int>("closings");
    // 0.1 of the width is under the threshold of 0.15. It is held before the release, since speed
    // alone could carry the banner past the threshold.
    QTest::newRow("short, held") << 0.1 << 1 << 0;
    QTest::newRow("past the threshold") << 0.6 << 1 << 1;
    QTest::newRow("far") << 1.5 << 1 << 1;
    QTest::newRow("to the left") << -0.6 << 1 << 1;
    // The second flick passes the threshold too but asks for nothing more: two flicks, one
    // request.
    QTest::newRow("twice") << 0.6 << 2 << 1;
}

// Flicked sideways past 0.15 of its width the banner asks once to be closed, however far.
void PlayerControlsTest::bannerFlick()
{
    QFETCH(qreal, drag);
    QFETCH(int, flicks);
    QFETCH(int, closings);
    Load("gallery.qml");
    QQuickItem* banner = Item("localTimeWarningView");
    QSignalSpy closing(banner, SIGNAL(needClose()));
    const QPointF start(banner->width() / 2, banner->height() / 2);
    for (int i = 0; i < flicks; ++i) {
        // At 1.5 widths the end lies well outside the banner; the held button keeps the drag with
        // it.
        const QPointF end = start + QPointF(drag * banner->width(), 0);
        Drag(banner, start, end, 10, closings == 0 ? 200 : 0);
        // The banner must have sprung back before the next flick, or that one would start from a
        // shifted position.
        QTRY_COMPARE_WITH_TIMEOUT(banner->property("contentX").toReal(), 0.0, 3000);
    }
    QCOMPARE(closing.count(), closings);
    QCOMPARE(banner->property("isClosed").toBool(), closings > 0);
}

void PlayerControlsTest::bannerButtons()
{
    Load("gallery.qml");
    QQuickItem* banner = Item("localTimeWarningView");
    QSignalSpy closing(banner, SIGNAL(needClose()));
    QSignalSpy details(banner, SIGNAL(detailsClicked()));
    // The link's text is drawn through its gradient; the click goes to the place it covers.
    QQuickItem* more = ItemsWhere(banner, [](QQuickItem* item) {
        // No check for visibility, unlike in TextsShown, as the text item serves the gradient and
        // need not be visible itself.
        return item->inherits("QQuickText") && item->property("text").toString() == "Подробнее";
    }).first();
    Click(more);
    QCOMPARE(details.count(), 1);
    QCOMPARE(closing.count(), 0);
    Click(FindItemsOfType(banner, "CrossButton").first());
    // The cross reports each click, so two clicks give two requests, whereas repeated flicks ask
    // once.
    Click(FindItemsOfType(banner, "CrossButton").first());
    QCOMPARE(closing.count(), 2);
    QCOMPARE(details.count(), 1);
}

// Title and body show only with text; a picture row without a picture shows the placeholder.
void PlayerControlsTest::informationRows()
{
    Load("gallery.qml");
    QQuickItem* textRow = Item("textRow");
    QVERIFY(TextShown(textRow, "Код объекта"));
    const qreal both = textRow->height();
    textRow->setProperty("title", "");
    // An empty title must give its space back, not only vanish; the body stays readable.
    QTRY_VERIFY(textRow->height() < both);
    QVERIFY(TextShown(textRow, "shop-17"));
    textRow->setProperty("body", "");
    // With both texts empty nothing of the row remains, margins included.
    QTRY_COMPARE(textRow->height(), 0.0);

    QQuickItem* imageRow = Item("imageRow");
    QQuickItem* picture = FindItemsOfType(imageRow, "RoundedImage").first();
    QCOMPARE(picture->size(), QSizeF(51, 51));
    QVERIFY(imageRow->height() >= 51);
    QQuickItem* placeholder =
        ItemsWhere(picture, [](QQuickItem* item) { return item->objectName() == "placeholder"; }).value(0);
    // The pointer is checked first, as Shown counts null as shown.
    QVERIFY(placeholder && Shown(placeholder));
    QCOMPARE(placeholder->property("source").toString(), UiKit::GetInstance()->ObjectPlaceholderImageSource());

    QQuickItem* arrowRow = Item("arrowRow");
    QSignalSpy clicked(arrowRow, SIGNAL(clicked()));
    // A corner and the arrow's end both count: the whole row is the click area, not just its
    // content.
    ClickAt(arrowRow, QPointF(5, 5));
    ClickAt(arrowRow, QPointF(arrowRow->width() - 5, arrowRow->height() / 2));
    QCOMPARE(clicked.count(), 2);
}

void PlayerControlsTest::switchRow()
{
    Load("gallery.qml");
    QQuickItem* row = Item("switchRow");
    QSignalSpy selected(row, SIGNAL(selected(bool)));
    QQuickItem* switchView = FindItemsOfType(row, "SwitchView").first();
    // The switch's right edge, mapped into the row, must stand 16 px short of the row's own.
    QCOMPARE(switchView->mapToItem(row, QPointF(switchView->width(), 0)).x(), row->width() - 16);
    Click(switchView);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toBool(), true);
    QCOMPARE(row->property("isSelected").toBool(), true);
    // A value set from outside moves the switch without a signal; only the user's click is
    // reported.
    row->setProperty("isSelected", false);
    QCOMPARE(selected.count(), 1);
    row->setProperty("isSelectable", false);
    Click(switchView);
    QCOMPARE(selected.count(), 1);
}

// Switched off, the row shows its title and switch only; on again, body and slider come back.
void PlayerControlsTest::sliderSwitchRowFolds()
{
    Load("gallery.qml");
    QQuickItem* row = Item("sliderSwitchRow");
    QSignalSpy selected(row, SIGNAL(selected(bool)));
    QQuickItem* title = TextShown(row, "Сведение музыки");
    QQuickItem* body = TextShown(row, "Интервал сведения треков: 7 сек");
    QQuickItem* slider = FindItemsOfType(row, "ValueSlider").first();
    QVERIFY(body && slider->isVisible());
    // The gallery opens this row switched on, so all three parts add to the height, with 28 px
    // around and between them.
    QCOMPARE(row->height(), title->height() + body->height() + slider->height() + 28);

    Click(FindItemsOfType(row, "SwitchView").first());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toBool(), false);
    QVERIFY(!body->isVisible());
    QVERIFY(!slider->isVisible());
    // Body and slider leave no gap behind: their heights go and the spacing shrinks from 28 to 24.
    QCOMPARE(row->height(), title->height() + 24);

    row->setProperty("isSelected", true);
    QCOMPARE(selected.count(), 1);
    QVERIFY(slider->isVisible());
    row->setProperty("isSelecable", false);
    Click(FindItemsOfType(row, "SwitchView").first());
    QCOMPARE(selected.count(), 1);
}

void PlayerControlsTest::sliderRows_data()
{
    QTest::addColumn<QString>("row");
    // Both rows offer the same slider properties and signal, so one test serves them by name.
    QTest::newRow("slider") << "sliderRow";
    QTest::newRow("slider and switch") << "sliderSwitchRow";
}

// Each whole number a user's move reaches is reported when it differs from the last one known;
// values set from outside report nothing and become the last one known.
void PlayerControlsTest::sliderRows()
{
    QFETCH(QString, row);
    Load("gallery.qml");
    QQuickItem* item = Item(row);
    QQuickItem* slider = FindItemsOfType(item, "ValueSlider").first();
    QSignalSpy reported(item, SIGNAL(sliderValueSelected(int)));
    // Returns what was reported since the last call and empties the spy, so each check sees its
    // own moves alone.
    const auto values = [&reported] {
        QList<int> list;
        for (const QList<QVariant>& arguments : reported)
            list << arguments.first().toInt();
        reported.clear();
        return list;
    };
    const qreal from = item->property("sliderFrom").toReal();
    const qreal to = item->property("sliderTo").toReal();
    const auto at = [&](qreal value) {
        // Turns a value into a point on the slider: `from` lies at x 0 and `to` at the full width.
        // With a range of 0 to 10 and a width of 200, 7 would be at x 140.
        return QPointF(slider->width() * (value - from) / (to - from), slider->height() / 2);
    };
    const int start = item->property("sliderValue").toInt();
    QCOMPARE(slider->property("value").toReal(), qreal(start));

    // Ten moves over three units are 0.3 apart, so no whole number is skipped. The starting value
    // is already known and not among the reports.
    Drag(slider, at(start), at(start + 3));
    QCOMPARE(values(), QList<int>({start + 1, start + 2, start + 3}));
    QCOMPARE(item->property("sliderValue").toInt(), start + 3);

    // Within the same whole number: nothing new to report.
    Drag(slider, at(start + 3), at(start + 3.3));
    QCOMPARE(values(), QList<int>());

    item->setProperty("sliderValue", from);
    QCOMPARE(slider->property("value").toReal(), from);
    QCOMPARE(values(), QList<int>());
    // After the change from outside, `from` is the last value known, so the reports begin one
    // above it.
    Drag(slider, at(from), at(from + 2));
    QCOMPARE(values(), QList<int>({int(from) + 1, int(from) + 2}));

    // Back to a value set from outside, after a move away from it: the user's choice counts.
    item->setProperty("sliderValue", to);
    Drag(slider, at(to), at(to - 1));
    Drag(slider, at(to - 1), at(to));
    // The list was not emptied between the two drags, so it holds both moves in order.
    QCOMPARE(values(), QList<int>({int(to) - 1, int(to)}));
}

// Rows added to the card stack in its column; the card grows with them.
void PlayerControlsTest::listInfoViewGrows()
{
    Load("gallery.qml");
    QQuickItem* card = Item("listInfoView");
    const qreal before = card->height();
    // Made with the view's engine, since items of different engines cannot share a scene.
    QQmlComponent row(view->engine());
    // Built from text, so no file is needed; the URL merely tells where relative paths start and
    // what to call the source in errors.
    row.setData("import QtQuick 2.15\nimport \"qrc:/ui_kit/controls\"\n"
                "InfoItemTextView { objectName: \"addedRow\"; title: \"Адрес объекта\"; body: \"ул. Мира, 5\" }",
                QUrl("qrc:/ui_player_controls/added_row.qml"));
    QVERIFY2(row.isReady(), qPrintable(row.errorString()));
    Call(card, "addItem", {QVariant::fromValue(static_cast<QObject*>(&row))});
    QQuickItem* added = Item("addedRow");
    QVERIFY(added);
    // 12 px of spacing come with the new row. The card is laid out later than the call, hence the
    // polling.
    QTRY_COMPARE(card->height(), before + 12 + added->height());
    QCOMPARE(added->width(), card->width());
    QVERIFY(added->mapToItem(card, QPointF()).y() > Item("sliderSwitchRow")->mapToItem(card, QPointF()).y());

    QQmlComponent missing(view->engine());
    missing.setData("import QtQuick 2.15\nNoSuchType {}", QUrl("qrc:/ui_player_controls/missing.qml"));
    {
        // A warning fails a test otherwise; this one is expected, and the braces limit the
        // permission to the single call.
        ExpectedQmlWarning logged("Error creating item");
        Call(card, "addItem", {QVariant::fromValue(static_cast<QObject*>(&missing))});
    }
    // A component that cannot be created must leave no gap: not even the 12 px of spacing are
    // added.
    QCOMPARE(card->height(), before + 12 + added->height());
}

void PlayerControlsTest::trackCountWord_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "1 трек";
    QTest::newRow("3") << 3 << "3 трека";
    QTest::newRow("5") << 5 << "5 треков";
    // The last two digits decide before the last one does: 11 ends in 1 like 21 but takes the form
    // of 5, and so do 12 and 14.
    QTest::newRow("11") << 11 << "11 треков";
    QTest::newRow("12") << 12 << "12 треков";
    QTest::newRow("14") << 14 << "14 треков";
    QTest::newRow("21") << 21 << "21 трек";
    QTest::newRow("22") << 22 << "22 трека";
    QTest::newRow("25") << 25 << "25 треков";
    // Shows that the exception looks at count % 100 and not at the number itself: 111 goes with
    // 11, not with 21.
    QTest::newRow("111") << 111 << "111 треков";
    QTest::newRow("112") << 112 << "112 треков";
    QTest::newRow("0") << 0 << "0 треков";
}

// The word after a playlist's track count follows the Russian plural.
void PlayerControlsTest::trackCountWord()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    Load("gallery.qml");
    QQuickItem* period = FindItemsOfType(Item("scheduleList"), "PeriodItem").first();
    // Passed as text here, while scheduleModel gives the same property a number; both must lead to
    // the right word.
    period->setProperty("musicPlaylisttrackCount", QString::number(count));
    QVERIFY2(TextShown(period, text), qPrintable(text));
}

// A playlist id of 0 shows "Плейлист не установлен" in place of the playlist's row; the row of a
// set playlist reports its id.
void PlayerControlsTest::playlistNotSet()
{
    Load("gallery.qml");
    QQuickItem* period = FindItemsOfType(Item("scheduleList"), "PeriodItem").first();
    QSignalSpy clicked(Root(), SIGNAL(playlistClicked(QString, int)));
    // A period has three playlists, music, video and photo. Two start without an id, and clearing
    // the music one below makes three.
    QCOMPARE(TextsShown(period, "Плейлист не установлен").size(), 2);
    QVERIFY(TextShown(period, "Утренний"));
    // The rows come in the order music, video, photo, so first() is music and last() is photo.
    // Hidden rows are in the list too.
    QQuickItem* musicRow = FindItemsOfType(period, "InfoItemImageViewWithArrow").first();
    Click(musicRow);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toString(), QString("music"));
    QCOMPARE(clicked.first().at(1).toInt(), 7);

    period->setProperty("musicPlaylistsId", 0);
    QCOMPARE(TextsShown(period, "Плейлист не установлен").size(), 3);
    QVERIFY(!Shown(musicRow));
    period->setProperty("photoPlaylistsId", 3);
    period->setProperty("photoPlaylistName", "Витрина");
    // The photo row has only just appeared and needs a layout before a click can hit it.
    QVERIFY(WaitForRendering(View()));
    QQuickItem* photoRow = FindItemsOfType(period, "InfoItemImageViewWithArrow").last();
    QVERIFY(Shown(photoRow));
    Click(photoRow);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.last().at(0).toString(), QString("photo"));
    QCOMPARE(clicked.last().at(1).toInt(), 3);
}

// Schedules and their periods added through the model show as blocks with a card per period.
void PlayerControlsTest::scheduleModel()
{
    Load("gallery.qml");
    QObject* model = Item("scheduleList")->property("model").value<QObject*>();
    QVERIFY(model);
    // The gallery already holds one schedule, so this one gets index 1, which addPeriod uses
    // below.
    Call(model, "addDay", {"Выходные", "Сб, вс"});
    QVariantMap period;
    period["name"] = "Вечер";
    period["timeInterval"] = "18:00 - 23:00";
    period["volume"] = "Музыки: 60\nРекламы: 90";
    period["musicPlaylistsCover"] = "";
    period["musicPlaylistName"] = "Вечерний";
    period["musicPlaylisttrackCount"] = 3;
    period["musicPlaylistsId"] = 9;
    for (const QString& type : {"video", "photo"}) {
        // The keys are put together from the type, for instance "videoPlaylistsCover". An id of 0
        // marks the playlist as not set.
        period[type + "PlaylistsCover"] = "";
        period[type + "PlaylistName"] = "";
        period[type + "PlaylisttrackCount"] = 0;
        period[type + "PlaylistsId"] = 0;
    }
    Call(model, "addPeriod", {1, period});
    // The map goes into the argument list as a copy, so it can be changed and used again; the
    // second period differs in its name alone.
    period["name"] = "Ночь";
    Call(model, "addPeriod", {1, period});
    QVERIFY(WaitForRendering(View()));

    const QList<QQuickItem*> blocks = FindItemsOfType(Item("scheduleList"), "ScheduleDay");
    QCOMPARE(blocks.size(), 2);
    QVERIFY(TextShown(blocks.at(1), "Выходные"));
    QVERIFY(TextShown(blocks.at(1), "Сб, вс"));
    // The gallery's own schedule must not gain a period meant for the new one.
    QCOMPARE(FindItemsOfType(blocks.at(0), "PeriodItem").size(), 1);
    QCOMPARE(FindItemsOfType(blocks.at(1), "PeriodItem").size(), 2);
    QVERIFY(TextShown(blocks.at(1), "Вечер"));
    QVERIFY(TextShown(blocks.at(1), "Ночь"));
    // Once per period, as both carry the same music playlist with 3 tracks.
    QCOMPARE(TextsShown(blocks.at(1), "3 трека").size(), 2);
    QVERIFY(TextShown(blocks.at(1), "Музыки: 60\nРекламы: 90"));
    // The block must grow with its cards, or the ones added later would run over what follows.
    QCOMPARE(blocks.at(1)->height(), blocks.at(1)->property("column").value<QQuickItem*>()->height());
}

void PlayerControlsTest::signUpSuccessView()
{
    Load("gallery.qml");
    QQuickItem* card = Item("signUpSuccessView");
    QVERIFY(TextShown(card, "Город"));
    // Set after loading, so the card has to follow the property and not just read it once.
    card->setProperty("cityText", "г.Самара");
    QVERIFY(TextShown(card, "г.Самара"));
}

// Provides the application object and the run over all tests. The moc file has to be included
// below, because classes with Q_OBJECT are declared in this source and not in a header.
QTEST_MAIN(PlayerControlsTest)
#include "PlayerControlsTest.moc"
