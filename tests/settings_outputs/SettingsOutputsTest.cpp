/*
 * Checks how Settings lists, stores and applies audio and video outputs and how it plays its test
 * sound. A test puts a value into the settings file with Store or through Settings, calls
 * Settings, and then reads the file back with Stored or measures what arrived at a PrivateSink.
 * The settings file and the sound file lie in the application directory and are removed before
 * each test, so no test builds on another. The sound server has to offer sinkA and sinkB
 * beforehand.
 */
#include "core/settings/Settings.h"
#include "support/Pactl.h"
#include "support/PrivateSink.h"
#include "support/ToneFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <memory>

using Core::Settings;
using Core::Vendor::AudioOutput;
using Core::Vendor::VlcStatus;
using Core::Vendor::VlcWrapper;
using TestSupport::PrivateSink;

namespace {

QString SettingsPath()
{
    return QCoreApplication::applicationDirPath() + "/settings.ini";
}

QString SoundPath()
{
    return QCoreApplication::applicationDirPath() + "/lirano_audiologo.mp3";
}

// The temporary QSettings is destroyed at the end of the statement, which writes the value to the
// file before the test goes on.
void Store(const QString& key, const QString& value)
{
    QSettings(SettingsPath(), QSettings::IniFormat).setValue(key, value);
}

// A missing key reads as an empty string, so the callers cannot tell it from a key stored empty.
QString Stored(const QString& key)
{
    return QSettings(SettingsPath(), QSettings::IniFormat).value(key).toString();
}

// A file that cannot be opened gives an empty array, so two unreadable files would compare equal.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only the id is filled in, so a listed device has to be accepted without its other fields.
AudioOutput Device(const QString& id)
{
    return {id.toStdString(), "", false};
}

// Returns a list rather than one id, so that a second device marked by mistake would fail the
// comparison.
QStringList Marked(const std::vector<AudioOutput>& devices)
{
    QStringList marked;
    for (const auto& device : devices)
        if (device.current)
            marked << QString::fromStdString(device.device);
    return marked;
}

// Plays a tone through a player that had been put on `previous` before the stored device
// was applied to it.
bool PlayAfterApplyingTheStoredDevice(VlcWrapper& player, const PrivateSink& previous)
{
    const QString tone = TestSupport::ToneFiles::Tone(QCoreApplication::applicationDirPath(),
                                                      "applied.flac", 10.0);
    if (tone.isEmpty())
        return false;
    // Putting the player on a known sink first makes both outcomes audible: the tone moves to the
    // stored device, or stays here when nothing is stored.
    player.SetAudioOutput(previous.Name().toUtf8().constData());
    Settings::SetAudioOutputToPlayer(&player);
    player.SetMedia(QUrl::fromLocalFile(tone));
    player.Play();
    return true;
}

// The limit lies ten times below the 0.01 that failedCopyPlaysNothing demands of a sink that still
// plays.
bool IsSilent(PrivateSink& sink)
{
    return PrivateSink::Rms(sink.Record(500)) < 0.001;
}

} // namespace

class SettingsOutputsTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void audioOutputsMarkTheStoredDevice_data();
    void audioOutputsMarkTheStoredDevice();
    void onlyListedDevicesAreStored();
    void storedDeviceIsApplied();
    void nothingStoredIsNotApplied();
    void missingStoredDeviceIsTakenOnceItIsBack();

    void testSoundNeedsAListedDevice();
    void testSoundIsCopiedOnceAndPlayed();
    void existingTestSoundIsPlayedUnchanged();
    void failedCopyPlaysNothing();

    void videoOutputsAreTheScreens();
    void onlyPresentScreensAreStored();
    void videoOutputFallsBackToTheFirstScreen_data();
    void videoOutputFallsBackToTheFirstScreen();
};

// Qt Test runs this before every test and every data row. Removing the sound path also clears the
// dangling link that failedCopyPlaysNothing leaves there.
void SettingsOutputsTest::init()
{
    QFile::remove(SettingsPath());
    QFile::remove(SoundPath());
}

void SettingsOutputsTest::audioOutputsMarkTheStoredDevice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("nothing stored") << "" << QStringList();
    QTest::newRow("present") << "sinkB" << QStringList{"sinkB"};
    QTest::newRow("gone") << "unplugged_sink" << QStringList();
    // Ids are compared exactly: SINKB does not mark sinkB.
    QTest::newRow("case differs") << "SINKB" << QStringList();
}

void SettingsOutputsTest::audioOutputsMarkTheStoredDevice()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, marked);
    // For the row with nothing stored the key is not written at all, rather than written empty.
    if (!stored.isEmpty())
        Store("audio_output", stored);
    const auto devices = Settings::GetAudioOutputs();
    QStringList ids;
    for (const auto& device : devices)
        ids << QString::fromStdString(device.device);
    // Without this check an empty device list would pass the rows that expect no mark.
    QVERIFY2(ids.contains("sinkA") && ids.contains("sinkB"), qPrintable(ids.join(", ")));
    QCOMPARE(Marked(devices), marked);
}

