#include "core/content_playing/TrackListPlayer.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/VolumeFader.h"
#include "core/settings/Settings.h"
#include "core/utilities/Logger.h"
#include "core/utilities/MathUtils.h"
#include "core/utilities/StringUtils.h"
#include "core/utilities/TestBuildLimits.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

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
// A list whose every file failed, or that libVLC could not play at all, tries again after this
// long, should no file arrive before.
constexpr qint64 kRetryMilliseconds = 60 * 1000;
// A clip that plays more than this short of the position it is to go on at has not taken the
// seek; libVLC lands a little before the point it was sent to.
constexpr double kSeekSlackSeconds = 0.5;
// How often a clip is sent to its position before it plays on from where it is.
constexpr int kSeekAttempts = 3;

QUrl UrlForTrack(const Track& track)
{
    return QUrl::fromLocalFile(QString::fromStdString(ContentFilesHelper::FilenameForTrack(track)));
}

// The file of the track as the file system knows it (0 when there is none): a copy that has
// taken its place since is another file. Neither the clock nor a coarse time stamp decides.
ino_t FileIdentity(const Track& track)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(QString::fromStdString(ContentFilesHelper::FilenameForTrack(track)));
    return stat(name.constData(), &status) == 0 ? status.st_ino : 0;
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

Core::Utilities::Backoff::Policy RetryPolicy()
{
    const std::chrono::milliseconds wait(
        Core::Utilities::TestBuildLimits::Limit("PLAYER_PLAY_RETRY_MS", kRetryMilliseconds));
    return {wait, 1, wait};
}

} // namespace

TrackListPlayer::TrackListPlayer(std::vector<Track> tracks, int volume,
                                 TrackListPlayerObserver* observer, bool crossfade, bool loop)
    : tracks(std::move(tracks)), volume(volume), loop(loop), crossfade(crossfade), observer(observer),
      retry(RetryPolicy(), this, [this] { TryAgain(); })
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
    switch (state) {
    case State::Idle: {
        const int first = FindNextIndex(0);
        if (first != -1) {
            PlayTrackAtIndex(first);
        } else if (!loop) {
            // A list that does not loop and has nothing to play is over; the owner hears it
            // from the event loop, once it has finished starting the list.
            SetState(State::Finishing);
            QTimer::singleShot(0, this, &TrackListPlayer::FinishIfNothingToPlay);
        }
        break;
    }
    case State::Paused:
        Resume();
        break;
    case State::Held: {
        failedFrom = -1;
        const std::optional<int> onDisk = NextIndexTellingMissingFiles(currentIndex);
        if (!onDisk)
            return;
        const int index = *onDisk;
        if (index == -1 && loop) {
            GiveUp();
        } else if (index == currentIndex) {
            StopFaders();
            StopCrossfadePlayer();
            StartPlayingCurrentTrack();
        } else {
            SwitchToTrack(index);
        }
        break;
    }
    case State::Finished: {
        const std::optional<int> onDisk = NextIndexTellingMissingFiles(currentIndex + 1);
        if (!onDisk)
            return;
        const int next = *onDisk;
        if (next == -1 && loop)
            GiveUp();
        else
            SwitchToTrack(next);
        break;
    }
    case State::GivenUp:
        TryAgain();
        break;
    case State::Finishing:
    case State::Opening:
    case State::Playing:
    case State::Crossfading:
        break;
    }
}

void TrackListPlayer::Resume()
{
    // Muted while paused: silent before it sounds again, not from the next poll on.
    if (muted) {
        mainPlayer->SetVolume(0);
        mainPlayer->SetMute(true);
    }
    mainPlayer->Play();
    SetState(State::Playing);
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
    NotifyObserverAboutCurrentTrack(true);
}

// After a failed round: once more from the track after the last one that failed.
void TrackListPlayer::TryAgain()
{
    failedFrom = -1;
    const std::optional<int> onDisk = NextIndexTellingMissingFiles(currentIndex + 1);
    if (!onDisk)
        return;
    const int next = *onDisk;
    if (next != -1)
        PlayTrackAtIndex(next);
    else
        SetState(State::GivenUp);
}

void TrackListPlayer::FinishIfNothingToPlay()
{
    if (state != State::Finishing)
        return;
    // Tracks added meanwhile (another advertising block that became due) still play.
    const int first = FindNextIndex(0);
    if (first != -1) {
        PlayTrackAtIndex(first);
        return;
    }
    SetState(State::Idle);
    if (observer)
        observer->TrackListPlayerDidFinishTrackList();
}

