/*
 * Fills the settings page from Core::Settings and turns the signals of its controls into writes of
 * single settings. Each showing runs DisplayData once the pending writes are done; each slot that
 * changes a setting queues the write and, where the row has a text to follow, updates it from the
 * value at hand. The lists of audio and video outputs read at a showing are kept in members, and
 * the pop-up lists, the clicks on their rows and the test sound all work on these copies. Row
 * numbers from QML are therefore indexes into the vectors, whose order must stay that of the
 * lists.
 */
#include "ui/desktop/SettingsWidgetDesktop.h"

#include "core/data_types/ContentType.h"
#include "core/data_types/PlaybackObject.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/Equalizer.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/SettingsWriter.h"
#include "ui/desktop/ViewAppLogWidgetWidgetDesktop.h"

#include <string>

namespace UI::Desktop {

using Core::Settings;
using Core::DataTypes::Playback::ContentType;

namespace {

QString CrossfadeText(int seconds)
{
    return QString("Интервал сведения треков: %1 сек").arg(seconds);
}

QString UpdateIntervalText(unsigned int minutes)
{
    return QString("Каждые %1 минут").arg(minutes);
}

QString PhotosDurationText(unsigned int seconds)
{
    return QString("Длительность фото: %1 сек.").arg(seconds);
}

std::string VideoOutputText(const Core::VideoOutput& output)
{
    // A 1920 by 1080 output named HDMI-1 gives "1920 x 1080 HDMI-1". The name is put in last, so
    // that a "%2" or "%3" within it is not taken for a placeholder.
    return QString("%1 x %2 %3")
        .arg(output.size.width())
        .arg(output.size.height())
        .arg(QString::fromStdString(output.name))
        .toStdString();
}

// The first output marked current, else the first; null when there is none.
template <typename Output>
const Output* CurrentOf(const std::vector<Output>& outputs)
{
    // The result points into the vector passed in, so it must not be used after that vector is
    // refilled; code that runs later takes a copy.
    for (const auto& output : outputs) {
        if (output.current)
            return &output;
    }
    return outputs.empty() ? nullptr : &outputs.front();
}

} // namespace

SettingsWidgetDesktop::SettingsWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    // The constructor loads and connects but reads no settings; the values come with the first
    // showEvent.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/settings/settings_widget.qml"));
    ConnectSignals();
}

// Defined here because the header only declares Equalizer and Core::Settings, and their unique_ptr
// members need the complete types to delete them.
SettingsWidgetDesktop::~SettingsWidgetDesktop() = default;

void SettingsWidgetDesktop::ConnectSignals()
{
    // The signals exist in QML only and are connected by their text. Name and parameter type must
    // match on both sides, which the compiler does not check.
    ConnectQmlRoot(SIGNAL(musicShuffleSelected(bool)), this, SLOT(ShuffleMusicItemClicked(bool)));
    ConnectQmlRoot(SIGNAL(videoShuffleSelected(bool)), this, SLOT(ShuffleVideoItemClicked(bool)));
    ConnectQmlRoot(SIGNAL(photoShuffleSelected(bool)), this, SLOT(ShufflePhotoItemClicked(bool)));
    ConnectQmlRoot(SIGNAL(musicCrossfadeSelected(bool)), this, SLOT(CrossfadeItemClicked(bool)));
    ConnectQmlRoot(SIGNAL(musicShuffleDurationChanged(int)), this, SLOT(CrossfadeIntervalSliderChanged(int)));
    ConnectQmlRoot(SIGNAL(scheduleUpdateDurationChanged(int)), this, SLOT(UpdateIntervalSliderChanged(int)));
    ConnectQmlRoot(SIGNAL(photoDurationChanged(int)), this, SLOT(PhotosDurationSliderChanged(int)));
    ConnectQmlRoot(SIGNAL(openLogClicked()), this, SLOT(ViewLogButtonClicked()));
    ConnectQmlRoot(SIGNAL(openEqualizerClicked()), this, SLOT(OpenEqualizerClicked()));
    ConnectQmlRoot(SIGNAL(equalizerEnabledChanged(bool)), this, SLOT(EnableEqualizerClicked(bool)));
    ConnectQmlRoot(SIGNAL(openListAudioOutput()), this, SLOT(OpenListAudioOutputsClicked()));
    ConnectQmlRoot(SIGNAL(audioOutputClicked(int)), this, SLOT(AudioOutputClicked(int)));
    ConnectQmlRoot(SIGNAL(testSoundClicked()), this, SLOT(TestSoundClicked()));
    ConnectQmlRoot(SIGNAL(openListVideoOutput()), this, SLOT(OpenListVideoOutputsClicked()));
    ConnectQmlRoot(SIGNAL(videoOutputClicked(int)), this, SLOT(VideoOutputClicked(int)));
    ConnectQmlRoot(SIGNAL(autoPlayOnAppStartSelected(bool)), this, SLOT(AutoPlayOnAppStartSelected(bool)));
    ConnectQmlRoot(SIGNAL(autoShowVideoPhotoSelected(bool)), this, SLOT(AutoShowVideoPhotoClicked(bool)));
}

