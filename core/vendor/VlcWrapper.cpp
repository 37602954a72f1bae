#include "core/vendor/VlcWrapper.h"

#include "core/utilities/Logger.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace Core::Vendor {

using Core::Utilities::Logger;

namespace {

constexpr double kMinGain = -20.0;
constexpr double kMaxGain = 20.0;

// Size of the memory picture that takes the frames of a video without a widget.
constexpr unsigned kDroppedFrameSide = 2;

// An audio output that failed is made anew at once, then, while it keeps failing (no sound
// server yet), after a wait that grows to its limit: every new player opens the media again,
// which a video shows. One made anew is heard once it has lasted kOutputHeardMs: a failing one
// reports within a fraction of a second of the media's start.
const Core::Utilities::Backoff::Policy kOutputRemakes {std::chrono::seconds(2), 2, std::chrono::seconds(6)};
constexpr qint64 kOutputHeardMs = 1000;

// The audio outputs of the wrappers' media players, by libVLC's object, each with the flag of
// its wrapper. libVLC makes a player's output while it makes the player, on the calling thread:
// the object that says something there is that player's output.
// Never destroyed: libVLC's threads may still log while the program's statics go at exit.
std::mutex& outputsMutex = *new std::mutex;
std::map<uintptr_t, std::atomic<bool>*>& outputs = *new std::map<uintptr_t, std::atomic<bool>*>;
thread_local uintptr_t* outputBeingMade = nullptr;

// What an output says when it can no longer play: its sound server ended, or its device went.
// Other errors of a working output (an overflow flushed, a delay it could not estimate) pass.
bool SaysOutputLost(const char* format, va_list arguments)
{
    static const char* const kLost[] = {"cannot write", "stream connection failure", "stream creation failure",
                                        "digital pass-through stream connection failure",
                                        "cannot recover playback stream", "cannot open ALSA device"};
    char message[256];
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(message, sizeof message, format, copy);
    va_end(copy);
    if (length < 0)
        return false;
    for (const char* lost : kLost) {
        if (std::strncmp(message, lost, std::strlen(lost)) == 0)
            return true;
    }
    return false;
}

// libVLC's log, from any of its threads, is read only for the errors of the audio outputs; one
// that has failed writes nothing to a sound server that ended and opens no sound stream on a
// device that went.
void ReadLibVlcLog(void*, int level, const libvlc_log_t* context, const char* format, va_list arguments)
{
    const char* type = nullptr;
    const char* header = nullptr;
    uintptr_t object = 0;
    libvlc_log_get_object(context, &type, &header, &object);
    if (!type || std::strcmp(type, "audio output") != 0)
        return;
    // While the player is made its output tries the sound server and then the other outputs:
    // what fails there is not the output it ends up with.
    if (outputBeingMade) {
        if (*outputBeingMade == 0)
            *outputBeingMade = object;
        return;
    }
    if (level < LIBVLC_ERROR || !SaysOutputLost(format, arguments))
        return;
    std::lock_guard<std::mutex> lock(outputsMutex);
    const auto output = outputs.find(object);
    if (output != outputs.end())
        *output->second = true;
}

void* LockDroppedFrame(void* opaque, void** planes)
{
    planes[0] = opaque;
    return nullptr;
}

VlcStatus StatusFromLibVlc(libvlc_state_t state)
{
    if (state < libvlc_Opening || state > libvlc_Error)
        return NothingSpecial;
    return static_cast<VlcStatus>(state);
}

} // namespace

libvlc_instance_t* VlcWrapper::sInstance = nullptr;
std::mutex VlcWrapper::startMutex;
Core::Utilities::OutageLatch VlcWrapper::startOutage;

void VlcWrapper::Release::operator()(libvlc_media_player_t* player) const
{
    libvlc_media_player_release(player);
}

void VlcWrapper::Release::operator()(libvlc_media_t* media) const
{
    libvlc_media_release(media);
}

