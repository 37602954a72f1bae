/*
 * Checks the stored settings: what the getters read and what the setters write, refuse or leave
 * alone in the settings.ini beside the executable. One table of accessors feeds the data-driven
 * tests, while small helpers read and write the file directly, so that the class is compared with
 * what is on disk. The file is removed before each test, so a test starts from the defaults.
 * Further tests cover threads, locking and use before the application object exists; for the last
 * one main runs the setters in a child process.
 */
#include "core/settings/Settings.h"
#include "support/SelfProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSemaphore>
#include <QSettings>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>

#include <sys/stat.h>

#include <climits>
#include <chrono>
#include <functional>
#include <future>
#include <set>

// QTest needs the type registered to carry band lists in a column of storedBandsRead_data.
Q_DECLARE_METATYPE(std::vector<double>)

using Core::Settings;
using namespace Core::DataTypes::Playback;

namespace {

// One key with a getter and a setter: what it reads without a file, what its setter stores,
// what it refuses, and hand-written texts that must read as the default.
struct Accessor {
    QString key;
    QVariant defaultValue;
    std::function<QVariant()> get;
    std::function<void(const QVariant&)> set;
    // The last value must differ from the default: refusedValues and
    // switchToDefaultKeepsTheOtherKeys store it and then tell a kept value from a default by it.
    QVariantList accepted;
    QVariantList refused;
    // Text as it would stand in the file after the equals sign, not as a setter takes it.
    QStringList damaged;
};

// Ends the accepted values with the opposite of the default, as the tests that use the last one
// need. A bool has nothing to refuse.
Accessor Flag(const QString& key, bool defaultValue, std::function<bool()> get,
              std::function<void(bool)> set)
{
    return {key, defaultValue, [get] { return QVariant(get()); },
            [set](const QVariant& v) { set(v.toBool()); }, {true, false, !defaultValue}, {}, {}};
}

// Fits any unsigned setting, whatever its unit: update_interval, which counts minutes, is built
// with it too.
Accessor Seconds(const QString& key, unsigned int defaultValue, std::function<unsigned int()> get,
                 std::function<void(unsigned int)> set, QVariantList accepted,
                 QVariantList refused, QStringList damaged)
{
    return {key, defaultValue, [get] { return QVariant(get()); },
            [set](const QVariant& v) { set(v.toUInt()); }, accepted, refused, damaged};
}

// Every key that has its own getter and setter (the outputs and the bands have none here).
const std::vector<Accessor>& Accessors()
{
    // Built at the first call and kept for the whole run, so references into it stay valid. Some
    // damaged texts are 2^32 plus an allowed value: cut to 32 bits, 4294967311 would become 15,
    // 4294967297 would become 1 and 4294967299 would become 3, and each would pass as a real
    // setting. The amplifier has no refused values, so 35 and -100.5 are stored as they are.
    static const std::vector<Accessor> accessors = {
        Flag("shuffle_music", true, [] { return Settings::GetShuffle(Music); },
             [](bool v) { Settings::SetShuffle(Music, v); }),
        Flag("shuffle_video", true, [] { return Settings::GetShuffle(Video); },
             [](bool v) { Settings::SetShuffle(Video, v); }),
        Flag("shuffle_photo", true, [] { return Settings::GetShuffle(Photo); },
             [](bool v) { Settings::SetShuffle(Photo, v); }),
        Flag("use_equalizer", false, Settings::GetUseEqualizer, Settings::SetUseEqualizer),
        Flag("use_crossfade", false, Settings::GetUseCrossfade, Settings::SetUseCrossfade),
        Flag("auto_play_on_app_start", false, Settings::AutoPlayOnAppStart,
             Settings::SetAutoPlayOnAppStart),
        Flag("auto_show_video_photo", true, Settings::AutoShowVideoPhoto,
             Settings::SetAutoShowVideoPhoto),
        Flag("auto_run", false, Settings::AutoRunEnabled, Settings::SetAutoRunEnabled),
        Flag("minimize", false, Settings::MinimizeOnAutoRun, Settings::SetMinimizeOnAutoRun),
        Flag("minimize_to_tray", false, Settings::MinimizeToTrayOnAppStart,
             Settings::SetMinimizeToTrayOnAppStart),
        Flag("dark_theme", true, Settings::DarkTheme, Settings::SetDarkTheme),
        Flag("dislikes_popup_shown", false, Settings::DislikesPopupShown,
             Settings::SetDislikesPopupShown),
        {"equalizer_amplifier", 5.0, [] { return QVariant(Settings::GetAmplifierValue()); },
         [](const QVariant& v) { Settings::SetAmplifier(v.toDouble()); },
         {35.0, -20.0, 0.0, 7.25, -100.5}, {}, {"abc", ""}},
        Seconds("update_interval", 60, Settings::GetUpdateIntervalMinutes,
                Settings::SetUpdateIntervalMinutes, {60u, 45u, 30u, 15u},
                {0u, 1u, 14u, 16u, 20u, 59u, 61u, UINT_MAX}, {"0", "20", "abc", "-15", "15.5", "", "4294967311"}),
        Seconds("delay", 15, Settings::GetDelayValueSeconds, Settings::SetDelayValueSeconds,
                {15u, 30u, 45u, 60u}, {0u, 14u, 20u, 61u, UINT_MAX}, {"0", "20", "x", "-30"}),
        Seconds("photos_duration", 5, Settings::GetPhotosDurationSeconds,
                Settings::SetPhotosDurationSeconds, {1u, 2u, 19u, 20u}, {0u, 21u, UINT_MAX},
                {"0", "21", "abc", "-1", "4294967297"}),
        {"crossfade_interval", 10, [] { return QVariant(Settings::GetCrossfadeIntervalSeconds()); },
         [](const QVariant& v) { Settings::SetCrossfadeIntervalSeconds(v.toInt()); },
         {3, 4, 19, 20}, {2, 21, 0, -3, INT_MIN, INT_MAX}, {"2", "21", "0", "abc", "-10", "4294967299"}},
    };
    return accessors;
}

// An unknown key ends the whole run through qFatal, which does not return, so a typing error in a
// key list cannot pass unnoticed.
const Accessor& AccessorFor(const QString& key)
{
    for (const auto& accessor : Accessors())
        if (accessor.key == key)
            return accessor;
    qFatal("no accessor for %s", qPrintable(key));
}

// Needs the application object, since the directory comes from it; fileBesideTheExecutable ties
// this path to the one the class uses.
QString FilePath()
{
    return QCoreApplication::applicationDirPath() + "/settings.ini";
}

// A missing file and an empty one both give an empty array; tests that care about the difference
// ask QFile::exists.
QByteArray FileBytes()
{
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function ends, so the text is on disk before the next getter reads.
// A failed check here marks the test as failed but leaves just this helper.
void WriteFile(const QByteArray& bytes)
{
    QFile file(FilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What a reader of the file sees, without going through the class.
QVariant Stored(const QString& key)
{
    return QSettings(FilePath(), QSettings::IniFormat).value(key);
}

// The temporary QSettings writes its change out when it is destroyed at the end of the statement.
// Used for keys that Accessors lacks, such as audio_output.
void Store(const QString& key, const QVariant& value)
{
    QSettings(FilePath(), QSettings::IniFormat).setValue(key, value);
}

// The thirteen keys SwitchToDefault resets. Of the 17 in Accessors it leaves minimize_to_tray,
// dark_theme, equalizer_amplifier and crossfade_interval alone.
const QStringList kSwitchedKeys = {"shuffle_music", "shuffle_video", "shuffle_photo",
    "use_equalizer", "use_crossfade", "update_interval", "auto_run", "minimize", "delay",
    "photos_duration", "dislikes_popup_shown", "auto_play_on_app_start", "auto_show_video_photo"};

// Before the application object exists: every getter gives its default, no setter writes.
int UseBeforeApplication()
{
    // 30 and false differ from the defaults 60 and true, so a setter that took effect would show
    // in the printed line.
    Settings::SetUpdateIntervalMinutes(30);
    Settings::SetDarkTheme(false);
    Settings::SetAutoRunEnabled(true);
    Settings::SwitchToDefault();
    // The parent compares this with "60 1 1": the defaults for the interval, the dark theme and
    // the music shuffle.
    printf("%u %d %d\n", Settings::GetUpdateIntervalMinutes(), Settings::DarkTheme(),
           Settings::GetShuffle(Music));
    return 0;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The application object makes none: its media player would start libVLC before main
        // has set libVLC's plug-in path.
        QVERIFY(!Settings::sInstance);
    }

    void init()
    {
        // Runs before each data row as well, so no row sees what an earlier one stored.
        QFile::remove(FilePath());
    }

    void fileBesideTheExecutable()
    {
        QCOMPARE(QString::fromStdString(Settings::SettingsFileName()), FilePath());
        QCOMPARE(Settings::AutoRunArgumentName(), std::string("-autorun"));
    }

    void keysAndDefaults()
    {
        // Guards the table itself: a key lost from it would otherwise just go untested.
        QCOMPARE(Accessors().size(), size_t(17));
        for (const auto& accessor : Accessors())
            QVERIFY2(accessor.get() == accessor.defaultValue, qPrintable(accessor.key));
        QVERIFY2(!QFile::exists(FilePath()), "reading must not create the file");
    }

    void acceptedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        for (const auto& accessor : Accessors())
            for (const auto& value : accessor.accepted)
                QTest::addRow("%s=%s", qPrintable(accessor.key), qPrintable(value.toString()))
                    << accessor.key << value;
    }

    void acceptedValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const Accessor& accessor = AccessorFor(key);
        accessor.set(value);
        QCOMPARE(accessor.get(), value);
        // Compared as text, because the ini file holds plain text: 7.25 comes back as the string
        // "7.25".
        QCOMPARE(Stored(key).toString(), value.toString());
        // Setting one key writes that key and no other, and a value equal to the default is stored
        // like the rest, as update_interval=60 shows.
        QCOMPARE(QSettings(FilePath(), QSettings::IniFormat).allKeys(), QStringList {key});
    }

    void refusedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        for (const auto& accessor : Accessors())
            for (const auto& value : accessor.refused)
                QTest::addRow("%s=%s", qPrintable(accessor.key), qPrintable(value.toString()))
                    << accessor.key << value;
    }

