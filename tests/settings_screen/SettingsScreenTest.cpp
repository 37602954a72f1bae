#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/PrivateSink.h"
#include "support/Screens.h"
#include "support/SettingsPageFixture.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SettingsWidgetDesktop.h"
#include "ui/desktop/ViewAppLogWidgetWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace {

// Set when a thread other than the GUI thread asks Qt for the screens.
std::atomic<bool> sScreensAskedOffTheGuiThread{false};

} // namespace

// Stands in for Qt's own, which it calls: a screen unplugged is freed on the GUI thread, so no
// other thread may hold one. The program's libraries reach Qt's function through this one.
QList<QScreen*> QGuiApplication::screens()
{
    using Screens = QList<QScreen*> (*)();
    static const auto qtScreens = reinterpret_cast<Screens>(dlsym(RTLD_NEXT, "_ZN15QGuiApplication7screensEv"));
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        sScreensAskedOffTheGuiThread = true;
    return qtScreens();
}

using Core::Settings;
using UI::Desktop::PlayerWidgetDesktop;
using UI::Desktop::ViewAppLogWidgetWidgetDesktop;
using namespace TestSupport;

namespace {

QList<double> Doubles(const QVariant& stored)
{
    QList<double> values;
    for (const QVariant& value : stored.toList())
        values << value.toDouble();
    return values;
}

QList<double> Doubles(const std::vector<double>& values)
{
    return QList<double>(values.begin(), values.end());
}

// As the equalizer saves them: with one decimal.
QList<double> OneDecimal(const QList<double>& values)
{
    QList<double> rounded;
    for (double value : values)
        rounded << std::round(value * 10) / 10;
    return rounded;
}

// The settings file's lock, as another process holds it, for `milliseconds` at most: a write
// made on the GUI thread, which would wait for it, makes the GUI late instead of stuck.
class HeldLock {
public:
    HeldLock(const QString& path, int milliseconds) : lock(path)
    {
        held = lock.tryLock(0);
        holder = std::thread([this, milliseconds] {
            std::unique_lock<std::mutex> guard(mutex);
            released.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return releasing; });
            lock.unlock();
        });
    }
    ~HeldLock() { Release(); }

    bool IsHeld() const { return held; }
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            releasing = true;
        }
        released.notify_all();
        if (holder.joinable())
            holder.join();
    }

private:
    QLockFile lock;
    bool held = false;
    std::mutex mutex;
    std::condition_variable released;
    bool releasing = false;
    std::thread holder;
};

} // namespace

// The settings page in the shell, reached through the side bar, against the settings file.
class SettingsScreenTest : public SettingsPageFixture {
    Q_OBJECT

private slots:
    void init();

    void switchesWriteTheirKeys_data();
    void switchesWriteTheirKeys();
    void slidersWriteTheirKeys_data();
    void slidersWriteTheirKeys();
    void updateIntervalOutsideTheList();
    void controlDisabled_data();
    void controlDisabled();
    void rowLabelsShowWhole_data();
    void rowLabelsShowWhole();

    void audioOutputList_data();
    void audioOutputList();
    void videoOutputList_data();
    void videoOutputList();
    void listsCloseEachOther();

    void equalizerNamesTheStoredPreset_data();
    void equalizerNamesTheStoredPreset();
    void storedValuesOfNoPresetKeepTheName();
    void presetMovesTheSlidersUntilSaved_data();
    void presetMovesTheSlidersUntilSaved();
    void presetIndexOfTheCountIsIgnored();
    void saveDuringThePresetsMoveStoresThePreset_data();
    void saveDuringThePresetsMoveStoresThePreset();

    void writesNeverWaitForTheFile();
    void writesStillWaitingAtQuitAreMade();

private:
    QString Screenshot(const QString& name) const;
    QString EqualizerScreenshot() const;
};

void SettingsScreenTest::init()
{
    SettingsPageFixture::init();
    QVERIFY(WaitForSettingsWrites());
    QFile::remove(SettingsPath());
}

// The cards of the settings and the side bar take more of the window than the page's own
// background.
QString SettingsScreenTest::Screenshot(const QString& name) const
{
    return ScreenshotProblem(SaveScreenshot(window.get(), name), UI::UiKit::GetInstance()->ListInfoViewBackgroundColor());
}