// A refused device leaves the earlier choice in place: sinkB survives both an unknown and an empty
// id, and sinkA can still replace it afterwards.
void SettingsOutputsTest::onlyListedDevicesAreStored()
{
    Settings::SetCurrentAudioOutput(Device("sinkB"));
    QCOMPARE(Stored("audio_output"), QString("sinkB"));
    Settings::SetCurrentAudioOutput(Device("unplugged_sink"));
    QCOMPARE(Stored("audio_output"), QString("sinkB"));
    Settings::SetCurrentAudioOutput(Device(""));
    QCOMPARE(Stored("audio_output"), QString("sinkB"));
    Settings::SetCurrentAudioOutput(Device("sinkA"));
    QCOMPARE(Stored("audio_output"), QString("sinkA"));
}

void SettingsOutputsTest::storedDeviceIsApplied()
{
    PrivateSink before;
    PrivateSink chosen;
    QVERIFY(before.IsLoaded() && chosen.IsLoaded());
    // A new sink may take a moment to be listed, and SetCurrentAudioOutput stores listed devices
    // only.
    QVERIFY(WaitUntilListed(chosen));
    Settings::SetCurrentAudioOutput(Device(chosen.Name()));
    QCOMPARE(Stored("audio_output"), chosen.Name());

    VlcWrapper player;
    QVERIFY(PlayAfterApplyingTheStoredDevice(player, before));
    QVERIFY(chosen.WaitForSound());
    QVERIFY(IsSilent(before));
    player.Stop();
}

void SettingsOutputsTest::nothingStoredIsNotApplied()
{
    PrivateSink kept;
    QVERIFY(kept.IsLoaded());
    // With nothing stored the call has to return without using the player, so even a null one is
    // accepted.
    Settings::SetAudioOutputToPlayer(nullptr);
    VlcWrapper player;
    QVERIFY(PlayAfterApplyingTheStoredDevice(player, kept));
    QVERIFY(kept.WaitForSound());
    player.Stop();
}

// Unplugged speakers: the default output plays meanwhile, and the stored one takes over as soon
// as it is there again.
void SettingsOutputsTest::missingStoredDeviceIsTakenOnceItIsBack()
{
    PrivateSink fallback;
    PrivateSink chosen;
    QVERIFY(fallback.IsLoaded() && chosen.IsLoaded());
    QVERIFY(WaitUntilListed(chosen));
    // Makes the sound server's default a sink that the test can record.
    TestSupport::Pactl({"set-default-sink", fallback.Name()});
    // The choice has to be stored before the sink is unplugged, as an absent device would be
    // refused.
    Settings::SetCurrentAudioOutput(Device(chosen.Name()));
    QCOMPARE(Stored("audio_output"), chosen.Name());
    chosen.Unplug();
    // The stored device is the one that gets marked, so no mark means that it has left the list.
    QVERIFY(QTest::qWaitFor([&] { return Marked(Settings::GetAudioOutputs()).isEmpty(); }, 3000));

    VlcWrapper player;
    const QString tone = TestSupport::ToneFiles::Tone(QCoreApplication::applicationDirPath(),
                                                      "comes-back.flac", 10.0);
    QVERIFY(!tone.isEmpty());
    // Applied once, while the device is absent. Nothing applies it again after PlugIn, so the
    // player has to move to it without another call.
    Settings::SetAudioOutputToPlayer(&player);
    player.SetMedia(QUrl::fromLocalFile(tone));
    player.Play();
    QVERIFY(fallback.WaitForSound());

    QVERIFY(chosen.PlugIn());
    QVERIFY2(chosen.WaitForSound(3000), "the stored device, back, got no sound");
    // The old sink may still carry sound for a moment after the change, so the check is repeated
    // until it is silent.
    QTRY_VERIFY(IsSilent(fallback));
    player.Stop();
    // The default sink belongs to the sound server and outlasts this test.
    TestSupport::Pactl({"set-default-sink", "sinkA"});
}

void SettingsOutputsTest::testSoundNeedsAListedDevice()
{
    Settings settings;
    settings.PlayTestSound(Device("unplugged_sink"));
    // Leaves time for a late copy to appear. No file means that the device was refused before the
    // sound was copied.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(SoundPath()));
}

void SettingsOutputsTest::testSoundIsCopiedOnceAndPlayed()
{
    PrivateSink sink;
    QVERIFY(sink.IsLoaded());
    QVERIFY(WaitUntilListed(sink));
    const QByteArray resource = Bytes(":/sounds/lirano_audiologo.mp3");
    // Rules out that the comparison below passes on two empty arrays.
    QVERIFY(resource.size() > 1000);

    Settings settings;
    settings.PlayTestSound(Device(sink.Name()));
    // Read straight after the call, so the copy has to be complete when PlayTestSound returns.
    QCOMPARE(Bytes(SoundPath()), resource);
    QVERIFY(sink.WaitForSound());
}