void VlcWrapper::Release::operator()(libvlc_equalizer_t* equalizer) const
{
    libvlc_audio_equalizer_release(equalizer);
}

// Tried again at every call while it fails: libVLC may work later (plug-ins installed after a
// partial upgrade). Whichever thread comes first makes it (the settings' player may be made on a
// pool thread while the GUI thread makes a track's).
libvlc_instance_t* VlcWrapper::GetVlcInstance()
{
    std::lock_guard<std::mutex> lock(startMutex);
    if (!sInstance) {
        // The dummy video output keeps a player without a widget from opening a window of its
        // own; binding a player to a widget's window replaces it for that player.
        // OpenGL through EGL first: the GLX one opens a display connection of its own for every
        // video, and each leaves memory behind in the GL libraries, a megabyte every few periods.
        const char* arguments[] = {"--quiet", "--vout", "dummy", "--gl", "egl_x11,any", "--no-stats", "--verbose=0"};
        sInstance = libvlc_new(sizeof(arguments) / sizeof(arguments[0]), arguments);
        if (sInstance)
            libvlc_log_set(sInstance, ReadLibVlcLog, nullptr);
        else if (startOutage.Down())
            Logger::Log("Ошибка запуска libVLC: не найдены модули VLC. Воспроизведение невозможно");
    }
    return sInstance;
}

unsigned VlcWrapper::GetEqualizerBandCount()
{
    return libvlc_audio_equalizer_get_band_count();
}

double VlcWrapper::GetEqualizerBandFrequency(unsigned index)
{
    return libvlc_audio_equalizer_get_band_frequency(index);
}

double VlcWrapper::GetMinBandValue()
{
    return kMinGain;
}

double VlcWrapper::GetMaxBandValue()
{
    return kMaxGain;
}

double VlcWrapper::GetMinAmplifierValue()
{
    return kMinGain;
}

double VlcWrapper::GetMaxAmplifierValue()
{
    return kMaxGain;
}

std::vector<AudioPreset> VlcWrapper::GetPresets()
{
    std::vector<AudioPreset> presets;
    const unsigned bandCount = GetEqualizerBandCount();
    const unsigned presetCount = libvlc_audio_equalizer_get_preset_count();
    for (unsigned index = 0; index < presetCount; ++index) {
        std::unique_ptr<libvlc_equalizer_t, Release> preset(
            libvlc_audio_equalizer_new_from_preset(index));
        if (!preset)
            continue;
        std::vector<double> bands;
        for (unsigned band = 0; band < bandCount; ++band)
            bands.push_back(libvlc_audio_equalizer_get_amp_at_index(preset.get(), band));
        presets.emplace_back(libvlc_audio_equalizer_get_preset_name(index),
                             libvlc_audio_equalizer_get_preamp(preset.get()), std::move(bands));
    }
    return presets;
}

VlcWrapper::VlcWrapper(QObject* parent)
    : QObject(parent), pollInterval(250), equalizer(libvlc_audio_equalizer_new()), outputRemakes(kOutputRemakes)
{
    CreateMediaPlayer();
}

void VlcWrapper::CreateMediaPlayer()
{
    ForgetOutput();
    mediaPlayer.reset();
    libvlc_instance_t* instance = GetVlcInstance();
    if (!instance)
        return;
    uintptr_t output = 0;
    outputBeingMade = &output;
    mediaPlayer.reset(libvlc_media_player_new(instance));
    outputBeingMade = nullptr;
    {
        std::lock_guard<std::mutex> lock(startMutex);
        if (!mediaPlayer) {
            if (startOutage.Down())
                Logger::Log("Ошибка запуска libVLC: не удалось создать медиаплеер. Воспроизведение невозможно");
            return;
        }
        if (startOutage.Up())
            Logger::Log("libVLC запущен, воспроизведение возможно");
    }
    outputFailed = false;
    if (output != 0) {
        std::lock_guard<std::mutex> lock(outputsMutex);
        outputObject = output;
        outputs[outputObject] = &outputFailed;
    }
    libvlc_video_set_mouse_input(mediaPlayer.get(), 0);
    libvlc_video_set_key_input(mediaPlayer.get(), 0);
    RestorePlayerSettings();
}