void TrackListPlayer::Pause()
{
    if (state == State::GivenUp) {
        // It tries again when it is started, not while something else plays.
        SetState(State::Held);
        return;
    }
    // Only a track that is on is paused: pausing one that has ended or is already paused
    // would replace the remembered position of a video.
    if (state != State::Opening && state != State::Playing && state != State::Crossfading)
        return;
    if (videoWidget) {
        RememberPosition();
        mainPlayer->SetVideoOutput(nullptr);
        mainPlayer->Stop();
        SetState(State::Held);
    } else {
        mainPlayer->Pause();
        SetState(State::Paused);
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
    pendingPosition = 0;
    failedFrom = -1;
    ++generation;
    StopMainPlayer();
    StopCrossfadePlayer();
    SetState(State::Idle);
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
    failedFrom = -1;
    PlayTrackAtIndex(index);
}

void TrackListPlayer::SetVolume(int volume)
{
    this->volume = volume;
    if (!muted && (state == State::Playing || state == State::Crossfading))
        mainPlayer->SetVolume(volume);
}

void TrackListPlayer::SetMuted(bool muted)
{
    this->muted = muted;
    if (state != State::Playing && state != State::Crossfading)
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
    // Once the next track is on its way, the current one plays to its end.
    if (!mainPlayer || crossfadePlayer)
        return;
    // A position asked for replaces the one a resumed clip was still on its way back to.
    pendingPosition = 0;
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
    if (state == State::Paused || mainPlayer->GetStatus() != VlcStatus::Playing) {
        mainPlayer->SetVideoOutput(widget);
        return;
    }
    // libVLC binds the output only before playback starts: restart where the video was.
    RememberPosition();
    mainPlayer->Stop();
    mainPlayer->SetVideoOutput(widget);
    PlayMainPlayer();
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

std::optional<int> TrackListPlayer::NextIndexTellingMissingFiles(int from)
{
    const int count = static_cast<int>(tracks.size());
    const unsigned long told = generation;
    for (int k = from; k < from + count; ++k) {
        const int index = Core::Utilities::MathUtils::Mod(k, count);
        const Track track = tracks[index];
        if (ContentFilesHelper::FileForTrackExists(track))
            return index;
        // A list that does not loop never comes back to its earlier tracks.
        if (!observer || (!loop && k >= count))
            continue;
        observer->TrackListPlayerDidFailWithError(track);
        if (generation != told)
            return std::nullopt;
    }
    return -1;
}

bool TrackListPlayer::HasGivenUp() const
{
    return state == State::GivenUp;
}

void TrackListPlayer::SetState(State next)
{
    state = next;
    if (state == State::GivenUp)
        retry.Fail();
    else
        retry.Reset();
}

bool TrackListPlayer::HoldsTrack() const
{
    return state == State::Opening || state == State::Playing || state == State::Crossfading
        || state == State::Paused;
}

void TrackListPlayer::MainPlayerMediaStatusChanded(VlcStatus status)
{
    // Reports of a track the list is done with change nothing.
    if (!HoldsTrack())
        return;
    if (status == VlcStatus::Error) {
        HandleMainPlayerStateError();
    } else if (status == VlcStatus::Ended) {
        // libVLC reports a file it cannot play as ended: a track that ends without ever having
        // played has failed.
        if (state == State::Opening)
            HandleMainPlayerStateError();
        else
            HandleMainPlayerStateEnded();
    } else if (status == VlcStatus::Playing) {
        MainPlayerPlays();
    }
}

void TrackListPlayer::MainPlayerPlays()
{
    if (state == State::Paused) {
        // Paused while libVLC still opened the file: it must not play on.
        mainPlayer->Pause();
        return;
    }
    if (state == State::Opening) {
        SetState(State::Playing);
        failedFrom = -1;
    }
    // While a fade-out runs it owns the volume (a crossfade resumed after a pause).
    if (!fadeOutFader)
        mainPlayer->SetVolume(muted ? 0 : volume);
    mainPlayer->SetMute(muted);
}

void TrackListPlayer::MainPlayerPositionChanged(float progress)
{
    if (!ReachedPendingPosition(progress))
        return;
    TryToStartFadeOut(progress);
    TryToStartFadeIn(progress);
    // Told last: the observer may stop the list, or start it anew, in response.
    if (mainPlayer->Duration() != 0 && observer)
        observer->TrackListPlayerDidChangeProgress(mainPlayer->Duration() / 1000.0, progress);
}

void TrackListPlayer::CrossfadePlayerMediaStatusChanged(VlcStatus status)
{
    if (status != VlcStatus::Playing)
        return;
    if (state == State::Paused) {
        // Paused while libVLC still opened the file.
        crossfadePlayer->Pause();
        return;
    }
    if (state == State::Playing)
        SetState(State::Crossfading);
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
    currentIndex = index;
    StartPlayingCurrentTrack();
}

void TrackListPlayer::GoOnTo(int index)
{
    if (state != State::Paused) {
        PlayTrackAtIndex(index);
        return;
    }
    pendingPosition = 0;
    currentIndex = index;
    SetState(State::Held);
}

void TrackListPlayer::StartPlayingCurrentTrack()
{
    if (!mainPlayer)
        mainPlayer = new VlcWrapper(nullptr);
    SetState(State::Opening);
    const unsigned long started = ++generation;
    const Track track = tracks[currentIndex];
    NotifyObserverAboutCurrentTrack(false);
    if (generation != started)
        return;
    Core::Settings::SetAudioOutputToPlayer(mainPlayer);
    openedFile = FileIdentity(track);
    mainPlayer->SetMedia(UrlForTrack(track));
    if (videoWidget && CurrentTrackIsVideo())
        mainPlayer->SetVideoOutput(videoWidget);
    ConnectMainPlayer();
    // The mute goes in before Play: a muted list makes no sound, not even until the first poll.
    // A crossfading list starts silent and is given its volume once it plays.
    mainPlayer->SetVolume(muted || crossfade ? 0 : volume);
    mainPlayer->SetMute(muted);
    PlayMainPlayer();
    ApplyEqualizer(mainPlayer);
    // While libVLC cannot start, the tries of every minute leave no trace in the log.
    if (mainPlayer->IsAvailable())
        Logger::LogTrackStarted(track);
}

void TrackListPlayer::PlayMainPlayer()
{
    mainPlayer->Play();
    pendingSeeks = 0;
    // libVLC keeps a seek asked for while it opens the file, as a rule: the clip then shows none
    // of its beginning. Whether it took, the polls tell.
    if (pendingPosition != 0)
        SeekToPendingPosition();
}

void TrackListPlayer::SeekToPendingPosition()
{
    mainPlayer->SetPosition(static_cast<float>(pendingPosition));
    ++pendingSeeks;
}

void TrackListPlayer::RememberPosition()
{
    // A clip that has not got back to its remembered position yet keeps that one: libVLC would
    // tell 0 or a point near its beginning.
    if (pendingPosition == 0)
        pendingPosition = mainPlayer->Position();
}

bool TrackListPlayer::ReachedPendingPosition(float progress)
{
    if (pendingPosition == 0)
        return true;
    if (progress > pendingPosition) {
        pendingPosition = 0;
        return true;
    }
    // 0 is no position yet: libVLC tells one only a while after it has opened the file, or sought.
    const double seconds = mainPlayer->Duration() / 1000.0;
    const bool playsShortOfIt = progress > 0 && (pendingPosition - progress) * seconds > kSeekSlackSeconds
        && mainPlayer->GetStatus() == VlcStatus::Playing;
    if (!playsShortOfIt)
        return false;
    if (pendingSeeks == kSeekAttempts) {
        // A file libVLC cannot seek in plays on from where it is.
        pendingPosition = 0;
        return true;
    }
    SeekToPendingPosition();
    return false;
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
    if (state == State::Crossfading) {
        currentIndex = nextIndex;
        pendingPosition = 0;
        failedFrom = -1;
        mainPlayer->disconnect();
        crossfadePlayer->disconnect();
        std::swap(mainPlayer, crossfadePlayer);
        ConnectMainPlayer();
        StopFaders();
        DropPlayer(crossfadePlayer);
        // The list may have been muted or unmuted since the crossfade player started.
        mainPlayer->SetVolume(muted ? 0 : volume);
        mainPlayer->SetMute(muted);
        SetState(State::Playing);
        const unsigned long started = ++generation;
        NotifyObserverAboutProgress();
        if (generation == started)
            NotifyObserverAboutCurrentTrack(false);
        return;
    }

    // Also a crossfade that had not got to play, or one that was paused, goes.
    StopFaders();
    StopCrossfadePlayer();
    // While paused, the request is no reason to tell the observer anything: Start clears it.
    if (dontPlayNextTrack && state != State::Paused) {
        Finish(true);
        return;
    }
    const std::optional<int> onDisk = NextIndexTellingMissingFiles(currentIndex + 1);
    if (!onDisk)
        return;
    const int next = *onDisk;
    if (next > currentIndex || (loop && next != -1))
        GoOnTo(next);
    else if (!loop)
        Finish(false);
    else
        GiveUp();
}

void TrackListPlayer::HandleMainPlayerStateError()
{
    if (!mainPlayer->IsAvailable()) {
        WaitForLibVlc();
        return;
    }
    const bool valid = currentIndex >= 0 && currentIndex < static_cast<int>(tracks.size());
    // A checked copy took the place of the file while libVLC opened the old one: nothing has
    // failed yet, and the new one is opened.
    if (valid && ContentFilesHelper::FileForTrackExists(tracks[currentIndex])
        && FileIdentity(tracks[currentIndex]) != openedFile) {
        StopFaders();
        StopCrossfadePlayer();
        GoOnTo(currentIndex);
        return;
    }
    Logger::Log("Ошибка воспроизведения файла "
                + (valid ? tracks[currentIndex].name : std::string()));
    const std::string error = mainPlayer->GetError();
    if (!error.empty())
        Logger::Log("Текст ошибки:" + error);
    if (valid && observer) {
        // The observer may take the file away (to fetch it again): the search below skips it.
        const unsigned long failed = generation;
        const Track track = tracks[currentIndex];
        observer->TrackListPlayerDidFailWithError(track);
        if (generation != failed)
            return;
    }
    if (failedFrom == -1)
        failedFrom = currentIndex;
    StopFaders();
    StopCrossfadePlayer();
    if (dontPlayNextTrack && state != State::Paused) {
        Finish(true);
        return;
    }

    if (tracks.size() < 2) {
        Logger::Log("В списке воспроизведения не больше одного трека, "
                    "невозможно перейти к следущему файлу");
        if (loop)
            GiveUp();
        else
            Finish(false);
        return;
    }
    Logger::Log("В списке воспроизведения больше одного трека, попытка перейти к следующему файлу");
    TryToPlayNextTrack();
}

// libVLC could not start (the media player logged it once): no file is at fault, and no failure
// is logged or told. A looping list tries again later; one that does not loop is over.
void TrackListPlayer::WaitForLibVlc()
{
    StopFaders();
    StopCrossfadePlayer();
    if (dontPlayNextTrack && state != State::Paused)
        Finish(true);
    else if (loop)
        GiveUp();
    else
        Finish(false);
}

void TrackListPlayer::TryToPlayNextTrack()
{
    const std::optional<int> onDisk = NextIndexTellingMissingFiles(currentIndex + 1);
    if (!onDisk)
        return;
    const int next = *onDisk;
    // A list that does not loop only goes on to a later track, so that it ends; a looping one
    // gives up once every file on disk has failed in a row.
    const bool found = next != -1 && next != currentIndex && (loop ? next != failedFrom : next > currentIndex);
    if (found) {
        Logger::Log("Переход к следующему файлу после ошибки");
        GoOnTo(next);
        return;
    }
    Logger::Log("Невозможно найти следующий файл для воспроизведения, ОСТАНОВКА ВОСПРОИЗВЕДЕНИЯ");
    if (loop)
        GiveUp();
    else
        Finish(false);
}

void TrackListPlayer::Finish(bool asked)
{
    SetState(State::Finished);
    if (!observer)
        return;
    if (asked)
        observer->TrackListPlayerDoesntPlayNextTrack();
    else
        observer->TrackListPlayerDidFinishTrackList();
}

void TrackListPlayer::GiveUp()
{
    // A paused list tries again when it is started.
    SetState(state == State::Paused ? State::Held : State::GivenUp);
}

void TrackListPlayer::TryToStartFadeOut(double progress)
{
    if (!crossfade || tracks.empty() || !loop || (state != State::Playing && state != State::Crossfading))
        return;
    double played = 0;
    double duration = 0;
    if (!PlayedAndDuration(mainPlayer, progress, played, duration))
        return;
    const double fadeOutSeconds = 0.75 * Core::Settings::GetCrossfadeIntervalSeconds();
    if (fadeOutSeconds > duration || duration - played > fadeOutSeconds || dontPlayNextTrack || fadeOutFader)
        return;
    StartFadeOut();
}

void TrackListPlayer::TryToStartFadeIn(double progress, double earlySeconds)
{
    // A crossfade player on its way is not replaced: libVLC takes a moment to open a file and to
    // report a resumed one as playing, and a new one would start the next track later still.
    if (!crossfade || crossfadePlayer || state != State::Playing)
        return;
    double played = 0;
    double duration = 0;
    if (!PlayedAndDuration(mainPlayer, progress, played, duration))
        return;
    const double interval = Core::Settings::GetCrossfadeIntervalSeconds();
    if (interval > duration || dontPlayNextTrack)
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
    if (state == State::Playing)
        TryToStartFadeIn(mainPlayer->Position(), kTimerSlackSeconds);
}

void TrackListPlayer::StartFadeOut()
{
    fadeOutFader = new VolumeFader;
    fadeOutFader->FadeOut(mainPlayer, 0.75 * Core::Settings::GetCrossfadeIntervalSeconds());
}

void TrackListPlayer::StartFadeIn()
{
    const std::optional<int> onDisk = NextIndexTellingMissingFiles(currentIndex + 1);
    if (!onDisk)
        return;
    nextIndex = *onDisk;
    if (nextIndex == -1)
        return;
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
