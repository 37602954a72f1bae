#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/EngineMedia.h"
#include "support/EngineSound.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/PrivateSink.h"
#include "support/Screens.h"
#include "support/ServedConfiguration.h"
#include "support/SettingsPageFixture.h"
#include "support/SinkStreams.h"
#include "support/ToneAnalysis.h"
#include "support/ToneFiles.h"
#include "ui/desktop/SettingsWidgetDesktop.h"

#include <QDir>
#include <QQuickItem>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using Core::Settings;
using Core::UserEnvironment;
using Core::ContentPlaying::Player;
using Core::DataTypes::Playback::Music;
using namespace TestSupport;

namespace {

// The media the stand-in serves: plain tones of 8 s, and marked ones (a notch at 1 s) of 9 s
// and 5 s that tell in a recording when a track started.
constexpr int kToneA = 500;
constexpr int kToneB = 800;
constexpr int kToneKilohertz = 1000;
constexpr double kLong = 9.0;
constexpr double kShort = 5.0;

QString Source(const QString& name)
{
    return QDir::currentPath() + "/sources/" + name;
}

bool MakeSources()
{
    const QString dir = QDir::currentPath() + "/sources";
    QDir().mkpath(dir);
    return !ToneFiles::Tone(dir, "a.wav", 8, kToneA).isEmpty() && !ToneFiles::Tone(dir, "b.wav", 8, kToneB).isEmpty()
        && !ToneFiles::Tone(dir, "k1.wav", 8, kToneKilohertz).isEmpty()
        && !ToneFiles::Tone(dir, "k2.wav", 8, kToneKilohertz).isEmpty()
        && !ToneFiles::MarkedTone(dir, "long-a.wav", kLong, kToneA).isEmpty()
        && !ToneFiles::MarkedTone(dir, "long-b.wav", kLong, kToneB).isEmpty()
        && !ToneFiles::MarkedTone(dir, "short-a.wav", kShort, kToneA).isEmpty()
        && !ToneFiles::MarkedTone(dir, "short-b.wav", kShort, kToneB).isEmpty();
}

// When a marked tone began in the recording, before it when the recording began later; nothing
// when its notch is not there.
std::optional<double> StartOf(const ToneAnalysis& audio, int frequencyHz)
{
    const double notch = audio.NotchCentre(frequencyHz);
    if (notch < 0)
        return std::nullopt;
    return notch - ToneFiles::kMarkCentre;
}

// The time from the start of the later tone to the end of the earlier one, of `seconds` each.
std::optional<double> Overlap(const ToneAnalysis& audio, int earlier, int later, double seconds)
{
    const auto first = StartOf(audio, earlier);
    const auto second = StartOf(audio, later);
    if (!first || !second || *second <= *first)
        return std::nullopt;
    return *first + seconds - *second;
}

// The next track starts on its own player at the first progress report of the current one that
// falls within the interval of its end, and the reports come every 250 ms.
bool IsCrossfadeOf(double overlap, int intervalSeconds)
{
    return overlap > intervalSeconds - 0.5 && overlap < intervalSeconds + 0.2;
}

// How loud a tone is over a recording, as the median of its levels.
double Level(const QVector<qint16>& samples, int frequencyHz)
{
    const ToneAnalysis audio(samples, PrivateSink::kSampleRate);
    std::vector<double> levels;
    for (double at = 0.1; at < audio.Seconds() - 0.1; at += 0.05)
        levels.push_back(audio.LevelAt(frequencyHz, at));
    std::sort(levels.begin(), levels.end());
    return levels.empty() ? -200 : levels[levels.size() / 2];
}

} // namespace

// What the settings page writes reaches the playing engine where the engine next reads it:
// the audio device and the equalizer at the next track, the crossfade interval at the next fade,
// crossfade itself at the next start. The engine plays a schedule of the stand-in into a sink of
// this test.
class SettingsEngineTest : public SettingsPageFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void testSoundAndNextTrackOnTheChosenDevice();
    void intervalChangedWhilePlayingAtTheNextTrack();
    void crossfadeSwitchedOnAtTheNextStart();
    void equalizerReachesTheNextTrack();

