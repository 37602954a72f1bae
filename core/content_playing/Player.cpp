/*
 * Drives playback by building a chain of periods, starting it, and turning its reports into state
 * changes, handler calls and observer notifications. Commands go down to the current period;
 * reports come back through the Period methods, where `state` changes before observers are told. A
 * start runs StartPlayback and CreatePeriods, and PeriodStarted then queues the downloads. A
 * finished download is passed to the current period, so that a block waiting for its file can
 * begin. `needsRestart` marks a configuration that has to wait until a track or advertising block
 * ends or the user skips, when the chain is exchanged.
 */
#include "core/content_playing/Player.h"

#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/PlayablePeriod.h"
#include "core/content_playing/PlayablePeriodBuilder.h"
#include "core/utilities/AwakeHelper.h"
#include "core/utilities/Logger.h"
#include "core/utilities/StringUtils.h"

#include <QTimer>

#include <algorithm>

namespace Core::ContentPlaying {

using Core::DataTypes::Playback::AllContentTypes;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::LikeStatus;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::DataTypes::Playback::Track;
using Core::Utilities::AwakeHelper;
using Core::Utilities::Logger;
using Core::Utilities::StringUtils;
using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::Photo;
using Core::DataTypes::Playback::Video;

// In the body `configuration` names the parameter, while CheckFiles reads the member copied from
// it. Checking here gives the state its download counts before the first start.
Player::Player(const PlaybackConfiguration& configuration)
    : configuration(configuration)
    , contentDownloader(this)
{
    contentDownloader.SetDomains(configuration.domains);
    CheckFiles();
}

PlayerState Player::CurrentState() const
{
    return state;
}

// Advertising tracks come from the configuration, so they are available even while stopped, and
// come from the new configuration while one is pending. The other kinds need a current period.
std::vector<Track> Player::GetCurrentTracks(ContentType type) const
{
    if (type == Ads) {
        const auto ads = configuration.content.find(Ads);
        return ads != configuration.content.end() ? ads->second : std::vector<Track>();
    }
    return currentPeriod ? currentPeriod->GetTracks(type) : std::vector<Track>();
}

// An empty string stands for no current period, here and in the two getters that follow.
std::string Player::CurrentPeriodName() const
{
    return currentPeriod ? currentPeriod->GetInfo().name : std::string();
}

std::string Player::CurrentPeriodStartTime() const
{
    return currentPeriod ? currentPeriod->GetInfo().startTime : std::string();
}

std::string Player::CurrentPeriodEndTime() const
{
    return currentPeriod ? currentPeriod->GetInfo().endTime : std::string();
}

std::shared_ptr<const PlayablePeriod> Player::CurrentPeriod() const
{
    return currentPeriod;
}

// Adding an observer twice has no effect, so it is told once per event. The list holds plain
// pointers and owns nothing: an observer has to be removed before it is destroyed.
void Player::AddObserver(PlayerObserver* observer)
{
    if (std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void Player::RemoveObserver(PlayerObserver* observer)
{
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

// There is one handler of each sort: setting another replaces it, and an empty function switches
// the call off.
void Player::SetTrackStartedHandler(std::function<void(const Track&, int, bool)> handler)
{
    trackStartedHandler = std::move(handler);
}

void Player::SetPlaybackStopHandler(std::function<void()> handler)
{
    playbackStopHandler = std::move(handler);
}

void Player::SetTrackProgressHandler(std::function<void(ContentType, double)> handler)
{
    trackProgressHandler = std::move(handler);
}

void Player::Start()
{
    if (state.playingNow)
        return;
    StartPlayback();
}

void Player::Stop(bool notify)
{
    if (!state.playingNow)
        return;
    AwakeHelper::KeepAwake(false);
    if (playbackStopHandler)
        playbackStopHandler();
    // CurrentOrWaitingPeriod finds a period only while `playingNow` is set, so the period is
    // stopped before the state is reset.
    StopCurrentPeriod();
    contentDownloader.StopDownloading();
    state.ResetAll();
    if (notify)
        NotifyObserversStateChanged();
}

void Player::TogglePlayback()
{
    if (state.playingNow)
        Stop(true);
    else
        Start();
}

void Player::UpdateConfiguration(const PlaybackConfiguration& newConfiguration, bool immediately)
{
    // From here on the configuration may be newer than the chain that plays, which goes on with
    // the blocks it was built with.
    configuration = newConfiguration;
    contentDownloader.SetDomains(configuration.domains);
    if (!state.playingNow)
        return;
    // The request to stop after the track is a side effect of the last condition, so it is made
    // only when the change may wait. With only photos or advertising playing it returns false, and
    // the restart follows at once.
    if (!immediately && currentPeriod && AskPlayingContentToStopAfterTrack(*currentPeriod)) {
        needsRestart = true;
        return;
    }
    Stop(false);
    StartPlayback();
}

// A skip counts as the end of the track: if a configuration is pending, the chain is replaced and
// no step is made in the old one. GoToNextTrack does the same.
void Player::GoToPreviousTrack(ContentType type)
{
    if (!state.playingNow || RestartIfNeeded())
        return;
    if (currentPeriod)
        currentPeriod->GoToPreviousTrack(type);
}

void Player::GoToNextTrack(ContentType type)
{
    if (!state.playingNow || RestartIfNeeded())
        return;
    if (currentPeriod)
        currentPeriod->GoToNextTrack(type);
}

void Player::SetProgress(ContentType type, double progress)
{
    // While the kind waits for a file there is no track to seek in, so the request is dropped.
    if (!state.playingNow || state.downloadsInfos[type].waitingDownload)
        return;
    if (currentPeriod)
        currentPeriod->SetProgress(type, progress);
}

// Unlike a skip, choosing a track leaves a pending configuration waiting;
// PeriodStartedPlayingTrack renews the request to stop when the chosen music or video track
// starts.
void Player::PlayTrack(ContentType type, long trackId)
{
    if (state.playingNow && currentPeriod)
        currentPeriod->PlayTrack(type, trackId);
}

void Player::RefreshPhoto()
{
    if (state.playingNow && currentPeriod)
        currentPeriod->RefreshPhoto();
}

void Player::SetVideoWidget(QWidget* widget)
{
    if (widget == videoWidget)
        return;
    // The widget is remembered even while stopped, and CreatePeriods hands it to the next chain. A
    // chain that already exists gets it right away.
    videoWidget = widget;
    if (PlayablePeriod* period = CurrentOrWaitingPeriod())
        period->SetVideoWidgetForSequence(widget);
}

void Player::SetPhotoWidget(QWidget* widget)
{
    if (widget == photoWidget)
        return;
    photoWidget = widget;
    if (PlayablePeriod* period = CurrentOrWaitingPeriod())
        period->SetPhotoWidgetForSequence(widget);
}

void Player::RefreshTrackLikeStatus(ContentType type, int trackId, LikeStatus status)
{
    if (!state.playingNow || !currentPeriod)
        return;
    currentPeriod->RefreshTrackLikeStatus(type, trackId, status);
    // The period has its own tracks, so the status is also written to the configuration; otherwise
    // the next chain built from it would bring the old status back.
    auto& tracks = configuration.content[type];
    const auto track = std::find_if(tracks.begin(), tracks.end(), [trackId](const Track& t) { return t.id == trackId; });
    if (track != tracks.end())
        track->liked = status;
}

void Player::PeriodStarted(std::shared_ptr<PlayablePeriod> period)
{
    // Nothing goes back along the chain: the periods before this one have played, and they go
    // with the blocks they did not hand on, once their code on the stack has returned.
    firstPeriod = period;
    currentPeriod = period;
    // A pending configuration waits for the end of a music or video track; a period without one
    // would never get there.
    if (needsRestart && !AskPlayingContentToStopAfterTrack(*period)) {
        RestartIfNeeded();
        return;
    }
    // A download that runs goes on: every track of the configuration is queued again here, so
    // the new period needs its file as well.
    contentDownloader.ClearQueue();
    // The files of this period are queued ahead of the rest of the configuration.
    contentDownloader.DownloadFilesForPeriod(*period);
    for (ContentType type : AllContentTypes())
        contentDownloader.DownloadTracks(configuration.content[type], type);
    UpdateStateWithCurrentPeriod();
    NotifyObserversStateChanged();
    // `period` is held by value, so it outlives the notification above even if an observer stops
    // the player there.
    NotifyObserversPeriodChanged(*period);
}

void Player::LastPeriodFinished(std::shared_ptr<PlayablePeriod>)
{
    NotifyObserversLastPeriodFinished();
}

void Player::CurrentPeriodNotFound()
{
    NotifyObserversCurrentPeriodNotFound();
}

void Player::PeriodStartedPlayingTrack(std::shared_ptr<PlayablePeriod> period, ContentType type, int volume,
                                       const Track& track, bool resumed)
{
    PlaybackState& playback = state.playbackStates[type];
    playback.playing = true;
    playback.trackTitle = track.name;
    playback.trackSubtitle = track.author;
    playback.trackIdentifier = track.id;
    playback.trackIsUploadedByUser = track.uploaded_by_user;
    playback.isVideo = StringUtils::StringEndsWith(track.path, ".mp4");
    // A new track starts from its beginning, not where the one before ended.
    if (!resumed)
        playback.progress = 0;
    // Starting a block clears its request to stop after the track (after an advertising block,
    // at a hand-over): a pending configuration asks again for every music or video track.
    if (needsRestart && (type == Music || type == Video))
        AskPlayingContentToStopAfterTrack(*period);
    if (trackStartedHandler)
        trackStartedHandler(track, volume, resumed);
    NotifyObserversStateChanged();
    NotifyObserversTrackStarted(type, track, resumed);
}

void Player::PeriodChangedProgress(std::shared_ptr<PlayablePeriod>, ContentType type, double progress,
                                   double durationSeconds)
{
    PlaybackState& playback = state.playbackStates[type];
    playback.progress = progress;
    playback.durationSeconds = durationSeconds;
    // `progress` is a fraction of the duration: 0.25 of a 240-second track is reported as 60
    // seconds.
    if (trackProgressHandler)
        trackProgressHandler(type, progress * durationSeconds);
    NotifyObserversStateChanged();
}

// The end of an advertising block is where a pending configuration takes over.
void Player::PeriodFinishedPlayingAdBlock(std::shared_ptr<PlayablePeriod>)
{
    state.playbackStates[Ads].Reset();
    NotifyObserversStateChanged();
    RestartIfNeeded();
}

void Player::PeriodFailedToPlayTrack(std::shared_ptr<PlayablePeriod>, ContentType type, const Track& track)
{
    contentDownloader.FileDidNotPlay(track, type);
}

bool Player::PeriodShouldPlayNextTrack(std::shared_ptr<PlayablePeriod>)
{
    // After a restart the asking period belongs to the old chain, so the answer is false and it
    // must not go on.
    return !RestartIfNeeded();
}

void Player::FileDownloaderDidFinishDownloadingTrack(const Track& track, const ContentType& contentType)
{
    DownloadsInfo& downloads = state.downloadsInfos[contentType];
    // A copy that took the place of a damaged file is counted once.
    downloads.RemoveDownloadedTrack(track);
    ++downloads.downloaded;
    downloads.AddDownloadedTrack(track);
    if (currentPeriod) {
        downloads.waitingDownload = false;
        // The finished track is passed along so that the period can start blocks that had no file
        // to play.
        currentPeriod->TryStartWaitingForDownloadBlocks(&track);
    }
    NotifyObserversStateChanged();
}

void Player::CheckFiles()
{
    std::vector<Track> all;
    for (ContentType type : AllContentTypes())
        all.insert(all.end(), configuration.content[type].begin(), configuration.content[type].end());
    // The helper gets the tracks of all kinds in one list, so that it sees everything the
    // configuration still uses. It runs before the counting below.
    ContentFilesHelper::DropUnnecessaryContentFiles(all);
    for (ContentType type : AllContentTypes()) {
        DownloadsInfo& downloads = state.downloadsInfos[type];
        const std::vector<Track>& tracks = configuration.content[type];
        std::vector<Track> onDisk;
        // A file in doubt plays, and counts, until a checked copy takes its place.
        std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(onDisk), ContentFilesHelper::FileForTrackExists);
        // The size is read before `onDisk` is moved away on the next line. With 7 of 10 tracks on
        // disk, `downloaded` is 7 and `total` is 10.
        downloads.downloaded = static_cast<int>(onDisk.size());
        downloads.downloadedTracks = std::make_shared<const std::vector<Track>>(std::move(onDisk));
        downloads.total = static_cast<int>(tracks.size());
    }
}

void Player::CreatePeriods()
{
    const std::vector<std::shared_ptr<PlayablePeriod>> periods
        = PlayablePeriodBuilder::BuildPlayablePeriods(configuration);
    Logger::LogDays(configuration.schedule);
    // An empty schedule is reported like one that has played to its end; `playingNow` stays set.
    if (periods.empty()) {
        NotifyObserversLastPeriodFinished();
        return;
    }
    firstPeriod = periods.front();
    // Widgets and observer are set for the whole chain before it starts, so that the first period
    // to play has its outputs and a listener for its reports.
    firstPeriod->SetVideoWidgetForSequence(videoWidget);
    firstPeriod->SetPhotoWidgetForSequence(photoWidget);
    firstPeriod->SetObserverForSequence(this);
    firstPeriod->FindAndStartCurrent();
}

void Player::StartPlayback()
{
    // The chain is built from the newest configuration: nothing is pending any more.
    needsRestart = false;
    AwakeHelper::KeepAwake(true);
    state.ResetAll();
    CheckFiles();
    // Set before the chain starts, because its reports can lead to calls that do nothing unless
    // the player counts as playing.
    state.playingNow = true;
    CreatePeriods();
}

bool Player::RestartIfNeeded()
{
    if (!needsRestart)
        return false;
    Logger::Log("Перезапуск воспроизведения");
    // Cleared before Stop, whose handler may call back into the player and would otherwise find
    // the restart still pending. Stop stays silent, since the new period announces the state.
    // Callers that get true must leave the old chain alone.
    needsRestart = false;
    Stop(false);
    StartPlayback();
    return true;
}

// The block that really plays is asked: a music block without files must not take the request
// of a video that plays.
bool Player::AskPlayingContentToStopAfterTrack(PlayablePeriod& period)
{
    if (!period.ThereIsPlayingBlock(Music) && !period.ThereIsPlayingBlock(Video))
        return false;
    period.DontPlayNextAudioTrack();
    return true;
}

// Without a current period the chain may wait for the start of one.
PlayablePeriod* Player::CurrentOrWaitingPeriod() const
{
    if (!state.playingNow)
        return nullptr;
    return currentPeriod ? currentPeriod.get() : firstPeriod.get();
}

void Player::UpdateStateWithCurrentPeriod()
{
    // A copy is needed because the getters may insert entries.
    PlayablePeriodInfo info = currentPeriod->GetInfo();
    for (ContentType type : {Music, Video, Photo}) {
        PlaybackState& playback = state.playbackStates[type];
        playback.playlistName = info.GetPlaylistName(type);
        playback.playlistImage = info.GetPlaylistImage(type);
        // `playing` says here that the period has a block of this kind, even if its files are
        // still missing. In that case `waitingDownload` is true as well, and SetProgress ignores
        // the kind.
        playback.playing = currentPeriod->HasBlock(type);
        state.downloadsInfos[type].waitingDownload = !currentPeriod->HasAnyDownloadedFile(type);
    }
}

// The chain may be the one whose notification is running: it goes from the event loop, once
// that notification has returned. Detached from this player, it reports nothing any more.
void Player::StopCurrentPeriod()
{
    // Looked up before the moves, which leave both members null. The local pointers keep the
    // period alive, and calls that arrive during the stop find no current period.
    PlayablePeriod* stopped = CurrentOrWaitingPeriod();
    std::shared_ptr<PlayablePeriod> chain = std::move(firstPeriod);
    std::shared_ptr<PlayablePeriod> current = std::move(currentPeriod);
    if (stopped) {
        stopped->FindAndStopCurrent();
        stopped->SetVideoWidgetForSequence(nullptr);
        stopped->SetPhotoWidgetForSequence(nullptr);
    }
    if (chain)
        chain->SetObserverForSequence(nullptr);
    // The lambda holds copies of both pointers, so the periods last at least until the event loop
    // has run it.
    if (chain || current)
        QTimer::singleShot(0, [chain, current] {});
}

void Player::NotifyObserversStateChanged()
{
    ForEachObserver([this](PlayerObserver& observer) { observer.PlayerDidChangeState(*this, state); });
}

void Player::NotifyObserversPeriodChanged(const PlayablePeriod& period)
{
    ForEachObserver([this, &period](PlayerObserver& observer) { observer.PlayerDidChangePeriod(*this, period); });
}

void Player::NotifyObserversLastPeriodFinished()
{
    ForEachObserver([this](PlayerObserver& observer) { observer.PlayerDidFinishLastPeriod(*this); });
}

void Player::NotifyObserversCurrentPeriodNotFound()
{
    ForEachObserver([this](PlayerObserver& observer) { observer.PlayerCantFindCurrentPeriod(*this); });
}

void Player::NotifyObserversTrackStarted(ContentType type, const Track& track, bool resumed)
{
    ForEachObserver([this, type, &track, resumed](PlayerObserver& observer) {
        observer.PlayerDidStartPlayingTrack(*this, type, track, resumed);
    });
}

// An observer that an earlier one removed (it may be gone) is not called.
void Player::ForEachObserver(const std::function<void(PlayerObserver&)>& notify)
{
    // The copy keeps the loop valid when an observer changes the list. If the first of three
    // removes the second and adds a fourth, the third is still called, and the fourth waits for
    // the next notification.
    const std::vector<PlayerObserver*> registered = observers;
    for (PlayerObserver* observer : registered) {
        if (std::find(observers.begin(), observers.end(), observer) != observers.end())
            notify(*observer);
    }
}

} // namespace Core::ContentPlaying