// The veil over the page mixes its colours: the equalizer's card is what shows the theme.
QString SettingsScreenTest::EqualizerScreenshot() const
{
    const QImage image = SaveScreenshot(window.get(), "equalizer");
    QQuickItem* card = PageItem("showPresets")->parentItem();
    const QPoint page = QuickWidgetOf(this->page)->mapTo(window.get(), QPoint());
    const QRect area = SceneRect(card).toRect().translated(page);
    return ScreenshotProblem(image.copy(area), UI::UiKit::GetInstance()->EqualizerContentBackgroundColor());
}

// Each switch writes its key at a click; the next showing reads the file again, also a value
// written by someone else.
void SettingsScreenTest::switchesWriteTheirKeys_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byDefault");
    QTest::newRow("shuffle music") << "shuffleMusicSwitch" << "shuffle_music" << true;
    QTest::newRow("shuffle video") << "shuffleVideoSwitch" << "shuffle_video" << true;
    QTest::newRow("shuffle photo") << "shufflePhotoSwitch" << "shuffle_photo" << true;
    QTest::newRow("crossfade") << "crossfadeMusicSwitch" << "use_crossfade" << false;
    QTest::newRow("equalizer") << "equalizerSwitch" << "use_equalizer" << false;
    QTest::newRow("auto-play") << "autoPlayOnAppStart" << "auto_play_on_app_start" << false;
    QTest::newRow("auto-show") << "autoShowVideoPhoto" << "auto_show_video_photo" << true;
}

void SettingsScreenTest::switchesWriteTheirKeys()
{
    QFETCH(QString, row);
    QFETCH(QString, key);
    QFETCH(bool, byDefault);
    QVERIFY(OpenSettings());
    QCOMPARE(PageProperty(row, "isSelected").toBool(), byDefault);

    ClickSwitchOf(row);
    QCOMPARE(PageProperty(row, "isSelected").toBool(), !byDefault);
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored(key), QVariant(!byDefault));
    ShowAgain();
    QCOMPARE(PageProperty(row, "isSelected").toBool(), !byDefault);

    Store({{key, byDefault}});
    ShowAgain();
    QCOMPARE(PageProperty(row, "isSelected").toBool(), byDefault);
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored(key), QVariant(byDefault));
}

// The ends and the values the settings name; the slider of the update interval is an index into
// 15, 30, 45, 60 minutes, that of the photos the duration less one second.
void SettingsScreenTest::slidersWriteTheirKeys_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("body");
    QTest::newRow("photo, first position") << "photoDuration" << "photos_duration" << -5.0 << 0 << 1
                                           << "Длительность фото: 1 сек.";
    QTest::newRow("photo, last position") << "photoDuration" << "photos_duration" << 25.0 << 19 << 20
                                          << "Длительность фото: 20 сек.";
    QTest::newRow("photo, 8 s") << "photoDuration" << "photos_duration" << 7.0 << 7 << 8
                                << "Длительность фото: 8 сек.";
    QTest::newRow("crossfade 7 s") << "crossfadeMusicSwitch" << "crossfade_interval" << 7.0 << 7 << 7
                                   << "Интервал сведения треков: 7 сек";
    QTest::newRow("crossfade, last position") << "crossfadeMusicSwitch" << "crossfade_interval" << 30.0 << 20
                                              << 20 << "Интервал сведения треков: 20 сек";
    QTest::newRow("update, first position") << "scheduleUpdate" << "update_interval" << -1.0 << 0 << 15
                                            << "Каждые 15 минут";
    QTest::newRow("update, second position") << "scheduleUpdate" << "update_interval" << 1.0 << 1 << 30
                                             << "Каждые 30 минут";
}

void SettingsScreenTest::slidersWriteTheirKeys()
{
    QFETCH(QString, row);
    QFETCH(QString, key);
    QFETCH(double, position);
    QFETCH(int, sliderValue);
    QFETCH(int, written);
    QFETCH(QString, body);
    Store({{"use_crossfade", true}});
    QVERIFY(OpenSettings());

    DragSlider(row, position);
    QCOMPARE(PageProperty(row, "body").toString(), body);
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored(key).toInt(), written);

    // What the next showing reads, the file holds.
    QFile::remove(SettingsPath());
    ShowAgain();
    QVERIFY(PageProperty(row, "body").toString() != body);
    Store({{"use_crossfade", true}, {key, written}});
    ShowAgain();
    QCOMPARE(PageProperty(row, "sliderValue").toInt(), sliderValue);
    QCOMPARE(PageProperty(row, "body").toString(), body);
}

