/*
 * Stands in for a content block by logging requests in `calls` and keeping just enough state to
 * answer questions about them. Requests arrive through the overridden methods; a test sets
 * conditions with SetHasFiles() and SetCurrentTrackIsVideo(), and sends events to the observer
 * with the Report methods, which leave no entry in the log. Time plays no part: a started block
 * goes on "playing" until it is paused, stopped or told to report its end.
 */
#include "support/FakeContentBlock.h"

namespace TestSupport {

using namespace Core::DataTypes::Playback;

FakeContentBlock::FakeContentBlock(ContentType type, std::vector<Track> tracks, int volume)
    : type(type)
    , tracks(std::move(tracks))
    , volume(volume)
    , playingVolume(volume)
{
}

void FakeContentBlock::Start()
{
    calls << "Start";
    // As a real block: a start clears the request to stop after the current track.
    dontPlayNextTrack = false;
    // Without files or tracks the call is logged but the block stays silent. SetHasFiles() does
    // not change `playing` itself, so it takes effect at the next start.
    playing = hasFiles && !tracks.empty();
}

void FakeContentBlock::Pause()
{
    calls << "Pause";
    playing = false;
}

void FakeContentBlock::Stop()
{
    calls << "Stop";
    playing = false;
}

void FakeContentBlock::GoToPreviousTrack()
{
    calls << "GoToPreviousTrack";
}

void FakeContentBlock::GoToNextTrack()
{
    calls << "GoToNextTrack";
}

ContentType FakeContentBlock::GetContentType() const
{
    return type;
}

std::vector<Track> FakeContentBlock::TrackList() const
{
    return tracks;
}

bool FakeContentBlock::HasAnyDownloadedFile() const
{
    // A block with no tracks lacks no file and answers true, although Start() would not set it
    // playing.
    return tracks.empty() || hasFiles;
}

void FakeContentBlock::SetVideoWidget(QWidget* widget)
{
    calls << "SetVideoWidget";
    videoWidget = widget;
}

void FakeContentBlock::SetPhotoWidget(QWidget*)
{
    calls << "SetPhotoWidget";
}

void FakeContentBlock::SetProgress(double progress)
{
    calls << QString("SetProgress %1").arg(progress);
}

void FakeContentBlock::SetWaitingForDownload(bool waiting)
{
    calls << QString("SetWaitingForDownload %1").arg(waiting);
    // The base class is told as well, so its own handling of the wait still runs.
    AbstractContentBlock::SetWaitingForDownload(waiting);
}

void FakeContentBlock::SetDontPlayNextTrack(bool value)
{
    calls << QString("SetDontPlayNextTrack %1").arg(value);
    dontPlayNextTrack = value;
}

int FakeContentBlock::GetVolume() const
{
    return volume;
}

void FakeContentBlock::SetVolume(int volume)
{
    calls << QString("SetVolume %1").arg(volume);
    // Only the playing volume changes; GetVolume() goes on returning the one given at
    // construction. Built with 50 and set to 20, the block answers 50 there and 20 from
    // PlayingVolume().
    playingVolume = volume;
}

void FakeContentBlock::SetMuted(bool muted)
{
    calls << QString("SetMuted %1").arg(muted);
    this->muted = muted;
}

bool FakeContentBlock::CurrentTrackIsVideo() const
{
    return currentTrackIsVideo;
}

void FakeContentBlock::RefreshPhoto()
{
    calls << "RefreshPhoto";
}

void FakeContentBlock::PlayTrack(long trackId)
{
    calls << QString("PlayTrack %1").arg(trackId);
}

void FakeContentBlock::RefreshTrackLikeStatusById(long trackId, LikeStatus status)
{
    // The status is logged as its number, not its name.
    calls << QString("RefreshTrackLikeStatusById %1 %2").arg(trackId).arg(status);
}

void FakeContentBlock::SetHasFiles(bool hasFiles)
{
    this->hasFiles = hasFiles;
}

void FakeContentBlock::SetCurrentTrackIsVideo(bool isVideo)
{
    currentTrackIsVideo = isVideo;
}

void FakeContentBlock::ReportTrackStarted(bool resumed)
{
    // A block without tracks reports a default Track, as front() needs at least one element.
    // `playing` is left alone.
    NotifyObserverPlayingTrackStarted(tracks.empty() ? Track() : tracks.front(), resumed);
}

void FakeContentBlock::ReportProgress(double progress, double durationSeconds)
{
    NotifyObserverProgressChanged(progress, durationSeconds);
}

void FakeContentBlock::ReportDoesntPlayNextTrack()
{
    // Cleared before the observer is told: if it starts the block again in reply, that start must
    // not be undone here.
    playing = false;
    NotifyObserverBlockDoesntPlayNextTrack();
}

bool FakeContentBlock::IsPlaying() const
{
    return playing;
}

bool FakeContentBlock::IsMuted() const
{
    return muted;
}

bool FakeContentBlock::IsAskedToStopAfterTrack() const
{
    return dontPlayNextTrack;
}

int FakeContentBlock::PlayingVolume() const
{
    return playingVolume;
}

QWidget* FakeContentBlock::VideoWidget() const
{
    return videoWidget;
}

Core::ContentPlaying::PlayableBlockObserver* FakeContentBlock::Observer() const
{
    return observer;
}

QStringList FakeContentBlock::TakeCalls()
{
    QStringList taken;
    // The swap hands over the log and leaves an empty one, so the next look shows only later
    // calls.
    taken.swap(calls);
    return taken;
}

} // namespace TestSupport