// A change made a moment ago may still be on its way to the file: the page shows the file once
// it has arrived, and until then what it showed when it was left.
void SettingsWidgetDesktop::showEvent(QShowEvent* event)
{
    BaseWidgetDesktop::showEvent(event);
    SettingsWriter::AfterWrites(this, [this] { DisplayData(); });
}

void SettingsWidgetDesktop::hideEvent(QHideEvent* event)
{
    BaseWidgetDesktop::hideEvent(event);
    // Both pop-up lists are closed on leaving, so that the page does not come back with an old
    // list still open.
    SetPropertyOfChild("audioOutputsRectangle", "visible", false);
    SetPropertyOfChild("videoOutputsRectangle", "visible", false);
}

void SettingsWidgetDesktop::DisplayData()
{
    DisplayAudioOutputs();
    DisplayShuffle();
    DisplayCrossfade();
    DisplayUpdateInterval();
    DisplayPhotosDuration();
    SetPropertyOfChild("equalizerSwitch", "isSelected", Settings::GetUseEqualizer());
    // Read here and not within DisplayVideoOutput, which a click on an output calls as well:
    // reading again there could bring back the choice from before the queued write.
    videoOutputs = Settings::GetVideoOutputs();
    DisplayVideoOutput();
    SetPropertyOfChild("autoPlayOnAppStart", "isSelected", Settings::AutoPlayOnAppStart());
    SetPropertyOfChild("autoShowVideoPhoto", "isSelected", Settings::AutoShowVideoPhoto());
    DisplayControlAllowed();
}

void SettingsWidgetDesktop::DisplayAudioOutputs()
{
    // Replaces the list that the row clicks and the test sound use, so that their indexes and
    // current flags match this reading.
    audioOutputs = Settings::GetAudioOutputs();
    const auto* current = CurrentOf(audioOutputs);
    // With no device at all the button says so; the video button, by contrast, keeps its text when
    // there is no output.
    SetPropertyOfChild("chooseAudioOutput", "text",
                       current ? QString::fromStdString(current->description) : QString("Не доступно"));
}

void SettingsWidgetDesktop::DisplayShuffle()
{
    SetPropertyOfChild("shuffleMusicSwitch", "isSelected", Settings::GetShuffle(ContentType::Music));
    SetPropertyOfChild("shuffleVideoSwitch", "isSelected", Settings::GetShuffle(ContentType::Video));
    SetPropertyOfChild("shufflePhotoSwitch", "isSelected", Settings::GetShuffle(ContentType::Photo));
}