private:
    // The stand-in serves one period of today with the music playlist of these files, in this
    // order; the settings page is open and the player plays the first track.
    bool StartPlaying(const QStringList& files);
    std::shared_ptr<Player> CurrentPlayer() const;

    std::unique_ptr<EngineSound> sound;
    PlayerEvents events;
    std::shared_ptr<Player> player;
};

void SettingsEngineTest::initTestCase()
{
    ShellFixture::initTestCase();
    QVERIFY(MakeSources());
    sound = std::make_unique<EngineSound>();
    QVERIFY(sound->IsReady());
}

void SettingsEngineTest::init()
{
    SettingsPageFixture::init();
    QVERIFY(WaitForSettingsWrites());
    QFile::remove(SettingsPath());
    QVERIFY(UseAudioOutput(sound->SinkName()));
    Store({{"shuffle_music", false}});
    events = PlayerEvents();
    QVERIFY(sound->WaitForSilence());
}

void SettingsEngineTest::cleanup()
{
    if (player) {
        player->Stop(true);
        player->RemoveObserver(&events);
        player.reset();
    }
    SettingsPageFixture::cleanup();
}

std::shared_ptr<Player> SettingsEngineTest::CurrentPlayer() const
{
    std::shared_ptr<Player> found;
    UserEnvironment::GetSignedInEnvironment(
        [&found](std::shared_ptr<UserEnvironment> environment) { found = environment->GetContentPlayer(); });
    return found;
}

bool SettingsEngineTest::StartPlaying(const QStringList& files)
{
    ServedConfiguration served(1, service->MediaUrl());
    QList<int> ids;
    for (const QString& file : files) {
        ids << ids.size() + 1;
        served.AddTrack(Music, ids.last(), Source(file));
    }
    served.AddPlaylist(1, Music, ids);
    served.AddPeriod(QString::fromStdString(Core::Utilities::LocalTimeHelper::CurrentDateToString()), "day",
                     "00:00", "00:00", 1, 100);
    service->SetState(StateServing(served.Json(), served.Media(QString::fromStdString(kStandInObjectCode)),
                                   ServiceState()));
    if (!OpenSettings())
        return false;
    bool loaded = false;
    UserEnvironment::GetSignedInEnvironment([&loaded](std::shared_ptr<UserEnvironment> environment) {
        environment->LoadPlaybackConfiguration([&loaded](bool, std::string) { loaded = true; },
                                               [](std::shared_ptr<Core::DataTypes::Error>) {});
    });
    if (!QTest::qWaitFor([&loaded] { return loaded; }, 10000))
        return false;
    player = CurrentPlayer();
    if (!player)
        return false;
    player->AddObserver(&events);
    player->Start();
    return events.WaitFor("track music 1 0", 10000);
}

// The chosen device gets the test sound at once, while the schedule plays on where it played;
// its next track plays on the chosen device.
void SettingsEngineTest::testSoundAndNextTrackOnTheChosenDevice()
{
    PrivateSink chosen;
    QVERIFY(chosen.IsLoaded());
    QVERIFY(WaitUntilListed(chosen));
    QVERIFY(StartPlaying({"a.wav", "b.wav"}));
    QVERIFY(sound->WaitForSound());
    QCOMPARE(PageProperty("chooseAudioOutput", "text").toString(), sound->SinkName());

    Click(PageItem("chooseAudioOutput"));
    QQuickItem* row = RowShowing(PageItem("audioOutputsListView"), chosen.Name());
    QVERIFY(row);
    Click(row);
    Click(PageItem("testSoundIcon"));
    QVERIFY(chosen.WaitForSound());
    QCOMPARE(SinkStreams(chosen.Name()).size(), 1);
    QCOMPARE(SinkStreams(sound->SinkName()).size(), 1);
    QVERIFY(Level(sound->Record(500), kToneA) > -35);
    QCOMPARE(Stored("audio_output").toString(), chosen.Name());

    QVERIFY(events.WaitFor("track music 2 0", 12000));
    QVERIFY(QTest::qWaitFor([&] { return Level(chosen.Record(500), kToneB) > -35; }, 5000));
    QVERIFY(sound->WaitForSilence());
}

