#include "core/content_playing/TrackListBlock.h"

#include "core/content_playing/ContentFilesHelper.h"

#include <algorithm>

namespace Core::ContentPlaying {

using Core::DataTypes::Playback::LikeStatus;
using Core::DataTypes::Playback::Track;

TrackListBlock::TrackListBlock(const std::vector<Track>& tracks, int volume, bool crossfade, bool loop)
    : volume(volume), tracks(tracks), player(tracks, volume, this, crossfade, loop)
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
    if (tracks.size() >= 2)
        player.GoToPreviousTrack();
}

void TrackListBlock::GoToNextTrack()
{
    if (tracks.size() >= 2)
        player.GoToNextTrack();
}

std::vector<Track> TrackListBlock::TrackList() const
{
    return tracks;
}

std::vector<Track> TrackListBlock::GetTracks() const
{
    return tracks;
}

bool TrackListBlock::HasAnyDownloadedFile() const
{
    return tracks.empty()
        || std::any_of(tracks.begin(), tracks.end(), ContentFilesHelper::FileForTrackExists);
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
    NotifyObserverProgressChanged(progress, durationSeconds);
}

void TrackListBlock::TrackListPlayerDidFinishTrackList()
{
}

void TrackListBlock::TrackListPlayerDidFailWithError()
{
}

void TrackListBlock::TrackListPlayerDoesntPlayNextTrack()
{
    NotifyObserverBlockDoesntPlayNextTrack();
}

} // namespace Core::ContentPlaying