// The getter reads a stored interval outside the list as the default, an hour.
void SettingsScreenTest::updateIntervalOutsideTheList()
{
    Store({{"update_interval", 25}});
    QVERIFY(OpenSettings());
    QCOMPARE(PageProperty("scheduleUpdate", "sliderValue").toInt(), 3);
    QCOMPARE(PageProperty("scheduleUpdate", "body").toString(), QString("Каждые 60 минут"));
}

// With control from the player disabled for the object, the notice shows and only the
// equalizer, the outputs, the test sound and the log stay at the user's hand; the page keeps
// that state when the object allows it again.
void SettingsScreenTest::controlDisabled_data()
{
    AddThemeRows();
}

void SettingsScreenTest::controlDisabled()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    Store({{"use_crossfade", true}});
    QVERIFY(OpenSettings());
    QVERIFY(!PageItem("controlDisabledNotice")->isVisible());
    auto object = StandInObject();
    object.disable_player_control = true;
    auto* database = Core::DataBase::DbManager::GetInstance();
    QVERIFY(database->SaveAuthData(object, ServerWithContacts(*service), kLogin, kPassword, kStandInToken));
    ShowAgain();
    QVERIFY(PageItem("controlDisabledNotice")->isVisible());
    QVERIFY(TextShown(page, "Управление из плеера запрещено"));
    QCOMPARE(page->GetPropertyOfChild("shuffleMusicSwitch", "isSelectable").toBool(), false);
    const QString problem = Screenshot("settings_control_disabled");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    for (const char* row : {"shuffleMusicSwitch", "shuffleVideoSwitch", "shufflePhotoSwitch",
                            "crossfadeMusicSwitch", "autoPlayOnAppStart", "autoShowVideoPhoto"}) {
        const bool before = PageProperty(row, "isSelected").toBool();
        ClickSwitchOf(row);
        QVERIFY2(PageProperty(row, "isSelected").toBool() == before, row);
    }
    DragSlider("crossfadeMusicSwitch", 5);
    DragSlider("scheduleUpdate", 0);
    DragSlider("photoDuration", 12);
    ClickSwitchOf("equalizerSwitch");
    QVERIFY(WaitForSettingsWrites());
    QStringList keys = QSettings(SettingsPath(), QSettings::IniFormat).allKeys();
    keys.removeAll("dark_theme");
    keys.sort();
    QCOMPARE(keys, QStringList({"use_crossfade", "use_equalizer"}));
    QCOMPARE(Stored("use_equalizer"), QVariant(true));
    QCOMPARE(PageProperty("crossfadeMusicSwitch", "body").toString(), QString("Интервал сведения треков: 10 сек"));

    Click(PageItem("chooseAudioOutput"));
    QVERIFY(PageItem("audioOutputsRectangle")->isVisible());
    Click(PageItem("chooseAudioOutput"));
    Click(PageItem("openLogButton"));
    auto* viewer = TopAs<ViewAppLogWidgetWidgetDesktop>();
    QVERIFY(viewer);
    QVERIFY(WaitForRendering(viewer));
    Click(FindItem(viewer, "backButton"));
    QTRY_VERIFY(TopAs<PlayerWidgetDesktop>() == shell);
    QVERIFY(OpenEqualizer());

    object.disable_player_control = false;
    QVERIFY(database->SaveAuthData(object, ServerWithContacts(*service), kLogin, kPassword, kStandInToken));
    ShowAgain();
    QVERIFY(PageItem("controlDisabledNotice")->isVisible());
}

void SettingsScreenTest::rowLabelsShowWhole_data()
{
    AddWindowAndThemeRows();
}