void VlcWrapper::RestorePlayerSettings()
{
    playerDevice.clear();
    ApplyAudioDevice();
    if (volume >= 0)
        libvlc_audio_set_volume(mediaPlayer.get(), volume);
    if (muted)
        libvlc_audio_set_mute(mediaPlayer.get(), 1);
    if (equalizerApplied && equalizer)
        libvlc_media_player_set_equalizer(mediaPlayer.get(), equalizer.get());
    if (videoWidget)
        libvlc_media_player_set_xwindow(mediaPlayer.get(), static_cast<uint32_t>(videoWidget->winId()));
    else if (framesDropped)
        DetachVideoOutput();
}

void VlcWrapper::ForgetOutput()
{
    if (outputObject == 0)
        return;
    std::lock_guard<std::mutex> lock(outputsMutex);
    outputs.erase(outputObject);
    outputObject = 0;
}

bool VlcWrapper::IsAvailable() const
{
    return mediaPlayer != nullptr;
}

VlcWrapper::~VlcWrapper()
{
    pollTimer.disconnect();
    pollTimer.stop();
    media.reset();
    ForgetOutput();
    // Releasing the player ends its video output before droppedFrame goes away.
    mediaPlayer.reset();
    equalizer.reset();
}

void VlcWrapper::SetMedia(const QUrl& url)
{
    media.reset();
    // A wrapper made while libVLC could not start tries again with every media. An output that
    // failed, or was put on a device that went, would open the media's sound there again; one
    // made anew for a failed one is heard once it has lasted.
    const bool failed = outputFailed;
    if (!mediaPlayer || failed || OnUnwantedDevice())
        CreateMediaPlayer();
    if (failed) {
        sinceOutputMade.start();
        outputRemakes.Fail();
    } else {
        sinceOutputMade.invalidate();
        outputRemakes.Reset();
    }
    if (mediaPlayer) {
        media.reset(libvlc_media_new_location(GetVlcInstance(), url.url().toUtf8().constData()));
        if (media) {
            // libVLC hands the last cached stretch of a file to the sound server at once, where
            // volume, mute and pause no longer reach it: with its default second of cache a
            // fade-out could not finish and a pause near the end would not stop the sound.
            libvlc_media_add_option(media.get(), ":file-caching=300");
            libvlc_media_player_set_media(mediaPlayer.get(), media.get());
            libvlc_media_parse_with_options(media.get(), libvlc_media_parse_local, 0);
        }
    }
    pollTimer.start(pollInterval);
}

void VlcWrapper::Play()
{
    pollTimer.disconnect();
    pollTimer.stop();
    lastStatus = NothingSpecial;
    lastVideoOutputs = 0;
    connect(&pollTimer, &QTimer::timeout, this, &VlcWrapper::TimerTimeOut);
    if (mediaPlayer)
        libvlc_media_player_play(mediaPlayer.get());
    pollTimer.start(pollInterval);
}

void VlcWrapper::Pause()
{
    if (mediaPlayer)
        libvlc_media_player_set_pause(mediaPlayer.get(), 1);
}

void VlcWrapper::Stop()
{
    pollTimer.disconnect();
    pollTimer.stop();
    if (mediaPlayer)
        libvlc_media_player_stop(mediaPlayer.get());
}

void VlcWrapper::SetMute(bool mute)
{
    muted = mute;
    if (mediaPlayer)
        libvlc_audio_set_mute(mediaPlayer.get(), mute ? 1 : 0);
}

void VlcWrapper::SetVolume(int value)
{
    volume = value;
    if (mediaPlayer)
        libvlc_audio_set_volume(mediaPlayer.get(), value);
}

