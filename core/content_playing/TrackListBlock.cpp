/*
 * Passes the block's commands down to its track-list player and the player's events up to the
 * block's observer. The player's list may grow past the tracks the block was made with, so answers
 * about the block itself look only at the first ownTrackCount entries.
 */
#include "core/content_playing/TrackListBlock.h"

#include "core/content_playing/ContentFilesHelper.h"

#include <algorithm>

namespace Core::ContentPlaying {

using Core::DataTypes::Playback::LikeStatus;
using Core::DataTypes::Playback::Track;

// Members are initialised in declaration order: ownTrackCount has to stay declared before player,
// or the size would be read from a vector already moved from.
TrackListBlock::TrackListBlock(std::vector<Track> tracks, int volume, bool crossfade, bool loop)
    : volume(volume), ownTrackCount(tracks.size()), player(std::move(tracks), volume, this, crossfade, loop)
{
}

void TrackListBlock::Start()
{
    player.Start();
}

void TrackListBlock::Pause()
{
    player.Pause();
}

void TrackListBlock::Stop()
{
    player.Stop();
}

void TrackListBlock::GoToPreviousTrack()
{
    // Counts own tracks only: a block made with one track ignores the call even when its player
    // has three.
    if (ownTrackCount >= 2)
        player.GoToPreviousTrack();
}

void TrackListBlock::GoToNextTrack()
{
    if (ownTrackCount >= 2)
        player.GoToNextTrack();
}

std::vector<Track> TrackListBlock::TrackList() const
{
    return GetTracks();
}

std::vector<Track> TrackListBlock::GetTracks() const
{
    // With ownTrackCount 2 and five tracks in the player, this copies indexes 0 and 1.
    const std::vector<Track>& all = player.Tracks();
    return std::vector<Track>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(ownTrackCount));
}

bool TrackListBlock::HasAnyDownloadedFile() const
{
    const std::vector<Track>& all = player.Tracks();
    // A block without tracks answers true; any_of over an empty range would give false.
    return ownTrackCount == 0
        || std::any_of(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(ownTrackCount),
                       ContentFilesHelper::FileForTrackExists);
}

bool TrackListBlock::HasGivenUp() const
{
    return player.HasGivenUp();
}

void TrackListBlock::SetVideoWidget(QWidget* widget)
{
    player.SetVideoWidget(widget);
}

void TrackListBlock::SetPhotoWidget(QWidget*)
{
}

void TrackListBlock::SetProgress(double progress)
{
    player.SetProgress(progress);
}

void TrackListBlock::SetDontPlayNextTrack(bool value)
{
    player.SetDontPlayNextTrack(value);
}

int TrackListBlock::GetVolume() const
{
    return volume;
}

void TrackListBlock::SetVolume(int volume)
{
    // The parameter hides the const member, so GetVolume() is unaffected.
    player.SetVolume(volume);
}

void TrackListBlock::SetMuted(bool muted)
{
    player.SetMuted(muted);
}

bool TrackListBlock::CurrentTrackIsVideo() const
{
    return player.CurrentTrackIsVideo();
}

void TrackListBlock::PlayTrack(long trackId)
{
    player.PlayTrack(trackId);
}

void TrackListBlock::RefreshTrackLikeStatusById(long trackId, LikeStatus status)
{
    player.RefreshTrackLikeStatusById(trackId, status);
}

void TrackListBlock::TrackListPlayerDidStartPlayingTrack(const Track& track, bool resumed)
{
    NotifyObserverPlayingTrackStarted(track, resumed);
}

void TrackListBlock::TrackListPlayerDidChangeProgress(double durationSeconds, double progress)
{
    // The two doubles change places here, and the compiler would not notice a mix-up.
    NotifyObserverProgressChanged(progress, durationSeconds);
}

void TrackListBlock::TrackListPlayerDidFinishTrackList()
{
}

void TrackListBlock::TrackListPlayerDidFailWithError(const Track& track)
{
    NotifyObserverTrackFailed(track);
}

void TrackListBlock::TrackListPlayerDoesntPlayNextTrack()
{
    NotifyObserverBlockDoesntPlayNextTrack();
}

} // namespace Core::ContentPlaying