// With every row as long as it gets (the crossfade's body and slider, the equalizer's icon
// beside its title), each label shows whole on the page or in the part that scrolls.
void SettingsScreenTest::rowLabelsShowWhole()
{
    QFETCH(QSize, window);
    QFETCH(bool, dark);
    UseTheme(dark);
    Store({{"use_crossfade", true}, {"use_equalizer", true}});
    QVERIFY(OpenSettings());
    QVERIFY(ResizeWindow(window));
    QVERIFY(PageItem("equalizerIcon")->isVisible());
    const QStringList cut = TextsNotWhole(QuickWidgetOf(page)->rootObject());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // On a tall window the page's own colour shows more than the cards: the card of the longest
    // label shows the theme.
    const QImage image = SaveScreenshot(this->window.get(), "settings_" + SizeText(window));
    QQuickItem* card = PageItem("autoShowVideoPhoto")->parentItem()->parentItem();
    const QPoint origin = QuickWidgetOf(page)->mapTo(this->window.get(), QPoint());
    const QRect area = SceneRect(card).toRect().translated(origin);
    const QString problem = ScreenshotProblem(image, UI::UiKit::GetInstance()->ListInfoViewBackgroundColor(), 0, area);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The list names the devices as libVLC describes them; a choice is written, while the button
// keeps its text until the page is shown again.
void SettingsScreenTest::audioOutputList_data()
{
    AddThemeRows();
}

void SettingsScreenTest::audioOutputList()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    PrivateSink sink;
    QVERIFY(sink.IsLoaded());
    QVERIFY(WaitUntilListed(sink));
    QVERIFY(OpenSettings());
    const QString first = QString::fromStdString(Settings::GetAudioOutputs().front().description);
    QCOMPARE(PageProperty("chooseAudioOutput", "text").toString(), first);
    QVERIFY(!PageItem("audioOutputsRectangle")->isVisible());

    Click(PageItem("chooseAudioOutput"));
    QQuickItem* rectangle = PageItem("audioOutputsRectangle");
    QVERIFY(rectangle->isVisible());
    QQuickItem* list = PageItem("audioOutputsListView");
    const int rows = list->property("count").toInt();
    QVERIFY(rows >= 3);
    const double room = QuickWidgetOf(page)->rootObject()->property("audioOutputsMaxHeightDropDown").toDouble();
    QCOMPARE(rectangle->height(), std::min(48.0 * rows + 4, room));
    const QString problem = Screenshot("settings_audio_list");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QQuickItem* row = RowShowing(list, sink.Name());
    QVERIFY(row);
    Click(row);
    QVERIFY(!rectangle->isVisible());
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored("audio_output").toString(), sink.Name());
    QCOMPARE(PageProperty("chooseAudioOutput", "text").toString(), first);
    ShowAgain();
    QCOMPARE(PageProperty("chooseAudioOutput", "text").toString(), sink.Name());
}

// Screens as "W x H name"; a choice shows at once and is written.
void SettingsScreenTest::videoOutputList_data()
{
    AddThemeRows();
}

void SettingsScreenTest::videoOutputList()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    QVERIFY(OpenSettings());
    const auto screens = Settings::GetVideoOutputs();
    QVERIFY(!screens.empty());
    const auto text = [](const Core::VideoOutput& screen) {
        return QString("%1 x %2 %3")
            .arg(screen.size.width())
            .arg(screen.size.height())
            .arg(QString::fromStdString(screen.name));
    };
    QCOMPARE(PageProperty("chooseVideoOutput", "text").toString(), text(screens.front()));

    Click(PageItem("chooseVideoOutput"));
    QVERIFY(PageItem("videoOutputsRectangle")->isVisible());
    QQuickItem* list = PageItem("videoOutputsListView");
    QCOMPARE(list->property("count").toInt(), int(screens.size()));
    const QString problem = Screenshot("settings_video_list");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QQuickItem* row = RowShowing(list, text(screens.back()));
    QVERIFY(row);
    sScreensAskedOffTheGuiThread = false;
    Click(row);
    QVERIFY(!PageItem("videoOutputsRectangle")->isVisible());
    QCOMPARE(PageProperty("chooseVideoOutput", "text").toString(), text(screens.back()));
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored("video_output").toString(), QString::fromStdString(screens.back().name));
    QVERIFY2(!sScreensAskedOffTheGuiThread, "the settings worker looked at the screens");
    ShowAgain();
    QCOMPARE(PageProperty("chooseVideoOutput", "text").toString(), text(screens.back()));
}

