#include "core/content_playing/TrackListPlayer.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/VolumeFader.h"
#include "core/settings/Settings.h"
#include "core/utilities/Logger.h"
#include "core/utilities/StringUtils.h"

#include <QTimer>
#include <QUrl>

#include <cmath>

namespace Core::ContentPlaying {

using Core::DataTypes::Playback::LikeStatus;
using Core::DataTypes::Playback::Track;
using Core::Utilities::Logger;
using Core::Vendor::VlcStatus;
using Core::Vendor::VlcWrapper;

namespace {

// How close to the planned point of a fade-in its timer is armed (the position comes four
// times a second).
constexpr double kTimerWindowSeconds = 1.0;
// A timer may fire a little before libVLC's position reaches the planned point.
constexpr double kTimerSlackSeconds = 0.05;

// libVLC takes a moment to open a file, and to report a resumed one as playing: such a crossfade
// player is on its way, and replacing it would start the next track later still, or anew.
bool IsOnItsWay(VlcStatus status)
{
    return status == VlcStatus::NothingSpecial || status == VlcStatus::Opening || status == VlcStatus::Buffering
        || status == VlcStatus::Playing || status == VlcStatus::Paused;
}

QUrl UrlForTrack(const Track& track)
{
    return QUrl::fromLocalFile(QString::fromStdString(ContentFilesHelper::FilenameForTrack(track)));
}

void ApplyEqualizer(VlcWrapper* player)
{
    if (Core::Settings::GetUseEqualizer()) {
        player->SetAmplifier(Core::Settings::GetAmplifierValue());
        player->SetEqualizerBands(Core::Settings::GetBands());
    } else {
        player->RemoveEqualizer();
    }
}

// Stops a player for good; it goes with the event loop, so a caller up the stack (its own poll)
// is never left with a deleted object.
void DropPlayer(VlcWrapper*& player)
{
    if (!player)
        return;
    player->Stop();
    player->disconnect();
    player->deleteLater();
    player = nullptr;
}

void DropFader(VolumeFader*& fader)
{
    if (!fader)
        return;
    fader->Stop();
    delete fader;
    fader = nullptr;
}

// Whole seconds of the track and the seconds played, as the crossfade reckons them.
bool PlayedAndDuration(VlcWrapper* player, double progress, double& played, double& duration)
{
    duration = static_cast<double>(player->Duration() / 1000);
    played = progress * duration;
    return !std::isnan(played);
}

} // namespace

TrackListPlayer::TrackListPlayer(std::vector<Track> tracks, int volume,
                                 TrackListPlayerObserver* observer, bool crossfade, bool loop)
    : tracks(std::move(tracks)), volume(volume), loop(loop), crossfade(crossfade), observer(observer)
{
    fadeInTimer.setSingleShot(true);
    fadeInTimer.setTimerType(Qt::PreciseTimer);
    connect(&fadeInTimer, &QTimer::timeout, this, &TrackListPlayer::FadeInTimerFired);
}

TrackListPlayer::~TrackListPlayer()
{
    Stop();
}

void TrackListPlayer::Start()
{
    dontPlayNextTrack = false;
    paused = false;
    if (!mainPlayer) {
        const int first = FindNextIndex(0);
        if (first != -1)
            PlayTrackAtIndex(first);
        else if (!loop && !finishPending) {
            // A list that does not loop and has nothing to play is over; the owner hears it
            // from the event loop, once it has finished starting the list.
            finishPending = true;
            QTimer::singleShot(0, this, &TrackListPlayer::FinishIfNothingToPlay);
        }
        return;
    }

    const VlcStatus status = mainPlayer->GetStatus();
    if (status == VlcStatus::Stopped) {
        StartPlayingCurrentTrack();
    } else if (status == VlcStatus::Paused) {
        // Muted while paused: silent before it sounds again, not from the next poll on.
        if (muted) {
            mainPlayer->SetVolume(0);
            mainPlayer->SetMute(true);
        }
        mainPlayer->Play();
        NotifyObserverAboutCurrentTrack(true);
        if (crossfadePlayer && crossfadePlayer->GetStatus() == VlcStatus::Paused) {
            crossfadePlayer->Play();
            if (pausedFade) {
                DropFader(fadeOutFader);
                DropFader(fadeInFader);
                fadeOutFader = new VolumeFader;
                fadeOutFader->FadeOut(mainPlayer, pausedFade->second);
                fadeInFader = new VolumeFader;
                fadeInFader->FadeIn(crossfadePlayer, volume, pausedFade->first);
            }
        }
    } else if (status == VlcStatus::Ended) {
        GoToNextTrack();
    }
}

void TrackListPlayer::FinishIfNothingToPlay()
{
    if (!finishPending)
        return;
    finishPending = false;
    if (mainPlayer)
        return;
    // Tracks added meanwhile (another advertising block that became due) still play.
    const int first = FindNextIndex(0);
    if (first != -1)
        PlayTrackAtIndex(first);
    else if (observer)
        observer->TrackListPlayerDidFinishTrackList();
}

void TrackListPlayer::Pause()
{
    paused = true;
    // Only a track that plays is paused: pausing one that has ended or is already paused
    // would replace the remembered position of a video.
    if (mainPlayer) {
        const VlcStatus status = mainPlayer->GetStatus();
        const bool playing = status != VlcStatus::Paused && status != VlcStatus::Stopped
            && status != VlcStatus::Ended && status != VlcStatus::Error;
        if (playing && videoWidget) {
            pendingPosition = mainPlayer->Position();
            mainPlayer->SetVideoOutput(nullptr);
            mainPlayer->Stop();
        } else if (playing) {
            mainPlayer->Pause();
        }
    }
    if (crossfadePlayer) {
        crossfadePlayer->Pause();
        if (fadeInFader && fadeOutFader) {
            pausedFade = std::make_unique<std::pair<double, double>>(
                fadeInFader->GetRemainingSeconds(), fadeOutFader->GetRemainingSeconds());
            DropFader(fadeInFader);
            DropFader(fadeOutFader);
        }
    }
}

void TrackListPlayer::Stop()
{
    finishPending = false;
    paused = false;
    pendingPosition = 0;
    StopMainPlayer();
    StopCrossfadePlayer();
}

void TrackListPlayer::GoToNextTrack()
{
    if (mainPlayer)
        SwitchToTrack(FindNextIndex(currentIndex + 1));
}

void TrackListPlayer::GoToPreviousTrack()
{
    if (mainPlayer)
        SwitchToTrack(FindPreviousIndex(currentIndex - 1));
}

void TrackListPlayer::PlayTrack(long trackId)
{
    for (int index = 0; index < static_cast<int>(tracks.size()); ++index) {
        if (tracks[index].id == trackId && ContentFilesHelper::FileForTrackExists(tracks[index])
            && !(mainPlayer && index == currentIndex)) {
            SwitchToTrack(index);
            return;
        }
    }
}

void TrackListPlayer::SwitchToTrack(int index)
{
    if (index == -1)
        return;
    // The main media player goes on with the new track; a crossfade in progress is dropped.
    if (mainPlayer)
        mainPlayer->Pause();
    StopFaders();
    StopCrossfadePlayer();
    PlayTrackAtIndex(index);
}

void TrackListPlayer::SetVolume(int volume)
{
    this->volume = volume;
    if (mainPlayer && !muted && mainPlayer->GetStatus() == VlcStatus::Playing)
        mainPlayer->SetVolume(volume);
}

void TrackListPlayer::SetMuted(bool muted)
{
    this->muted = muted;
    if (!mainPlayer || mainPlayer->GetStatus() != VlcStatus::Playing)
        return;
    if (muted) {
        mainPlayer->SetVolume(0);
    } else {
        mainPlayer->SetVolume(volume);
        mainPlayer->SetMute(false);
    }
}

void TrackListPlayer::SetProgress(double progress)
{
    if (!mainPlayer)
        return;
    if (crossfadePlayer && crossfadePlayer->GetStatus() == VlcStatus::Playing)
        return;
    mainPlayer->SetPosition(static_cast<float>(progress));
}

void TrackListPlayer::SetDontPlayNextTrack(bool value)
{
    dontPlayNextTrack = value;
}

void TrackListPlayer::SetVideoWidget(QWidget* widget)
{
    videoWidget = widget;
    if (!mainPlayer || !CurrentTrackIsVideo())
        return;
    if (mainPlayer->GetStatus() != VlcStatus::Playing) {
        mainPlayer->SetVideoOutput(widget);
        return;
    }
    // libVLC binds the output only before playback starts: restart where the video was.
    const float position = mainPlayer->Position();
    mainPlayer->Stop();
    mainPlayer->SetVideoOutput(widget);
    mainPlayer->Play();
    mainPlayer->SetPosition(position);
}

bool TrackListPlayer::CurrentTrackIsVideo() const
{
    return currentIndex >= 0 && currentIndex < static_cast<int>(tracks.size())
        && Core::Utilities::StringUtils::StringEndsWith(tracks[currentIndex].path, ".mp4");
}

void TrackListPlayer::AddTracks(const std::vector<Track>& tracks)
{
    this->tracks.insert(this->tracks.end(), tracks.begin(), tracks.end());
}

void TrackListPlayer::RefreshTrackLikeStatusById(long trackId, LikeStatus status)
{
    for (Track& track : tracks) {
        if (track.id == trackId) {
            track.liked = status;
            return;
        }
    }
}

bool TrackListPlayer::DownloadedTrackExist() const
{
    return FindNextIndex(0) != -1;
}

const std::vector<Track>& TrackListPlayer::Tracks() const
{
    return tracks;
}

int TrackListPlayer::CalculatePlayerVolume() const
{
    return volume;
}

int TrackListPlayer::FindNextIndex(int from) const
{
    return ContentFilesHelper::FindNextTrackOnDisk(tracks, from);
}

int TrackListPlayer::FindPreviousIndex(int from) const
{
    return ContentFilesHelper::FindPreviousTrackOnDisk(tracks, from);
}

void TrackListPlayer::MainPlayerMediaStatusChanded(VlcStatus status)
{
    if (status == VlcStatus::Error) {
        HandleMainPlayerStateError();
    } else if (status == VlcStatus::Ended) {
        if (currentTrackPlayed)
            HandleMainPlayerStateEnded();
        else
            HandleMainPlayerStateError();
    } else if (status == VlcStatus::Playing) {
        currentTrackPlayed = true;
        failuresInARow = 0;
        // While a fade-out runs it owns the volume (a crossfade resumed after a pause).
        if (!fadeOutFader)
            mainPlayer->SetVolume(muted ? 0 : volume);
        mainPlayer->SetMute(muted);
    }
}

void TrackListPlayer::MainPlayerPositionChanged(float progress)
{
    if (mainPlayer->Duration() != 0 && observer)
        observer->TrackListPlayerDidChangeProgress(mainPlayer->Duration() / 1000.0, progress);
    TryToStartFadeOut(progress);
    TryToStartFadeIn(progress);
}

void TrackListPlayer::CrossfadePlayerMediaStatusChanged(VlcStatus status)
{
    if (status != VlcStatus::Playing)
        return;
    if (muted) {
        crossfadePlayer->SetMute(true);
        return;
    }
    if (pausedFade)
        return;
    DropFader(fadeInFader);
    fadeInFader = new VolumeFader;
    crossfadePlayer->SetVolume(0);
    fadeInFader->FadeIn(crossfadePlayer, volume, Core::Settings::GetCrossfadeIntervalSeconds());
}

void TrackListPlayer::PlayTrackAtIndex(int index)
{
    // The remembered position belongs to the paused video, not to the track that follows.
    pendingPosition = 0;
    paused = false;
    currentIndex = index;
    StartPlayingCurrentTrack();
}

void TrackListPlayer::StartPlayingCurrentTrack()
{
    if (!mainPlayer)
        mainPlayer = new VlcWrapper(nullptr);
    currentTrackPlayed = false;
    const Track track = tracks[currentIndex];
    NotifyObserverAboutCurrentTrack(false);
    // The observer may have stopped the list in response.
    if (!mainPlayer)
        return;
    Core::Settings::SetAudioOutputToPlayer(mainPlayer);
    mainPlayer->SetMedia(UrlForTrack(track));
    if (videoWidget && CurrentTrackIsVideo())
        mainPlayer->SetVideoOutput(videoWidget);
    ConnectMainPlayer();
    // The mute goes in before Play: a muted list makes no sound, not even until the first poll.
    // A crossfading list starts silent and is given its volume once it plays.
    mainPlayer->SetVolume(muted || crossfade ? 0 : volume);
    mainPlayer->SetMute(muted);
    mainPlayer->Play();
    if (pendingPosition != 0) {
        mainPlayer->SetPosition(static_cast<float>(pendingPosition));
        pendingPosition = 0;
    }
    ApplyEqualizer(mainPlayer);
    Logger::LogTrackStarted(track);
}

void TrackListPlayer::ConnectMainPlayer()
{
    mainPlayer->disconnect();
    connect(mainPlayer, &VlcWrapper::mediaStatusChanged, this,
            &TrackListPlayer::MainPlayerMediaStatusChanded);
    connect(mainPlayer, &VlcWrapper::positionChanged, this,
            &TrackListPlayer::MainPlayerPositionChanged);
}

void TrackListPlayer::NotifyObserverAboutCurrentTrack(bool resumed)
{
    if (observer && currentIndex >= 0 && currentIndex < static_cast<int>(tracks.size()))
        observer->TrackListPlayerDidStartPlayingTrack(tracks[currentIndex], resumed);
}

void TrackListPlayer::NotifyObserverAboutProgress()
{
    if (observer)
        observer->TrackListPlayerDidChangeProgress(mainPlayer->Duration() / 1000.0,
                                                   mainPlayer->Position());
}

void TrackListPlayer::HandleMainPlayerStateEnded()
{
    if (crossfadePlayer && crossfadePlayer->GetStatus() == VlcStatus::Playing) {
        currentIndex = nextIndex;
        pendingPosition = 0;
        currentTrackPlayed = true;
        mainPlayer->disconnect();
        crossfadePlayer->disconnect();
        std::swap(mainPlayer, crossfadePlayer);
        ConnectMainPlayer();
        StopFaders();
        DropPlayer(crossfadePlayer);
        // The list may have been muted or unmuted since the crossfade player started.
        mainPlayer->SetVolume(muted ? 0 : volume);
        mainPlayer->SetMute(muted);
        // Told last: the observer may stop the list in response.
        NotifyObserverAboutProgress();
        NotifyObserverAboutCurrentTrack(false);
        return;
    }

    StopFaders();
    StopCrossfadePlayer();
    if (dontPlayNextTrack) {
        if (observer)
            observer->TrackListPlayerDoesntPlayNextTrack();
        return;
    }
    const int next = FindNextIndex(currentIndex + 1);
    if (next > currentIndex)
        PlayTrackAtIndex(next);
    else if (!loop) {
        if (observer)
            observer->TrackListPlayerDidFinishTrackList();
    } else if (next != -1)
        PlayTrackAtIndex(next);
}

void TrackListPlayer::HandleMainPlayerStateError()
{
    ++failuresInARow;
    const bool valid = currentIndex >= 0 && currentIndex < static_cast<int>(tracks.size());
    Logger::Log("Ошибка воспроизведения файла "
                + (valid ? tracks[currentIndex].name : std::string()));
    const std::string error = mainPlayer->GetError();
    if (!error.empty())
        Logger::Log("Текст ошибки:" + error);

    if (tracks.size() < 2) {
        Logger::Log("В списке воспроизведения не больше одного трека, "
                    "невозможно перейти к следущему файлу");
        if (!loop && observer)
            observer->TrackListPlayerDidFinishTrackList();
        return;
    }
    Logger::Log("В списке воспроизведения больше одного трека, попытка перейти к следующему файлу");
    TryToPlayNextTrack();
}

void TrackListPlayer::TryToPlayNextTrack()
{
    const int next = FindNextIndex(currentIndex + 1);
    // A list that does not loop only goes on to a later track, so that it ends; a looping one
    // gives up once every track has failed in a row.
    const bool found = next != -1 && next != currentIndex
        && (loop ? failuresInARow < static_cast<int>(tracks.size()) : next > currentIndex);
    if (found) {
        Logger::Log("Переход к следующему файлу после ошибки");
        PlayTrackAtIndex(next);
        return;
    }
    Logger::Log("Невозможно найти следующий файл для воспроизведения, ОСТАНОВКА ВОСПРОИЗВЕДЕНИЯ");
    if (!loop && observer)
        observer->TrackListPlayerDidFinishTrackList();
}

void TrackListPlayer::TryToStartFadeOut(double progress)
{
    if (!mainPlayer || !crossfade || tracks.empty() || !loop)
        return;
    double played = 0;
    double duration = 0;
    if (!PlayedAndDuration(mainPlayer, progress, played, duration))
        return;
    const double fadeOutSeconds = 0.75 * Core::Settings::GetCrossfadeIntervalSeconds();
    if (fadeOutSeconds > duration || duration - played > fadeOutSeconds || dontPlayNextTrack
        || fadeOutFader || paused || mainPlayer->GetStatus() == VlcStatus::Paused)
        return;
    StartFadeOut();
}

void TrackListPlayer::TryToStartFadeIn(double progress, double earlySeconds)
{
    if (!crossfade || (crossfadePlayer && IsOnItsWay(crossfadePlayer->GetStatus())))
        return;
    double played = 0;
    double duration = 0;
    if (!PlayedAndDuration(mainPlayer, progress, played, duration))
        return;
    const double interval = Core::Settings::GetCrossfadeIntervalSeconds();
    if (interval > duration || dontPlayNextTrack || paused || mainPlayer->GetStatus() == VlcStatus::Paused)
        return;
    const double untilStart = duration - played - interval;
    if (untilStart > earlySeconds) {
        // A poll comes up to a quarter of a second after the planned point: close to it, a
        // timer is armed for it, anew at every poll with the newest position.
        if (untilStart <= kTimerWindowSeconds)
            fadeInTimer.start(static_cast<int>(untilStart * 1000));
        return;
    }
    StartFadeIn();
}

// The position is read anew: the track may have been sought or changed meanwhile.
void TrackListPlayer::FadeInTimerFired()
{
    if (mainPlayer)
        TryToStartFadeIn(mainPlayer->Position(), kTimerSlackSeconds);
}

void TrackListPlayer::StartFadeOut()
{
    fadeOutFader = new VolumeFader;
    fadeOutFader->FadeOut(mainPlayer, 0.75 * Core::Settings::GetCrossfadeIntervalSeconds());
}

void TrackListPlayer::StartFadeIn()
{
    nextIndex = FindNextIndex(currentIndex + 1);
    if (nextIndex == -1)
        return;
    // A crossfade player that did not get to play is replaced; its fade goes with it.
    DropFader(fadeInFader);
    DropPlayer(crossfadePlayer);
    crossfadePlayer = new VlcWrapper(nullptr);
    Core::Settings::SetAudioOutputToPlayer(crossfadePlayer);
    crossfadePlayer->SetMedia(UrlForTrack(tracks[nextIndex]));
    connect(crossfadePlayer, &VlcWrapper::mediaStatusChanged, this,
            &TrackListPlayer::CrossfadePlayerMediaStatusChanged);
    crossfadePlayer->SetVolume(0);
    crossfadePlayer->SetMute(muted);
    crossfadePlayer->Play();
    Logger::LogTrackStarted(tracks[nextIndex]);
    ApplyEqualizer(crossfadePlayer);
}

void TrackListPlayer::StopFaders()
{
    DropFader(fadeOutFader);
    DropFader(fadeInFader);
    pausedFade.reset();
}

void TrackListPlayer::StopMainPlayer()
{
    if (mainPlayer) {
        mainPlayer->SetVideoOutput(nullptr);
        DropPlayer(mainPlayer);
    }
    StopFaders();
}

void TrackListPlayer::StopCrossfadePlayer()
{
    DropPlayer(crossfadePlayer);
}

} // namespace Core::ContentPlaying