int VlcWrapper::Volume()
{
    return mediaPlayer ? libvlc_audio_get_volume(mediaPlayer.get()) : 0;
}

void VlcWrapper::SetPosition(float pos)
{
    if (mediaPlayer)
        libvlc_media_player_set_position(mediaPlayer.get(), pos);
}

float VlcWrapper::Position()
{
    return mediaPlayer ? libvlc_media_player_get_position(mediaPlayer.get()) : 0.0f;
}

int64_t VlcWrapper::PositionMs()
{
    return mediaPlayer ? libvlc_media_player_get_time(mediaPlayer.get()) : 0;
}

int64_t VlcWrapper::Duration()
{
    // libVLC gives -1 while the duration is unknown; callers treat 0 as unknown.
    return media ? std::max<int64_t>(libvlc_media_get_duration(media.get()), 0) : 0;
}

VlcStatus VlcWrapper::GetStatus()
{
    if (!mediaPlayer)
        return Error;
    const VlcStatus status = StatusFromLibVlc(libvlc_media_player_get_state(mediaPlayer.get()));
    // libVLC says it plays a file in which it found no sound or picture (junk, for a moment
    // that a busy machine stretches) until it ends it: that file has not started to play. Nor
    // has one whose sound reaches no output.
    if (status == Playing && (!MediaHasStreams() || PlaysToNothing()))
        return Opening;
    return status;
}

bool VlcWrapper::MediaHasStreams() const
{
    if (!media)
        return false;
    libvlc_media_track_t** streams = nullptr;
    const unsigned count = libvlc_media_tracks_get(media.get(), &streams);
    libvlc_media_tracks_release(streams, count);
    return count > 0;
}

std::string VlcWrapper::GetError()
{
    const char* message = libvlc_errmsg();
    return message ? message : "";
}

void VlcWrapper::SetVideoOutput(QWidget* widget)
{
    videoWidget = widget;
    framesDropped = !widget;
    if (!mediaPlayer)
        return;
    if (!widget) {
        DetachVideoOutput();
        return;
    }
    libvlc_media_player_set_xwindow(mediaPlayer.get(), static_cast<uint32_t>(widget->winId()));
    SetScaleForVideo();
}

void VlcWrapper::DetachVideoOutput()
{
    // A window id of 0 would make libVLC open a window of its own for the next video.
    // Decoding into a tiny memory picture that nobody shows keeps the video off the screen.
    libvlc_video_set_callbacks(mediaPlayer.get(), LockDroppedFrame, nullptr, nullptr,
                               droppedFrame.data());
    libvlc_video_set_format(mediaPlayer.get(), "RV32", kDroppedFrameSide, kDroppedFrameSide,
                            kDroppedFrameSide * sizeof(uint32_t));
}

void VlcWrapper::SetScaleForVideo()
{
    if (!ApplyScaleForVideo())
        return;
    // A size change makes the native view lay itself out again with the new scale.
    QWidget* widget = videoWidget;
    QMetaObject::invokeMethod(
        widget,
        [widget] {
            const QSize size = widget->size();
            widget->resize(size.width() + 1, size.height() + 1);
            widget->resize(size);
        },
        Qt::QueuedConnection);
}

bool VlcWrapper::ApplyScaleForVideo()
{
    if (!mediaPlayer || !videoWidget)
        return false;
    unsigned videoWidth = 0;
    unsigned videoHeight = 0;
    if (libvlc_video_get_size(mediaPlayer.get(), 0, &videoWidth, &videoHeight) != 0
        || videoWidth == 0 || videoHeight == 0)
        return false;
    const double ratio = videoWidget->devicePixelRatioF();
    const int width = static_cast<int>(videoWidget->width() * ratio);
    const int height = static_cast<int>(videoWidget->height() * ratio);
    // The larger factor covers the whole widget; the overflowing side is cut off.
    const double scale = std::max(static_cast<double>(width) / videoWidth,
                                  static_cast<double>(height) / videoHeight);
    libvlc_video_set_scale(mediaPlayer.get(), static_cast<float>(scale));
    return true;
}

