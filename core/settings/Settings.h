#pragma once

#include "core/data_types/ContentType.h"
#include "core/settings/VideoOutput.h"
#include "core/vendor/AudioOutput.h"
#include "core/vendor/AudioPreset.h"
#include "core/vendor/VlcWrapper.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Core {

// The user's preferences in "settings.ini" beside the executable, the only store. Reads come
// from the file's last reading while the file's size and time of change stay the same, so the
// engine may read at every poll; a write through a setter is seen by the next read on any
// thread, and a change made by hand or by another process by the next read.
// A setter ignores a value outside its rule, and a getter reads a stored value outside that
// rule (a hand-edited or damaged file) as the default.
// An instance holds a media player for listing the audio devices and playing the test sound.
class Settings {
public:
    Settings() = default;
    virtual ~Settings() = default;

    // The process-wide instance, made by the first call on any thread.
    static Settings* GetInstance();
    static Settings* sInstance;

    static inline const std::string sShuffleMusicKey = "shuffle_music";
    static inline const std::string sShuffleVideoKey = "shuffle_video";
    static inline const std::string sShufflePhotoKey = "shuffle_photo";
    static inline const std::string sUseEqualizerKey = "use_equalizer";
    static inline const std::string sEqualizerBandsKey = "equalizer_bands";
    static inline const std::string sEqualizerAmplifierKey = "equalizer_amplifier";
    static inline const std::string sUpdateIntervalKey = "update_interval";
    static inline const std::string sUseCrossfadeKey = "use_crossfade";
    static inline const std::string sCrossfadeValueKey = "crossfade_interval";
    static inline const std::string sAudioOutputKey = "audio_output";
    static inline const std::string sVideoOutputKey = "video_output";
    static inline const std::string sAutoPlayOnAppStartKey = "auto_play_on_app_start";
    static inline const std::string sAutoShowVideoPhotoKey = "auto_show_video_photo";
    static inline const std::string sAutoRunKey = "auto_run";
    static inline const std::string sMinimizeKey = "minimize";
    static inline const std::string sMinimizeToTrayKey = "minimize_to_tray";
    static inline const std::string sDelayKey = "delay";
    static inline const std::string sPhotosDurationKey = "photos_duration";
    static inline const std::string sDarkThemeKey = "dark_theme";
    static inline const std::string sDislikesPopupShownKey = "dislikes_popup_shown";

    // The command-line argument of a start at login; not a key of the file.
    static inline const std::string sAutoRunRegistryParam = "-autorun";

    static inline const bool sShuffleMusicDefaultValue = true;
    static inline const bool sShuffleVideoDefaultValue = true;
    static inline const bool sShufflePhotoDefaultValue = true;
    static inline const bool sUseEqualizerDefaultValue = false;
    static inline const double sDefaultAmplifierValue = 5.0;
    static inline const unsigned int sUpdateIntervalMinutesDefaultValue = 60;
    static inline const bool sUseCrossfadeDefaultValue = false;
    static inline const int sCrossfadeIntervalDefaultValue = 10;
    static inline const bool sAutoPlayOnAppStartDefaultValue = false;
    static inline const bool sAutoShowVideoPhotoDefaultValue = true;
    static inline const bool sAutoRunDefaultValue = false;
    static inline const bool sMinimizeDefaultValue = false;
    static inline const bool sMinimizeToTrayDefaultValue = false;
    static inline const unsigned int sDelayDefaultValue = 15;
    static inline const unsigned int sPhotosDurationDefaultValue = 5;
    static inline const bool sDarkThemeDefaultValue = true;
    static inline const bool sDislikesPopupShownDefaultValue = false;

    static std::string SettingsFileName();

    // Music, Video and Photo have a key each; any other kind reads false and writes nothing.
    static bool GetShuffle(Core::DataTypes::Playback::ContentType type);
    static void SetShuffle(Core::DataTypes::Playback::ContentType type, bool shuffle);

    static bool GetUseEqualizer();
    static void SetUseEqualizer(bool use);
    static double GetAmplifierValue();
    static void SetAmplifier(double value);