void SettingsWidgetDesktop::DisplayCrossfade()
{
    SetPropertyOfChild("crossfadeMusicSwitch", "isSelected", Settings::GetUseCrossfade());
    // The limits go in before the value, so that the value is not set against the limits of an
    // earlier range.
    SetPropertyOfChild("crossfadeMusicSwitch", "sliderFrom", Settings::GetMinCrossfadeIntervalSeconds());
    SetPropertyOfChild("crossfadeMusicSwitch", "sliderTo", Settings::GetMaxCrossfadeIntervalSeconds());
    SetPropertyOfChild("crossfadeMusicSwitch", "sliderStepSize", 1);
    DisplayCrossfadeInterval(Settings::GetCrossfadeIntervalSeconds());
}

void SettingsWidgetDesktop::DisplayCrossfadeInterval(int seconds)
{
    // Text and slider are set together from the same number, both when the file is shown and when
    // the slider has been moved.
    SetPropertyOfChild("crossfadeMusicSwitch", "body", CrossfadeText(seconds));
    SetPropertyOfChild("crossfadeMusicSwitch", "sliderValue", seconds);
}

// The slider's position is an index into the list of intervals; a stored interval outside the
// list leaves the row as it is.
void SettingsWidgetDesktop::DisplayUpdateInterval()
{
    const auto intervals = Settings::GetAvailableUpdateIntervalsMinutes();
    // With an empty list the last index would come out as -1, so the row is left alone.
    if (intervals.empty())
        return;
    SetPropertyOfChild("scheduleUpdate", "sliderFrom", 0);
    SetPropertyOfChild("scheduleUpdate", "sliderTo", int(intervals.size()) - 1);
    SetPropertyOfChild("scheduleUpdate", "sliderStepSize", 1);
    const unsigned int stored = Settings::GetUpdateIntervalMinutes();
    for (size_t index = 0; index < intervals.size(); ++index) {
        // With intervals of 5, 10 and 30 minutes and 10 stored, the slider runs from 0 to 2,
        // stands at 1 and the text reads "Каждые 10 минут".
        if (intervals[index] == stored) {
            SetPropertyOfChild("scheduleUpdate", "sliderValue", int(index));
            SetPropertyOfChild("scheduleUpdate", "body", UpdateIntervalText(stored));
        }
    }
}

// The slider shows the duration less the shortest one.
void SettingsWidgetDesktop::DisplayPhotosDuration()
{
    // With 5 seconds as the shortest, 60 as the longest and 15 stored, the slider runs from 0 to
    // 55 and stands at 10, while the text says 15. PhotosDurationSliderChanged adds the shortest
    // back. The subtractions are unsigned and count on neither value being below the shortest.
    const unsigned int seconds = Settings::GetPhotosDurationSeconds();
    const unsigned int shortest = Settings::GetMinPhotosDurationSeconds();
    SetPropertyOfChild("photoDuration", "sliderFrom", 0);
    SetPropertyOfChild("photoDuration", "sliderTo", int(Settings::GetMaxPhotosDurationSeconds() - shortest));
    SetPropertyOfChild("photoDuration", "sliderStepSize", 1);
    SetPropertyOfChild("photoDuration", "sliderValue", int(seconds - shortest));
    SetPropertyOfChild("photoDuration", "body", PhotosDurationText(seconds));
}

void SettingsWidgetDesktop::DisplayVideoOutput()
{
    // Works on the list in memory. Without outputs the button keeps its text.
    if (const auto* current = CurrentOf(videoOutputs))
        SetPropertyOfChild("chooseVideoOutput", "text", QString::fromStdString(VideoOutputText(*current)));
}

// Once disabled for this page, control stays disabled.
void SettingsWidgetDesktop::DisplayControlAllowed()
{
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        const auto object = environment->CurrentPlaybackObject();
        // Without a current object, or with one that permits control, the property is not written
        // at all.
        if (object && object->disable_player_control)
            SetPropertyOfRoot("isAllowedChange", false);
    });
}