void VlcWrapper::SetEqualizerBands(std::vector<double> bands)
{
    if (!equalizer)
        return;
    for (size_t index = 0; index < bands.size(); ++index)
        libvlc_audio_equalizer_set_amp_at_index(equalizer.get(), static_cast<float>(bands[index]),
                                                static_cast<unsigned>(index));
    equalizerApplied = true;
    if (mediaPlayer)
        libvlc_media_player_set_equalizer(mediaPlayer.get(), equalizer.get());
}

void VlcWrapper::SetAmplifier(double value)
{
    if (!equalizer)
        return;
    libvlc_audio_equalizer_set_preamp(equalizer.get(), static_cast<float>(value));
    equalizerApplied = true;
    if (mediaPlayer)
        libvlc_media_player_set_equalizer(mediaPlayer.get(), equalizer.get());
}

void VlcWrapper::RemoveEqualizer()
{
    equalizerApplied = false;
    if (mediaPlayer)
        libvlc_media_player_set_equalizer(mediaPlayer.get(), nullptr);
}

// Kept also while libVLC cannot start, or while the device is missing: the media player made
// later, or the poll once the device is listed, takes it.
void VlcWrapper::SetAudioOutput(const char* device)
{
    if (!device)
        return;
    audioDevice = device;
    if (mediaPlayer)
        ApplyAudioDevice();
}

// Given before a media opens its sound stream, the device takes the stream from its start.
void VlcWrapper::ApplyAudioDevice()
{
    if (audioDevice.empty() || !DeviceListed(audioDevice))
        return;
    libvlc_audio_output_device_set(mediaPlayer.get(), nullptr, audioDevice.c_str());
    playerDevice = audioDevice;
}

// libVLC's list of the player follows the sound server's devices as they come and go.
bool VlcWrapper::DeviceListed(const std::string& device) const
{
    libvlc_audio_output_device_t* list = libvlc_audio_output_device_enum(mediaPlayer.get());
    bool listed = false;
    for (auto* entry = list; entry && !listed; entry = entry->p_next)
        listed = entry->psz_device && device == entry->psz_device;
    libvlc_audio_output_device_list_release(list);
    return listed;
}

bool VlcWrapper::OnUnwantedDevice() const
{
    return mediaPlayer && !playerDevice.empty()
        && (playerDevice != audioDevice || !DeviceListed(playerDevice));
}

void VlcWrapper::KeepAudioDevice()
{
    // libVLC applies a chosen device only to the sound stream open at that moment, or to the
    // first one of the player; with PulseAudio every later stream (the next media, or the
    // restart an equalizer change causes) opens on the default device. The poll moves it back.
    // A device that is not listed is not given (the stream would open on nothing): the desktop
    // moves a stream off a device that goes, and the poll brings it back once it is there again.
    if (audioDevice.empty() || !DeviceListed(audioDevice))
        return;
    char* current = libvlc_audio_output_device_get(mediaPlayer.get());
    if (playerDevice != audioDevice || (current && audioDevice != current))
        ApplyAudioDevice();
    libvlc_free(current);
}

bool VlcWrapper::OutputHeard() const
{
    return !outputFailed && !sinceOutputMade.isValid();
}

// A picture that shows is played, heard or not.
bool VlcWrapper::PlaysToNothing() const
{
    return mediaPlayer && !OutputHeard() && libvlc_media_player_has_vout(mediaPlayer.get()) == 0;
}