// Opening one list closes the other; its button closes it again; leaving the page closes both.
void SettingsScreenTest::listsCloseEachOther()
{
    QVERIFY(OpenSettings());
    QQuickItem* audio = PageItem("audioOutputsRectangle");
    QQuickItem* video = PageItem("videoOutputsRectangle");
    Click(PageItem("chooseAudioOutput"));
    QVERIFY(audio->isVisible() && !video->isVisible());
    Click(PageItem("chooseVideoOutput"));
    QVERIFY(!audio->isVisible() && video->isVisible());
    Click(PageItem("chooseVideoOutput"));
    QVERIFY(!audio->isVisible() && !video->isVisible());
    Click(PageItem("chooseVideoOutput"));
    Click(PageItem("chooseAudioOutput"));
    QVERIFY(audio->isVisible() && !video->isVisible());
    Click(PageItem("chooseAudioOutput"));
    QVERIFY(!audio->isVisible());

    Click(PageItem("chooseAudioOutput"));
    ShowAgain();
    QVERIFY(!audio->isVisible() && !video->isVisible());
    Click(PageItem("chooseVideoOutput"));
    ShowAgain();
    QVERIFY(!audio->isVisible() && !video->isVisible());
}

// Stored values within 0.1 of a preset name it.
void SettingsScreenTest::equalizerNamesTheStoredPreset_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("name");
    const QStringList names{"Flat",     "Classical", "Club",  "Dance",  "Full bass", "Full bass and treble",
                            "Full treble", "Headphones", "Large Hall", "Live", "Party", "Pop",
                            "Reggae",   "Rock",      "Ska",   "Soft",   "Soft rock", "Techno"};
    for (int index = 0; index < names.size(); ++index)
        QTest::newRow(qPrintable(names[index])) << index << names[index];
}

void SettingsScreenTest::equalizerNamesTheStoredPreset()
{
    QFETCH(int, preset);
    QFETCH(QString, name);
    const auto presets = Settings::GetAudioPresets();
    QCOMPARE(int(presets.size()), 18);
    const auto& stored = presets[size_t(preset)];
    // Off by less than 0.1 each.
    QVariantList storedBands;
    for (double band : stored.bands)
        storedBands << band + 0.05;
    Store({{"equalizer_amplifier", stored.amplifier - 0.05}, {"equalizer_bands", storedBands}});
    QVERIFY(OpenSettings());
    QVERIFY(OpenEqualizer());
    QTRY_COMPARE(PageProperty("showPresets", "text").toString(), name);
}

// Values of no preset leave the button as it was at the last opening.
void SettingsScreenTest::storedValuesOfNoPresetKeepTheName()
{
    const auto presets = Settings::GetAudioPresets();
    QVERIFY(!presets.empty());
    QVERIFY(OpenSettings());
    QVERIFY(OpenEqualizer());
    QCOMPARE(PageProperty("showPresets", "text").toString(), QString("Эквалайзер"));
    Click(PageItem("showPresets"));
    Click(FindItemsOfType(PageItem("presetsListView"), "StringDelegate").first());
    QCOMPARE(PageProperty("showPresets", "text").toString(), QString::fromStdString(presets.front().name));
    Click(FindItemsOfType(PageItem("equalizer"), "CrossButton").first());
    QVERIFY(!PageItem("equalizer")->isVisible());

    QVERIFY(OpenEqualizer());
    QCOMPARE(PageProperty("showPresets", "text").toString(), QString::fromStdString(presets.front().name));
}

// A preset moves the sliders and names itself; the file keeps the old values until "Сохранить".
void SettingsScreenTest::presetMovesTheSlidersUntilSaved_data()
{
    AddThemeRows();
}