void SettingsWidgetDesktop::ShuffleMusicItemClicked(bool isSelected)
{
    // The value is captured by copy, since the write may run after this slot has returned. The
    // other switches follow the same pattern.
    SettingsWriter::Write([isSelected] { Settings::SetShuffle(ContentType::Music, isSelected); });
}

void SettingsWidgetDesktop::ShuffleVideoItemClicked(bool isSelected)
{
    SettingsWriter::Write([isSelected] { Settings::SetShuffle(ContentType::Video, isSelected); });
}

void SettingsWidgetDesktop::ShufflePhotoItemClicked(bool isSelected)
{
    SettingsWriter::Write([isSelected] { Settings::SetShuffle(ContentType::Photo, isSelected); });
}

void SettingsWidgetDesktop::CrossfadeItemClicked(bool isSelected)
{
    SettingsWriter::Write([isSelected] { Settings::SetUseCrossfade(isSelected); });
}

// The row shows the value on its way to the file; reading the file now could give the one
// before it.
void SettingsWidgetDesktop::CrossfadeIntervalSliderChanged(int value)
{
    SettingsWriter::Write([value] { Settings::SetCrossfadeIntervalSeconds(value); });
    // The check governs the row alone: a value outside the limits has already been handed to the
    // setter, but is not shown.
    if (value >= Settings::GetMinCrossfadeIntervalSeconds() && value <= Settings::GetMaxCrossfadeIntervalSeconds())
        DisplayCrossfadeInterval(value);
}

void SettingsWidgetDesktop::UpdateIntervalSliderChanged(int index)
{
    const auto intervals = Settings::GetAvailableUpdateIntervalsMinutes();
    // The index comes from QML and is checked against the list before it is used.
    if (index < 0 || index >= int(intervals.size()))
        return;
    // The setting holds minutes, not the slider's position: with intervals of 5, 10 and 30, index
    // 2 stores 30. Only the text is updated, as the slider already stands where it was moved.
    const unsigned int minutes = intervals[size_t(index)];
    SettingsWriter::Write([minutes] { Settings::SetUpdateIntervalMinutes(minutes); });
    SetPropertyOfChild("scheduleUpdate", "body", UpdateIntervalText(minutes));
}

void SettingsWidgetDesktop::PhotosDurationSliderChanged(int value)
{
    // Undoes the shift made in DisplayPhotosDuration: position 10 with a shortest duration of 5
    // stores 15 seconds. The position must not be negative, which the slider's lower end of 0
    // provides for.
    const unsigned int seconds = unsigned(value) + Settings::GetMinPhotosDurationSeconds();
    SettingsWriter::Write([seconds] { Settings::SetPhotosDurationSeconds(seconds); });
    SetPropertyOfChild("photoDuration", "body", PhotosDurationText(seconds));
}

void SettingsWidgetDesktop::ViewLogButtonClicked()
{
    // Each click makes a new log page; no pointer to it is kept here.
    MainWindowDesktop::PushWidget(new ViewAppLogWidgetWidgetDesktop());
}

void SettingsWidgetDesktop::OpenEqualizerClicked()
{
    QObject* item = FindQmlChild("equalizer");
    if (!item)
        return;
    // Made at the first opening, from the QML item found then, and kept for later ones; Init runs
    // at every opening. If the page has no such item, nothing happens.
    if (!equalizer)
        equalizer = std::make_unique<Equalizer>(item);
    equalizer->Init();
}

void SettingsWidgetDesktop::EnableEqualizerClicked(bool isEnable)
{
    SettingsWriter::Write([isEnable] { Settings::SetUseEqualizer(isEnable); });
}

void SettingsWidgetDesktop::OpenListAudioOutputsClicked()
{
    // The names are taken in the order of audioOutputs, and none is left out: the row clicked is
    // later used as an index into that vector.
    std::vector<std::string> names;
    for (const auto& output : audioOutputs)
        names.push_back(output.description);
    OpenList(audioOutputsModel, names, "audioOutputsListView", "audioOutputsRectangle");
}