// While the media plays: a new media player goes on where the one with the failed output was,
// again and again while it keeps failing (until a sound server is there).
void VlcWrapper::MakeOutputAgainIfLost()
{
    if (!outputFailed) {
        if (sinceOutputMade.isValid() && sinceOutputMade.elapsed() >= kOutputHeardMs) {
            sinceOutputMade.invalidate();
            outputRemakes.Reset();
            if (outputOutage.Up())
                Logger::Log("Вывод звука восстановлен");
        }
        return;
    }
    const libvlc_state_t state = libvlc_media_player_get_state(mediaPlayer.get());
    const bool plays = state == libvlc_Opening || state == libvlc_Buffering || state == libvlc_Playing;
    if (!plays || outputRemakes.Waiting())
        return;
    outputRemakes.Fail();
    if (outputOutage.Down())
        Logger::Log("Вывод звука не работает (звуковой сервер перезапущен или устройство отключено), он "
                    "создаётся заново");
    MakeOutputAgain();
}

void VlcWrapper::MakeOutputAgain()
{
    const int64_t time = libvlc_media_player_get_time(mediaPlayer.get());
    CreateMediaPlayer();
    sinceOutputMade.start();
    if (!mediaPlayer || !media)
        return;
    // Given to the media, which libVLC opens at that point; a seek asked for while it opens the
    // file may be lost.
    if (time > 0)
        libvlc_media_add_option(media.get(),
                                (":start-time=" + QString::number(time / 1000.0, 'f', 3)).toUtf8().constData());
    libvlc_media_player_set_media(mediaPlayer.get(), media.get());
    libvlc_media_player_play(mediaPlayer.get());
}

// A wrapper made while libVLC could not start (the settings' one lists the devices for the whole
// run) asks a player made for the purpose, so that the chosen output is found once libVLC works.
// The wrapper itself is not changed: this is also called from pool threads.
std::vector<AudioOutput> VlcWrapper::GetAudioDevices()
{
    std::vector<AudioOutput> devices;
    std::unique_ptr<libvlc_media_player_t, Release> asked;
    libvlc_media_player_t* player = mediaPlayer.get();
    if (!player) {
        libvlc_instance_t* instance = GetVlcInstance();
        asked.reset(instance ? libvlc_media_player_new(instance) : nullptr);
        player = asked.get();
    }
    if (!player)
        return devices;
    libvlc_audio_output_device_t* list = libvlc_audio_output_device_enum(player);
    // With PulseAudio libVLC lists only real sinks (no entry for the system default),
    // so every entry is offered.
    for (auto* entry = list; entry; entry = entry->p_next)
        devices.push_back({entry->psz_device ? entry->psz_device : "",
                           entry->psz_description ? entry->psz_description : "", false});
    libvlc_audio_output_device_list_release(list);
    return devices;
}

void VlcWrapper::TimerTimeOut()
{
    if (mediaPlayer) {
        MakeOutputAgainIfLost();
        // A player that could not be made again has nothing to keep.
        if (mediaPlayer)
            KeepAudioDevice();
    }
    // Nothing heard or seen is no progress: the time a track played is what is reported.
    if (!PlaysToNothing())
        emit positionChanged(Position());
    // libVLC opens the video output some time after it plays (seconds later on a slow machine)
    // and may set it up again then, losing a scale given before. The poll that first sees the
    // output scales it, and every later one gives the scale again, which changes nothing while
    // it holds.
    const unsigned videoOutputs = mediaPlayer ? libvlc_media_player_has_vout(mediaPlayer.get()) : 0;
    if (videoOutputs > lastVideoOutputs)
        SetScaleForVideo();
    else if (videoOutputs > 0)
        ApplyScaleForVideo();
    lastVideoOutputs = videoOutputs;
    // The status is taken before it is told: a receiver may start the next media right away,
    // and the status Play resets then must stay reset for that media's first poll.
    const VlcStatus status = GetStatus();
    if (status == lastStatus)
        return;
    lastStatus = status;
    emit mediaStatusChanged(status);
    if (status == Playing)
        SetScaleForVideo();
}

} // namespace Core::Vendor
