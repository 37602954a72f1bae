#pragma once

#include "core/vendor/AudioOutput.h"
#include "core/vendor/AudioPreset.h"
#include "core/utilities/Backoff.h"
#include "core/utilities/OutageLatch.h"
#include "core/vendor/VlcStatus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_equalizer_t;

namespace Core::Vendor {

// One libVLC media player with its media and its own equalizer. The player's state reaches Qt
// by polling every 250 ms; libVLC's event callbacks would arrive on libVLC's threads.
// When libVLC cannot start, every operation does nothing and the state reads as Error; a new
// media tries to start it again.
// libVLC's audio output stays with the sound server and the device it was opened on: one that
// fails (the server ended, the device went) is made anew, on the default output while the
// chosen device is missing, and the media goes on where it was. Nothing heard or seen is not
// played: while the output fails the state reads as Opening and no position is told.
class VlcWrapper : public QObject {
    Q_OBJECT

public:
    explicit VlcWrapper(QObject* parent = nullptr);
    ~VlcWrapper() override;

    static libvlc_instance_t* GetVlcInstance();
    static unsigned GetEqualizerBandCount();
    static double GetEqualizerBandFrequency(unsigned index);
    static double GetMinBandValue();
    static double GetMaxBandValue();
    static double GetMinAmplifierValue();
    static double GetMaxAmplifierValue();
    static std::vector<AudioPreset> GetPresets();

    // False while libVLC could not start for this wrapper (no instance or no media player).
    bool IsAvailable() const;
    void SetMedia(const QUrl& url);
    int Volume();
    float Position();
    int64_t PositionMs();
    int64_t Duration();
    VlcStatus GetStatus();
    std::string GetError();
    void SetVideoOutput(QWidget* widget);
    void SetScaleForVideo();
    void SetEqualizerBands(std::vector<double> bands);
    void SetAmplifier(double value);
    void RemoveEqualizer();
    // Kept while the device is missing: the default output plays until it is listed again.
    void SetAudioOutput(const char* device);
    std::vector<AudioOutput> GetAudioDevices();

signals:
    void positionChanged(float position);
    void mediaStatusChanged(Core::Vendor::VlcStatus status);

public slots:
    void Play();
    void Pause();
    void Stop();
    void SetMute(bool mute);
    void SetVolume(int volume);
    void SetPosition(float pos);
    void TimerTimeOut();

private:
    struct Release {
        void operator()(libvlc_media_player_t* player) const;
        void operator()(libvlc_media_t* media) const;
        void operator()(libvlc_equalizer_t* equalizer) const;
    };

    void CreateMediaPlayer();
    // Gives a new media player what the caller gave this one.
    void RestorePlayerSettings();
    void ForgetOutput();
    void DetachVideoOutput();
    bool ApplyScaleForVideo();
    bool MediaHasStreams() const;
    bool DeviceListed(const std::string& device) const;
    // The player was put on a device that is not the chosen one, or not there any more.
    bool OnUnwantedDevice() const;
    void ApplyAudioDevice();
    void KeepAudioDevice();
    void MakeOutputAgainIfLost();
    void MakeOutputAgain();
    // The output has not failed, and one made anew has lasted long enough to tell.
    bool OutputHeard() const;
    bool PlaysToNothing() const;

    static libvlc_instance_t* sInstance;
    static std::mutex startMutex;
    // Said once while libVLC cannot start, however often it is tried; once more when it starts
    // after all. Used with startMutex held.
    static Core::Utilities::OutageLatch startOutage;

    int pollInterval;
    VlcStatus lastStatus = NothingSpecial;
    unsigned lastVideoOutputs = 0;
    QTimer pollTimer;
    std::unique_ptr<libvlc_media_player_t, Release> mediaPlayer;
    std::unique_ptr<libvlc_media_t, Release> media;
    std::unique_ptr<libvlc_equalizer_t, Release> equalizer;
    QPointer<QWidget> videoWidget;
    // The device chosen with SetAudioOutput; empty for libVLC's default output.
    std::string audioDevice;
    // The device this libVLC player was put on; empty while it is on the default output.
    std::string playerDevice;
    // What the caller gave, for a media player made anew: -1 while no volume was set.
    int volume = -1;
    bool muted = false;
    bool equalizerApplied = false;
    bool framesDropped = false;
    // Set from libVLC's threads when the player's audio output reports an error.
    std::atomic<bool> outputFailed {false};
    // libVLC's object of the player's audio output.
    uintptr_t outputObject = 0;
    // Runs from the moment the output was made anew until it has been heard.
    QElapsedTimer sinceOutputMade;
    // The wait before a failed output is made anew again, read at every poll.
    Core::Utilities::Backoff outputRemakes;
    Core::Utilities::OutageLatch outputOutage;
    // Receives the frames of a video that has no widget; they are never shown.
    std::array<uint32_t, 4> droppedFrame {};
};

} // namespace Core::Vendor