// The crossfade interval is read at every fade decision: a new one set while the first track
// plays is the overlap of the first and the second. The recording runs from the start of the
// first track's sound, so that its notch is in it; the slider moves meanwhile.
void SettingsEngineTest::intervalChangedWhilePlayingAtTheNextTrack()
{
    Store({{"use_crossfade", true}, {"crossfade_interval", 3}});
    QVERIFY(StartPlaying({"long-a.wav", "long-b.wav"}));
    QTimer::singleShot(0, this, [this] { DragSlider("crossfadeMusicSwitch", 6); });
    const ToneAnalysis audio(sound->Record(9500), EngineSound::SampleRate());
    QCOMPARE(Stored("crossfade_interval").toInt(), 6);
    const auto overlap = Overlap(audio, kToneA, kToneB, kLong);
    QVERIFY(overlap);
    QVERIFY2(IsCrossfadeOf(*overlap, 6), qPrintable(QString("overlap of %1 s").arg(*overlap)));
}

// Crossfade is read when the player builds its blocks: switched on while music plays, the next
// track follows without overlap; after a new start the tracks overlap by the interval.
void SettingsEngineTest::crossfadeSwitchedOnAtTheNextStart()
{
    Store({{"crossfade_interval", 3}});
    QVERIFY(StartPlaying({"short-a.wav", "short-b.wav"}));
    QTimer::singleShot(0, this, [this] { ClickSwitchOf("crossfadeMusicSwitch"); });
    const ToneAnalysis before(sound->Record(7500), EngineSound::SampleRate());
    QCOMPARE(Stored("use_crossfade"), QVariant(true));
    const auto apart = Overlap(before, kToneA, kToneB, kShort);
    QVERIFY(apart);
    QVERIFY2(*apart < 0.3, qPrintable(QString("overlap of %1 s").arg(*apart)));

    player->Stop(true);
    QVERIFY(sound->WaitForSilence());
    const int tracksBefore = events.TextsStartingWith("track music").size();
    player->Start();
    QVERIFY(QTest::qWaitFor([&] { return events.TextsStartingWith("track music").size() > tracksBefore; }, 10000));
    const bool firstIsA = events.TextsStartingWith("track music").last() == "track music 1 0";
    const ToneAnalysis after(sound->Record(7500), EngineSound::SampleRate());
    const auto overlap = Overlap(after, firstIsA ? kToneA : kToneB, firstIsA ? kToneB : kToneA, kShort);
    QVERIFY(overlap);
    QVERIFY2(IsCrossfadeOf(*overlap, 3), qPrintable(QString("overlap of %1 s").arg(*overlap)));
}

// The bands saved from the equalizer apply from the next track on: there the 1 kHz band at its
// lowest makes a 1 kHz tone at least 10 dB quieter than with flat bands.
void SettingsEngineTest::equalizerReachesTheNextTrack()
{
    const auto frequencies = Settings::GetBandsFrequenciesHz();
    const auto band = std::find(frequencies.begin(), frequencies.end(), double(kToneKilohertz));
    QVERIFY(band != frequencies.end());
    Store({{"use_equalizer", true}});
    QVERIFY(StartPlaying({"k1.wav", "k2.wav"}));
    QVERIFY(sound->WaitForSound());
    const double flat = Level(sound->Record(1000), kToneKilohertz);
    QVERIFY2(flat > -35, qPrintable(QString::number(flat)));

    QVERIFY(OpenEqualizer());
    QQuickItem* slider = EqualizerSliders().at(int(band - frequencies.begin()) + 1);
    Drag(slider, QPointF(25, 50), QPointF(25, 140));
    QCOMPARE(slider->property("sliderValue").toDouble(), -20.0);
    Click(TextShown(page, "Сохранить"));
    QVERIFY(WaitForSettingsWrites());
    QCOMPARE(Stored("equalizer_bands").toList().at(int(band - frequencies.begin())).toDouble(), -20.0);
    QVERIFY(events.TimeOf("track music 2 0") < 0);

    QVERIFY(events.WaitFor("track music 2 0", 12000));
    // What reaches the recorder lags behind what plays.
    QTest::qWait(1500);
    const double cut = Level(sound->Record(1000), kToneKilohertz);
    QVERIFY2(cut <= flat - 10, qPrintable(QString("%1 dB with the band cut, %2 dB flat").arg(cut).arg(flat)));
}

int main(int argc, char** argv)
{
    return RunAuthScreensTest<SettingsEngineTest>(argc, argv);
}

#include "SettingsEngineTest.moc"