void SettingsOutputsTest::existingTestSoundIsPlayedUnchanged()
{
    PrivateSink sink;
    QVERIFY(sink.IsLoaded());
    QVERIFY(WaitUntilListed(sink));
    // A tone under the sound file's name differs from the built-in sound, so overwriting it would
    // show in the bytes.
    const QString tone = TestSupport::ToneFiles::Tone(QCoreApplication::applicationDirPath(),
                                                      "lirano_audiologo.mp3", 3.0);
    QCOMPARE(tone, SoundPath());
    const QByteArray before = Bytes(SoundPath());

    Settings settings;
    settings.PlayTestSound(Device(sink.Name()));
    QVERIFY(sink.WaitForSound());
    QCOMPARE(Bytes(SoundPath()), before);
}

void SettingsOutputsTest::failedCopyPlaysNothing()
{
    PrivateSink first;
    PrivateSink second;
    QVERIFY(first.IsLoaded() && second.IsLoaded());
    QVERIFY(WaitUntilListed(first) && WaitUntilListed(second));
    // The tone lasts 20 s so that it is still playing on the first sink when the last line records
    // it.
    QVERIFY(!TestSupport::ToneFiles::Tone(QCoreApplication::applicationDirPath(),
                                          "lirano_audiologo.mp3", 20.0)
                 .isEmpty());
    Settings settings;
    settings.PlayTestSound(Device(first.Name()));
    QVERIFY(first.WaitForSound());

    // A link to a folder that does not exist: no file is there, and no copy can be made.
    QVERIFY(QFile::remove(SoundPath()));
    QVERIFY(QFile::link("/nonexistent-folder/lirano_audiologo.mp3", SoundPath()));
    settings.PlayTestSound(Device(second.Name()));
    // QFile::exists follows the link, so it stays false as long as the target is missing.
    QVERIFY(!QFile::exists(SoundPath()));
    // Nothing changed: the sound that played goes on where it was.
    QVERIFY(IsSilent(second));
    QVERIFY(PrivateSink::Rms(first.Record(500)) > 0.01);
}

void SettingsOutputsTest::videoOutputsAreTheScreens()
{
    const auto screens = QGuiApplication::screens();
    QVERIFY(!screens.isEmpty());
    const auto outputs = Settings::GetVideoOutputs();
    QCOMPARE(outputs.size(), size_t(screens.size()));
    for (int i = 0; i < screens.size(); ++i) {
        const auto& output = outputs[static_cast<size_t>(i)];
        // Compares the screen pointers, so the outputs have to come in the order of
        // QGuiApplication::screens().
        QCOMPARE(output.screen, screens[i]);
        QCOMPARE(output.size, screens[i]->size());
        QCOMPARE(QString::fromStdString(output.name), screens[i]->name());
        // The settings file was removed in init, so no screen counts as chosen until
        // SetVideoOutput stores one.
        QVERIFY(!output.current);
    }

    Settings::SetVideoOutput(outputs.front());
    QCOMPARE(Stored("video_output"), screens.front()->name());
    QVERIFY(Settings::GetVideoOutputs().front().current);
}

void SettingsOutputsTest::onlyPresentScreensAreStored()
{
    const auto present = Settings::GetVideoOutputs().front();
    Core::VideoOutput otherSize = present;
    // One pixel more in width, under the right name, is enough for a refusal; the second attempt
    // has the right size and a wrong name.
    otherSize.size = present.size + QSize(1, 0);
    Settings::SetVideoOutput(otherSize);
    Core::VideoOutput otherName = present;
    otherName.name = "HDMI-9";
    Settings::SetVideoOutput(otherName);
    QVERIFY(!QFile::exists(SettingsPath()) || Stored("video_output").isEmpty());
}

void SettingsOutputsTest::videoOutputFallsBackToTheFirstScreen_data()
{
    // Screen names depend on the machine, so the row for a present screen takes its name at run
    // time.
    const QString first = QGuiApplication::screens().front()->name();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("current");
    QTest::newRow("nothing stored") << "" << false;
    QTest::newRow("present") << first << true;
    QTest::newRow("gone") << "HDMI-9" << false;
}

void SettingsOutputsTest::videoOutputFallsBackToTheFirstScreen()
{
    QFETCH(QString, stored);
    QFETCH(bool, current);
    if (!stored.isEmpty())
        Store("video_output", stored);
    const Core::VideoOutput output = Settings::GetVideoOutput();
    QCOMPARE(output.screen, QGuiApplication::screens().front());
    // Each row ends at the first screen, so only this flag tells a stored choice from the
    // fallback.
    QCOMPARE(output.current, current);
}

// Creates the application object that the screen list and applicationDirPath need.
QTEST_MAIN(SettingsOutputsTest)
#include "SettingsOutputsTest.moc"