    // The equalizer's bands are libVLC's: one stored gain (dB) per band, in band order.
    static std::vector<double> GetBandsFrequenciesHz();
    // Always one value per band: a stored list of another length reads as zeros.
    static std::vector<double> GetBands();
    // Stores only a list with one value per band.
    static void SetEqualizerBands(std::vector<double> bands);
    static double GetMinBandValue();
    static double GetMaxBandValue();
    static double GetMinAmplifierValue();
    static double GetMaxAmplifierValue();
    static std::vector<Core::Vendor::AudioPreset> GetAudioPresets();

    static std::vector<unsigned int> GetAvailableUpdateIntervalsMinutes();
    static unsigned int GetUpdateIntervalMinutes();
    static void SetUpdateIntervalMinutes(unsigned int minutes);

    static bool GetUseCrossfade();
    static void SetUseCrossfade(bool use);
    static int GetMinCrossfadeIntervalSeconds();
    static int GetMaxCrossfadeIntervalSeconds();
    static int GetCrossfadeIntervalSeconds();
    static void SetCrossfadeIntervalSeconds(int seconds);

    static bool AutoPlayOnAppStart();
    static void SetAutoPlayOnAppStart(bool enabled);
    static bool AutoShowVideoPhoto();
    static void SetAutoShowVideoPhoto(bool enabled);

    static bool AutoRunEnabled();
    // Also tells the start-at-login hook, with AutoRunArgumentName() as the argument.
    static void SetAutoRunEnabled(bool enabled);
    static std::string AutoRunArgumentName();
    static bool MinimizeOnAutoRun();
    static void SetMinimizeOnAutoRun(bool enabled);
    static bool MinimizeToTrayOnAppStart();
    static void SetMinimizeToTrayOnAppStart(bool enabled);

    static std::vector<unsigned int> AvailableDelayValuesSeconds();
    static unsigned int GetDelayValueSeconds();
    static void SetDelayValueSeconds(unsigned int seconds);

    static unsigned int GetMinPhotosDurationSeconds();
    static unsigned int GetMaxPhotosDurationSeconds();
    static unsigned int GetPhotosDurationSeconds();
    static void SetPhotosDurationSeconds(unsigned int seconds);

    static bool DarkTheme();
    static void SetDarkTheme(bool dark);
    static bool DislikesPopupShown();
    static void SetDislikesPopupShown(bool shown);

    // The audio devices libVLC lists now; the stored one, when present, is marked current.
    static std::vector<Core::Vendor::AudioOutput> GetAudioOutputs();
    // Stores the device only when it is listed now.
    static void SetCurrentAudioOutput(const Core::Vendor::AudioOutput& output);
    // The stored device, also while it is missing: the player then plays on the default output
    // until it is there. With nothing stored the player is not touched.
    static void SetAudioOutputToPlayer(Core::Vendor::VlcWrapper* player);
    // Plays "lirano_audiologo.mp3" beside the executable (copied there from the resources the
    // first time) on the device, for as long as this instance lives. Nothing happens when the
    // device is not listed or the file cannot be made.
    void PlayTestSound(const Core::Vendor::AudioOutput& output);

    // The screens in Qt's order; the stored one is marked current.
    static std::vector<Core::VideoOutput> GetVideoOutputs();
    // Stores the screen's name only when a screen of that name and size is present now.
    // Screens are the GUI thread's: this and IsVideoOutputPresent run there only.
    static void SetVideoOutput(const Core::VideoOutput& output);
    static bool IsVideoOutputPresent(const Core::VideoOutput& output);
    // Stores the name as it is, on any thread: no screen is looked at.
    static void SetVideoOutputName(const std::string& name);
    // The stored screen when present, else the first screen; with no screen at all, an
    // output without a screen (null `screen`, empty name and size).
    static Core::VideoOutput GetVideoOutput();

    // Back to the defaults at sign-out: the equalizer bands and amplification, the crossfade
    // length, both outputs, the tray setting and the theme keep their values.
    static void SwitchToDefault();

private:
    // libVLC starts with the first device list or test sound, not with the instance: the
    // instance may be made before main has set libVLC's plug-in path. The GUI thread lists the
    // devices before a pool thread can store one; a pool thread that comes first still makes it
    // only once, and this player only lists devices there.
    Core::Vendor::VlcWrapper& Player();

    std::once_flag playerMade;
    std::unique_ptr<Core::Vendor::VlcWrapper> vlcWrapper;
};

} // namespace Core