// The button keeps naming the device shown last until the page is shown again; the test sound
// already plays on the device chosen.
void SettingsWidgetDesktop::AudioOutputClicked(int index)
{
    if (index < 0 || index >= int(audioOutputs.size()))
        return;
    // A copy, because the queued write may run after audioOutputs has been refilled.
    const Core::Vendor::AudioOutput chosen = audioOutputs[size_t(index)];
    SettingsWriter::Write([chosen] { Settings::SetCurrentAudioOutput(chosen); });
    // Moves the current mark in memory, which is where TestSoundClicked finds the chosen device
    // without reading the file.
    for (auto& output : audioOutputs)
        output.current = output.device == chosen.device;
}

// Playing reads the settings file, which waits while a write waits for the file's lock: the
// sound starts once the writes queued before it have been made.
void SettingsWidgetDesktop::TestSoundClicked()
{
    const auto* current = CurrentOf(audioOutputs);
    if (!current)
        return;
    // The pointer leads into audioOutputs, which a new showing may refill before the sound starts,
    // so the callback carries a copy.
    const Core::Vendor::AudioOutput output = *current;
    SettingsWriter::AfterWrites(this, [this, output] {
        // Made at the first test and kept as a member: a local object would be gone as soon as
        // this callback ended, and later tests use the same one.
        if (!testSoundPlayer)
            testSoundPlayer = std::make_unique<Settings>();
        testSoundPlayer->PlayTestSound(output);
    });
}

void SettingsWidgetDesktop::OpenListVideoOutputsClicked()
{
    std::vector<std::string> names;
    for (const auto& output : videoOutputs)
        names.push_back(VideoOutputText(output));
    OpenList(videoOutputsModel, names, "videoOutputsListView", "videoOutputsRectangle");
}

// The lists show what was read at the last showing, not a fresh reading.
void SettingsWidgetDesktop::OpenList(UI::ListModels::StringsModel& model, const std::vector<std::string>& names,
                                     const QString& list, const QString& rectangle)
{
    // The strings are loaded before the rectangle becomes visible, so the list opens already
    // filled. The view receives a pointer to a model that is a member of the page and stays owned
    // by it.
    model.LoadStrings(names);
    SetPropertyOfChild(list, "model", QVariant::fromValue<QObject*>(&model));
    SetPropertyOfChild(rectangle, "visible", true);
}

// The button names the chosen screen at once, as the file will once the write has arrived. A
// screen unplugged meanwhile is freed on this thread, so the screens are looked at here and the
// worker gets the name alone.
void SettingsWidgetDesktop::VideoOutputClicked(int index)
{
    if (index < 0 || index >= int(videoOutputs.size()))
        return;
    const Core::VideoOutput chosen = videoOutputs[size_t(index)];
    // The list dates from the last showing, so the screen may be gone by now; then nothing is
    // written and the button stays as it was.
    if (!Settings::IsVideoOutputPresent(chosen))
        return;
    SettingsWriter::Write([name = chosen.name] { Settings::SetVideoOutputName(name); });
    // Outputs are matched by name, the same key that is written to the settings. The marks must be
    // moved before DisplayVideoOutput, which takes its text from the output marked current.
    for (auto& output : videoOutputs)
        output.current = output.name == chosen.name;
    DisplayVideoOutput();
}

void SettingsWidgetDesktop::AutoPlayOnAppStartSelected(bool isSelected)
{
    SettingsWriter::Write([isSelected] { Settings::SetAutoPlayOnAppStart(isSelected); });
}

void SettingsWidgetDesktop::AutoShowVideoPhotoClicked(bool isSelected)
{
    SettingsWriter::Write([isSelected] { Settings::SetAutoShowVideoPhoto(isSelected); });
}

} // namespace UI::Desktop