    void refusedValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const Accessor& accessor = AccessorFor(key);
        accessor.set(value);
        // First without a file, where a refusal must leave no trace; then with a good value
        // stored, which must survive byte for byte.
        QVERIFY2(!QFile::exists(FilePath()), "a refused value must not create the file");

        accessor.set(accessor.accepted.last());
        const QByteArray before = FileBytes();
        accessor.set(value);
        QCOMPARE(FileBytes(), before);
        QCOMPARE(accessor.get(), accessor.accepted.last());
    }

    // A hand-edited or damaged file must not hand a zero-minute timer or a zero-second
    // slideshow to the player: a stored value its setter would refuse reads as the default.
    void damagedValuesReadAsDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        for (const auto& accessor : Accessors())
            for (const auto& text : accessor.damaged)
                QTest::addRow("%s=%s", qPrintable(accessor.key), qPrintable(text))
                    << accessor.key << text;
    }

    void damagedValuesReadAsDefault()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Bypasses the setter, so the getter has to judge the text by itself: delay=20 must read
        // as 15.
        WriteFile("[General]\n" + key.toUtf8() + "=" + text.toUtf8() + "\n");
        const Accessor& accessor = AccessorFor(key);
        QCOMPARE(accessor.get(), accessor.defaultValue);
    }

    void handWrittenValuesInsideTheRulesAreRead()
    {
        // 15, 20 and 3 lie on the very edge of what is allowed for their keys, so a getter that
        // checks too strictly fails here.
        WriteFile("[General]\nupdate_interval=15\ndelay=45\nphotos_duration=20\n"
                  "crossfade_interval=3\nequalizer_amplifier=-7.5\ndark_theme=false\n");
        QCOMPARE(Settings::GetUpdateIntervalMinutes(), 15u);
        QCOMPARE(Settings::GetDelayValueSeconds(), 45u);
        QCOMPARE(Settings::GetPhotosDurationSeconds(), 20u);
        QCOMPARE(Settings::GetCrossfadeIntervalSeconds(), 3);
        QCOMPARE(Settings::GetAmplifierValue(), -7.5);
        QCOMPARE(Settings::DarkTheme(), false);
    }

    void textFormOfTheFile()
    {
        Settings::SetShuffle(Music, false);
        Settings::SetUpdateIntervalMinutes(30);
        Settings::SetCrossfadeIntervalSeconds(7);
        Settings::SetAmplifier(35.0);
        Settings::SetAmplifier(-2.5);
        // Keys stand in alphabetical order, not in the order of the calls, and the second
        // amplifier value has replaced 35.
        QCOMPARE(FileBytes(), QByteArray("[General]\ncrossfade_interval=7\nequalizer_amplifier=-2.5\n"
                                         "shuffle_music=false\nupdate_interval=30\n"));
    }

    void limitsAndChoices()
    {
        QCOMPARE(Settings::GetMinCrossfadeIntervalSeconds(), 3);
        QCOMPARE(Settings::GetMaxCrossfadeIntervalSeconds(), 20);
        QCOMPARE(Settings::GetMinPhotosDurationSeconds(), 1u);
        QCOMPARE(Settings::GetMaxPhotosDurationSeconds(), 20u);
        const std::vector<unsigned int> quarters {15, 30, 45, 60};
        QCOMPARE(Settings::GetAvailableUpdateIntervalsMinutes(), quarters);
        QCOMPARE(Settings::AvailableDelayValuesSeconds(), quarters);
    }

    void shuffleOnlyForMusicVideoAndPhoto()
    {
        Settings::SetShuffle(Ads, true);
        // For a type without a shuffle key, here Ads and the value 7, setting writes nothing and
        // reading gives false, although the other three default to true.
        Settings::SetShuffle(static_cast<ContentType>(7), true);
        QVERIFY(!QFile::exists(FilePath()));
        QCOMPARE(Settings::GetShuffle(Ads), false);
        QCOMPARE(Settings::GetShuffle(static_cast<ContentType>(7)), false);

        // Turning one type off must not touch the other two, which still read their default of
        // true.
        Settings::SetShuffle(Video, false);
        QCOMPARE(Settings::GetShuffle(Music), true);
        QCOMPARE(Settings::GetShuffle(Video), false);
        QCOMPARE(Settings::GetShuffle(Photo), true);
        QCOMPARE(Settings::GetShuffle(Ads), false);
    }

    // The equalizer screen builds its sliders from these; the band layout is libVLC's.
    void bandsFollowLibVlcsEqualizer()
    {
        QCOMPARE(Settings::GetBandsFrequenciesHz(),
                 (std::vector<double>{31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000}));
        // With no file there are ten bands at zero, one for each frequency above.
        QCOMPARE(Settings::GetBands(), std::vector<double>(10, 0.0));
        // These ends are not limits of the setter: acceptedValues stores an amplifier of 35.
        QCOMPARE((std::vector<double>{Settings::GetMinBandValue(), Settings::GetMaxBandValue(),
                                      Settings::GetMinAmplifierValue(),
                                      Settings::GetMaxAmplifierValue()}),
                 (std::vector<double>{-20.0, 20.0, -20.0, 20.0}));
        QStringList names;
        for (const auto& preset : Settings::GetAudioPresets())
            names << QString::fromStdString(preset.name);
        QCOMPARE(names.size(), 18);
        QCOMPARE(names.first(), QString("Flat"));
        QCOMPARE(names.last(), QString("Techno"));
    }

    void storedBandsRead_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::vector<double>>("bands");
        const std::vector<double> zeros(10, 0.0);
        QTest::newRow("ten values")
            << QByteArray("equalizer_bands=1, -2.5, 3, 4, 5, 6, 7, 8, 9, 20")
            << std::vector<double>{1, -2.5, 3, 4, 5, 6, 7, 8, 9, 20};
        // One bad entry costs that band alone, which reads as 0; the count is still ten.
        QTest::newRow("one not a number")
            << QByteArray("equalizer_bands=1, x, 3, 4, 5, 6, 7, 8, 9, 10")
            << std::vector<double>{1, 0, 3, 4, 5, 6, 7, 8, 9, 10};
        // A wrong count discards the whole list, even when the values themselves are good: nine
        // values read as ten zeros.
        QTest::newRow("nine values") << QByteArray("equalizer_bands=1, 2, 3, 4, 5, 6, 7, 8, 9")
                                     << zeros;
        QTest::newRow("eleven values")
            << QByteArray("equalizer_bands=1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11") << zeros;
        // QSettings returns a value without commas as a string, not a list, so a lone number
        // reaches the getter in another form than the rows above.
        QTest::newRow("single value") << QByteArray("equalizer_bands=3") << zeros;
        QTest::newRow("empty") << QByteArray("equalizer_bands=") << zeros;
    }

    void storedBandsRead()
    {
        QFETCH(QByteArray, line);
        QFETCH(std::vector<double>, bands);
        WriteFile("[General]\n" + line + "\n");
        QCOMPARE(Settings::GetBands(), bands);
    }

    void onlyAFullSetOfBandsIsStored()
    {
        const std::vector<double> bands{1.5, -2, 3, 4, 5, 6, 7, 8, 9, -20};
        Settings::SetEqualizerBands(bands);
        QCOMPARE(Settings::GetBands(), bands);
        // Checks the form on disk, a comma and a blank between values, which is also the form
        // storedBandsRead_data feeds in.
        QVERIFY(FileBytes().contains("equalizer_bands=1.5, -2, 3, 4, 5, 6, 7, 8, 9, -20\n"));

        // Nine, eleven and no values are all ignored; the full set stored before is still what
        // GetBands returns.
        Settings::SetEqualizerBands(std::vector<double>(9, 1.0));
        Settings::SetEqualizerBands(std::vector<double>(11, 1.0));
        Settings::SetEqualizerBands({});
        QCOMPARE(Settings::GetBands(), bands);
    }

    void switchToDefaultWritesExactlyThirteenKeys()
    {
        Settings::SwitchToDefault();
        QSettings file(FilePath(), QSettings::IniFormat);
        QStringList expected = kSwitchedKeys;
        // allKeys gives the keys in sorted order, so the expected list is sorted to match.
        expected.sort();
        // The file was missing at the start, so the defaults are written out as values and not
        // merely left absent.
        QCOMPARE(file.allKeys(), expected);
        for (const QString& key : kSwitchedKeys)
            QCOMPARE(AccessorFor(key).get(), AccessorFor(key).defaultValue);
    }

    void switchToDefaultKeepsTheOtherKeys()
    {
        // Moves each key off its default, so that a reset and a kept value can be told apart
        // below.
        for (const auto& accessor : Accessors())
            accessor.set(accessor.accepted.last());
        // SetEqualizerBands would ignore a set of three; stored directly, it shows that the raw
        // value is left as it is.
        const QVariantList bands {1.5, -2.0, 3.0};
        Store("equalizer_bands", bands);
        Store("audio_output", "sinkB");
        Store("video_output", "HDMI-1");

        Settings::SwitchToDefault();

        for (const auto& accessor : Accessors()) {
            // Traced for two keys: delay goes from 60 back to 15, while crossfade_interval, not in
            // the list, stays at 20.
            const bool switched = kSwitchedKeys.contains(accessor.key);
            QCOMPARE(accessor.get(), switched ? accessor.defaultValue : accessor.accepted.last());
        }
        QCOMPARE(Stored("equalizer_bands").toList(), bands);
        QCOMPARE(Stored("audio_output").toString(), QString("sinkB"));
        QCOMPARE(Stored("video_output").toString(), QString("HDMI-1"));
    }

    void instanceIsOneFromEveryThread()
    {
        // Holds the tasks back until all eight are queued, so that their calls fall as close
        // together as they can.
        QSemaphore start;
        QList<QFuture<Settings*>> found;
        for (int i = 0; i < 8; ++i)
            found << QtConcurrent::run([&start] {
                start.acquire();
                return Settings::GetInstance();
            });
        start.release(8);
        Settings* const first = found.first().result();
        QVERIFY(first);
        for (auto& future : found)
            QCOMPARE(future.result(), first);
        QCOMPARE(Settings::GetInstance(), first);
    }

    // The engine reads at every poll on the GUI thread: a read answers while another thread's
    // write waits for the file's lock, and once the write is made it is read on any thread.
    void readDoesNotWaitForAWrite()
    {
        Settings::SetCrossfadeIntervalSeconds(7);
        QCOMPARE(Settings::GetCrossfadeIntervalSeconds(), 7);
        // QSettings guards its writes to an ini file with a lock file of this name; holding it
        // makes the write below wait.
        QLockFile lock(FilePath() + ".lock");
        QVERIFY(lock.tryLock(0));
        QFuture<void> write = QtConcurrent::run([] { Settings::SetCrossfadeIntervalSeconds(12); });
        // Gives the write time to reach the lock before the read starts.
        QTest::qWait(200);
        // Runs on its own thread, so a read that blocks costs the two-second limit and does not
        // hang the test.
        auto read = std::async(std::launch::async, Settings::GetCrossfadeIntervalSeconds);
        const bool answered = read.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        // The lock is released before the result is checked. If a failed check left the function
        // first, the destructor of the std::async future would wait for a read that waits for the
        // write, which waits for this lock.
        lock.unlock();
        write.waitForFinished();
        QVERIFY2(answered, "a read waited for a write that waits for the file's lock");
        // The read came before the write was made, so it gives the old 7; a new thread then sees
        // 12.
        QCOMPARE(read.get(), 7);
        QCOMPARE(std::async(std::launch::async, Settings::GetCrossfadeIntervalSeconds).get(), 12);
    }

    // Writing what the file holds leaves the file alone (QSettings would rewrite and sync it); a
    // new value is written. A rewrite replaces the file, which gives it a new inode.
    void unchangedValueIsNotWrittenAgain()
    {
        const std::vector<double> bands(Settings::GetBandsFrequenciesHz().size(), 1.5);
        std::vector<double> otherBands = bands;
        // Differs in the last band alone, so a comparison that stops early would miss the change.
        otherBands.back() = -2.25;
        // Each pair is a setter and its check; the flag picks one of two values, so the loop can
        // write the same one twice and then the other.
        const std::vector<std::pair<std::function<void(bool)>, std::function<bool(bool)>>> keys = {
            {[](bool other) { Settings::SetDarkTheme(other); }, [](bool other) { return Settings::DarkTheme() == other; }},
            {[](bool other) { Settings::SetCrossfadeIntervalSeconds(other ? 12 : 7); },
             [](bool other) { return Settings::GetCrossfadeIntervalSeconds() == (other ? 12 : 7); }},
            {[](bool other) { Settings::SetAmplifier(other ? -3.75 : 2.5); },
             [](bool other) { return Settings::GetAmplifierValue() == (other ? -3.75 : 2.5); }},
            {[=](bool other) { Settings::SetEqualizerBands(other ? otherBands : bands); },
             [=](bool other) { return Settings::GetBands() == (other ? otherBands : bands); }},
        };
        // Gives 0 when there is no file, which the loop rejects before it compares inodes.
        const auto inode = [] {
            struct stat status {};
            return stat(QFile::encodeName(FilePath()).constData(), &status) == 0 ? status.st_ino : 0;
        };
        for (size_t key = 0; key < keys.size(); ++key) {
            keys[key].first(false);
            const auto written = inode();
            QVERIFY(written);
            keys[key].first(false);
            QVERIFY2(inode() == written, qPrintable(QString("key %1 written again").arg(key)));
            QVERIFY(keys[key].second(false));
            keys[key].first(true);
            QVERIFY2(inode() != written, qPrintable(QString("key %1 not written").arg(key)));
            QVERIFY(keys[key].second(true));
        }
    }

    // A change by hand or by another process is read at the next read, also right after a read.
    void changeOfTheFileIsReadAtOnce()
    {
        Settings::SetCrossfadeIntervalSeconds(7);
        QCOMPARE(Settings::GetCrossfadeIntervalSeconds(), 7);
        // Follows straight on a read, so a value remembered by the class must not hide the new
        // text.
        WriteFile("[General]\ncrossfade_interval=15\n");
        QCOMPARE(Settings::GetCrossfadeIntervalSeconds(), 15);
        WriteFile("[General]\ncrossfade_interval=9\n");
        QCOMPARE(Settings::GetCrossfadeIntervalSeconds(), 9);
        // With the file gone the default 10 returns, not the last value read.
        QFile::remove(FilePath());
        QCOMPARE(Settings::GetCrossfadeIntervalSeconds(), 10);
    }

    // The settings screens write from Qt's pool; each task here writes its own key many
    // times while the others read, and every last value must be in the file.
    void concurrentWritersKeepEveryKey()
    {
        // Each writer owns one key, so its last value can be foretold. The formulas stay inside
        // the accepted values: 15 * (1 + i % 4) gives 15, 30, 45 or 60, and 3 + i % 18 gives 3 to
        // 20.
        const std::vector<std::function<void(int)>> writers = {
            [](int i) { Settings::SetShuffle(Music, i % 2 == 0); },
            [](int i) { Settings::SetShuffle(Photo, i % 2 == 0); },
            [](int i) { Settings::SetUseEqualizer(i % 2 == 0); },
            [](int i) { Settings::SetAmplifier(i); },
            [](int i) { Settings::SetUpdateIntervalMinutes(15u * (1 + i % 4)); },
            [](int i) { Settings::SetCrossfadeIntervalSeconds(3 + i % 18); },
            [](int i) { Settings::SetDelayValueSeconds(15u * (1 + i % 4)); },
            [](int i) { Settings::SetPhotosDurationSeconds(1u + i % 20); },
            [](int i) { Settings::SetDarkTheme(i % 2 == 0); },
            [](int i) { Settings::SetDislikesPopupShown(i % 2 == 0); },
        };
        const int rounds = 42;
        // The tasks block on the semaphore, so the pool needs a thread for each of them; with
        // fewer, some would start only after others had finished.
        QThreadPool::globalInstance()->setMaxThreadCount(int(writers.size()) + 2);
        QSemaphore start;
        QList<QFuture<void>> tasks;
        for (const auto& write : writers)
            tasks << QtConcurrent::run([&start, write, rounds] {
                start.acquire();
                for (int i = 0; i < rounds; ++i) {
                    write(i);
                    Settings::GetUpdateIntervalMinutes();
                    Settings::GetShuffle(Video);
                }
            });
        start.release(int(writers.size()));
        for (auto& task : tasks)
            task.waitForFinished();

        // 41 is odd, which makes the flags false; 41 % 4 = 1 gives 15 * 2 = 30, 41 % 18 = 5 gives
        // 8 and 41 % 20 = 1 gives 2.
        const int last = rounds - 1;
        QCOMPARE(Settings::GetShuffle(Music), false);
        QCOMPARE(Settings::GetShuffle(Photo), false);
        QCOMPARE(Settings::GetUseEqualizer(), false);
        QCOMPARE(Settings::GetAmplifierValue(), double(last));
        QCOMPARE(Settings::GetUpdateIntervalMinutes(), 30u);
        QCOMPARE(Settings::GetCrossfadeIntervalSeconds(), 3 + last % 18);
        QCOMPARE(Settings::GetDelayValueSeconds(), 30u);
        QCOMPARE(Settings::GetPhotosDurationSeconds(), 1u + last % 20);
        QCOMPARE(Settings::DarkTheme(), false);
        QCOMPARE(Settings::DislikesPopupShown(), false);

        // The file on disk, read as another process would read it.
        const QByteArray text = FileBytes();
        // Ten keys plus the [General] line make 11 line ends, so a lost or doubled line shows at
        // once.
        QCOMPARE(text.count('\n'), int(writers.size()) + 1);
        // Needed beside the getters, because false is also the default of use_equalizer and
        // dislikes_popup_shown: a lost write would read the same. The line end keeps
        // photos_duration=2 from matching 20.
        for (const char* line : {"shuffle_music=false", "shuffle_photo=false", "use_equalizer=false",
                                 "equalizer_amplifier=41", "update_interval=30", "crossfade_interval=8",
                                 "delay=30", "photos_duration=2", "dark_theme=false",
                                 "dislikes_popup_shown=false"})
            QVERIFY2(text.contains(QByteArray(line) + "\n"), line);
    }

    // Before QApplication the directory reads as empty: the file would land in "/".
    void nothingWrittenBeforeTheApplicationExists()
    {
        const QString rootFile = "/settings.ini";
        if (QFile::exists(rootFile))
            QSKIP("a settings.ini already lies in /; cannot tell who wrote it");
        // A child process is needed because this one already has its application object.
        const TestSupport::ProbeRun run = TestSupport::RunProbe("before-application");
        const bool leaked = QFile::exists(rootFile);
        // Cleans up before a failed check can leave the function; a file left behind would make
        // the next run skip this test.
        if (leaked)
            QFile::remove(rootFile);
        QVERIFY2(!leaked, "a setter wrote /settings.ini");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray("60 1 1\n"));
        // The child must not have written beside the executable either.
        QVERIFY(!QFile::exists(FilePath()));
    }
};

int main(int argc, char** argv)
{
    // Has to come before the application object is made, as its absence is what the child run
    // tests.
    if (TestSupport::ProbeName() == "before-application")
        return UseBeforeApplication();
    QCoreApplication app(argc, argv);
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsTest.moc"
