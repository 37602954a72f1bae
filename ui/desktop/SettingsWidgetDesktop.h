#pragma once

#include "core/settings/VideoOutput.h"
#include "core/vendor/AudioOutput.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/StringsModel.h"

#include <memory>
#include <string>
#include <vector>

namespace Core {
class Settings;
}

namespace UI::Desktop {

class Equalizer;

// The settings page of the player shell. It shows the settings file afresh at every showing and
// writes each change through SettingsWriter; a written value takes effect where the rest of the
// program reads it next. Nothing is pushed into running playback.
class SettingsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit SettingsWidgetDesktop(QWidget* parent = nullptr);
    ~SettingsWidgetDesktop() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void ShuffleMusicItemClicked(bool isSelected);
    void ShuffleVideoItemClicked(bool isSelected);
    void ShufflePhotoItemClicked(bool isSelected);
    void CrossfadeItemClicked(bool isSelected);
    void CrossfadeIntervalSliderChanged(int value);
    void UpdateIntervalSliderChanged(int index);
    void PhotosDurationSliderChanged(int value);
    void ViewLogButtonClicked();
    void OpenEqualizerClicked();
    void EnableEqualizerClicked(bool isEnable);
    void OpenListAudioOutputsClicked();
    void AudioOutputClicked(int index);
    void TestSoundClicked();
    void OpenListVideoOutputsClicked();
    void VideoOutputClicked(int index);
    void AutoPlayOnAppStartSelected(bool isSelected);
    void AutoShowVideoPhotoClicked(bool isSelected);

private:
    void ConnectSignals();
    void DisplayData();
    void DisplayAudioOutputs();
    void DisplayShuffle();
    void DisplayCrossfade();
    void DisplayCrossfadeInterval(int seconds);
    void DisplayUpdateInterval();
    void DisplayPhotosDuration();
    void DisplayVideoOutput();
    void DisplayControlAllowed();
    void OpenList(UI::ListModels::StringsModel& model, const std::vector<std::string>& names, const QString& list,
                  const QString& rectangle);

    std::unique_ptr<Equalizer> equalizer;
    std::vector<Core::Vendor::AudioOutput> audioOutputs;
    std::vector<Core::VideoOutput> videoOutputs;
    std::unique_ptr<Core::Settings> testSoundPlayer;
    UI::ListModels::StringsModel audioOutputsModel;
    UI::ListModels::StringsModel videoOutputsModel;
};

} // namespace UI::Desktop