void SettingsScreenTest::presetMovesTheSlidersUntilSaved()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    const auto presets = Settings::GetAudioPresets();
    QVERIFY(presets.size() > 3);
    const auto& chosen = presets[3];
    Store({{"equalizer_amplifier", 1.5}});
    QVERIFY(OpenSettings());
    QVERIFY(OpenEqualizer());
    QTRY_COMPARE(EqualizerSliders().first()->property("sliderValue").toDouble(), 1.5);

    Click(PageItem("showPresets"));
    QVERIFY(PageItem("presetsRectangle")->isVisible());
    QList<QQuickItem*> rows;
    QTRY_VERIFY((rows = FindItemsOfType(PageItem("presetsListView"), "StringDelegate")).size() > 3);
    const QString problem = EqualizerScreenshot();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    Click(rows[3]);
    QVERIFY(!PageItem("presetsRectangle")->isVisible());
    QCOMPARE(PageProperty("showPresets", "text").toString(), QString::fromStdString(chosen.name));
    const QList<QQuickItem*> sliders = EqualizerSliders();
    QCOMPARE(sliders.size(), 11);
    QTRY_COMPARE(OneDecimal({sliders.first()->property("sliderValue").toDouble()}), OneDecimal({chosen.amplifier}));
    for (size_t band = 0; band < chosen.bands.size(); ++band)
        QTRY_COMPARE(OneDecimal({sliders[int(band) + 1]->property("sliderValue").toDouble()}),
                     OneDecimal({chosen.bands[band]}));
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored("equalizer_amplifier").toDouble(), 1.5);
    QVERIFY(!Stored("equalizer_bands").isValid());

    Click(TextShown(page, "Сохранить"));
    QVERIFY(!PageItem("equalizer")->isVisible());
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(OneDecimal({Stored("equalizer_amplifier").toDouble()}), OneDecimal({chosen.amplifier}));
    QCOMPARE(Doubles(Stored("equalizer_bands")), OneDecimal(Doubles(chosen.bands)));
}

// The panel reports the index of a row; one past the last, or below the first, changes nothing.
void SettingsScreenTest::presetIndexOfTheCountIsIgnored()
{
    const auto presets = Settings::GetAudioPresets();
    QVERIFY(OpenSettings());
    QQuickItem* equalizer = OpenEqualizer();
    QVERIFY(equalizer);
    const QList<QQuickItem*> sliders = EqualizerSliders();
    // The stored amplification, the default, and flat bands.
    QTRY_COMPARE(sliders.first()->property("sliderValue").toDouble(), 5.0);
    QMetaObject::invokeMethod(equalizer, "presetClicked", Q_ARG(int, int(presets.size())));
    QMetaObject::invokeMethod(equalizer, "presetClicked", Q_ARG(int, -1));
    QCOMPARE(PageProperty("showPresets", "text").toString(), QString("Эквалайзер"));
    // Longer than the sliders' animation.
    QTest::qWait(300);
    QCOMPARE(sliders.first()->property("sliderValue").toDouble(), 5.0);
    for (QQuickItem* band : sliders.mid(1))
        QCOMPARE(band->property("sliderValue").toDouble(), 0.0);
}

void SettingsScreenTest::saveDuringThePresetsMoveStoresThePreset_data()
{
    AddThemeRows();
}

// "Сохранить" while the sliders are still on their way to a preset stores the preset.
void SettingsScreenTest::saveDuringThePresetsMoveStoresThePreset()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    const auto presets = Settings::GetAudioPresets();
    QVERIFY(presets.size() > 3);
    const auto& chosen = presets[3];
    QVERIFY(OpenSettings());
    QVERIFY(OpenEqualizer());
    const QList<QQuickItem*> sliders = EqualizerSliders();
    QCOMPARE(sliders.size(), 11);
    // The stored amplification, the default, and flat bands.
    QTRY_COMPARE(sliders.first()->property("sliderValue").toDouble(), 5.0);
    // Long enough that no load of the machine lets the move end before the click.
    for (QQuickItem* slider : sliders)
        slider->setProperty("animationDuration", 5000);
    // A slider that the preset moves a long way.
    int moving = -1;
    for (int index = 0; index < sliders.size() && moving < 0; ++index) {
        const double target = index == 0 ? chosen.amplifier : chosen.bands[size_t(index - 1)];
        if (std::abs(target - (index == 0 ? 5.0 : 0.0)) > 1.0)
            moving = index;
    }
    QVERIFY(moving >= 0);
    const double start = moving == 0 ? 5.0 : 0.0;
    const double target = moving == 0 ? chosen.amplifier : chosen.bands[size_t(moving - 1)];

    Click(PageItem("showPresets"));
    QList<QQuickItem*> rows;
    QTRY_VERIFY((rows = FindItemsOfType(PageItem("presetsListView"), "StringDelegate")).size() > 3);
    Click(rows[3]);
    QCOMPARE(PageProperty("showPresets", "text").toString(), QString::fromStdString(chosen.name));
    QTRY_VERIFY(sliders[moving]->property("sliderValue").toDouble() != start);
    QVERIFY(std::abs(sliders[moving]->property("sliderValue").toDouble() - target) > 0.5);
    const QString problem = EqualizerScreenshot();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    Click(TextShown(page, "Сохранить"));
    QVERIFY(!PageItem("equalizer")->isVisible());
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(OneDecimal({Stored("equalizer_amplifier").toDouble()}), OneDecimal({chosen.amplifier}));
    QCOMPARE(Doubles(Stored("equalizer_bands")), OneDecimal(Doubles(chosen.bands)));
}

// While another process holds the file's lock, every write waits; the clicks and moves do not,
// and the page shows what the user chose. Once the lock goes, the file ends with the last value
// of every key.
void SettingsScreenTest::writesNeverWaitForTheFile()
{
    Store({{"use_crossfade", true}});
    QVERIFY(OpenSettings());
    HeldLock lock(SettingsPath() + ".lock", 5000);
    QVERIFY(lock.IsHeld());

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worstLate = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worstLate = std::max(worstLate, now - last - 5);
        last = now;
    });
    clock.start();
    ticks.start();

    for (int click = 0; click < 50; ++click)
        ClickSwitchOf("shuffleMusicSwitch");
    DragSlider("crossfadeMusicSwitch", 15);
    DragSlider("crossfadeMusicSwitch", 4);
    DragSlider("photoDuration", 16);
    DragSlider("photoDuration", 2);
    DragSlider("scheduleUpdate", 2);
    DragSlider("scheduleUpdate", 0);
    ClickSwitchOf("autoShowVideoPhoto");
    ticks.stop();
    // A write on this thread would wait the lock's 5 s; a frame drawn by software GL on a machine
    // busy with other tests has taken 73 ms.
    QVERIFY2(worstLate <= 250, qPrintable(QString("a 5 ms timer came %1 ms late").arg(worstLate)));

    QCOMPARE(PageProperty("shuffleMusicSwitch", "isSelected").toBool(), true);
    QCOMPARE(PageProperty("crossfadeMusicSwitch", "body").toString(), QString("Интервал сведения треков: 4 сек"));
    QCOMPARE(PageProperty("photoDuration", "body").toString(), QString("Длительность фото: 3 сек."));
    QCOMPARE(PageProperty("scheduleUpdate", "body").toString(), QString("Каждые 15 минут"));
    // A read through QSettings would wait for the writes; the file's text does not.
    QVERIFY(!SettingsFileText().contains("crossfade_interval"));
    // Another page could read the settings on showing, and wait just as well.
    page->hide();
    page->show();
    QVERIFY(WaitForRendering(page));
    QCOMPARE(PageProperty("crossfadeMusicSwitch", "body").toString(), QString("Интервал сведения треков: 4 сек"));
    QCOMPARE(PageProperty("autoShowVideoPhoto", "isSelected").toBool(), false);

    lock.Release();
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored("shuffle_music"), QVariant(true));
    QCOMPARE(Stored("crossfade_interval").toInt(), 4);
    QCOMPARE(Stored("photos_duration").toInt(), 3);
    QCOMPARE(Stored("update_interval").toInt(), 15);
    QCOMPARE(Stored("auto_show_video_photo"), QVariant(false));
    ShowAgain();
    QCOMPARE(PageProperty("crossfadeMusicSwitch", "sliderValue").toInt(), 4);
    QCOMPARE(PageProperty("photoDuration", "sliderValue").toInt(), 2);
    QCOMPARE(PageProperty("scheduleUpdate", "sliderValue").toInt(), 0);
    QCOMPARE(PageProperty("shuffleMusicSwitch", "isSelected").toBool(), true);
}

// A choice made just before the program quits reaches the file before the program goes, also
// while the file's lock holds the write up.
void SettingsScreenTest::writesStillWaitingAtQuitAreMade()
{
    QVERIFY(OpenSettings());
    HeldLock lock(SettingsPath() + ".lock", 500);
    QVERIFY(lock.IsHeld());
    ClickSwitchOf("autoPlayOnAppStart");
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY(SettingsFileText().contains("auto_play_on_app_start=true"));
}

int main(int argc, char** argv)
{
    return RunAuthScreensTest<SettingsScreenTest>(argc, argv);
}

#include "SettingsScreenTest.moc"
