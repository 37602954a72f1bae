/*
 * Holds the behaviour a content kind gets without overriding it: a stored observer and waiting
 * flag, neutral answers, and notifications that pass the block itself along so one observer can
 * tell several blocks apart. With no observer set, a notification is dropped, not kept for later.
 */
#include "core/content_playing/AbstractContentBlock.h"

namespace Core::ContentPlaying {

using Core::DataTypes::Playback::Track;

bool AbstractContentBlock::HasGivenUp() const
{
    return false;
}

void AbstractContentBlock::SetObserver(PlayableBlockObserver* observer)
{
    this->observer = observer;
}

// The block does not own the observer, so one that is destroyed first must be removed before the
// next notification dereferences it.
void AbstractContentBlock::RemoveObserver()
{
    observer = nullptr;
}

void AbstractContentBlock::SetWaitingForDownload(bool waiting)
{
    waitingForDownload = waiting;
}

bool AbstractContentBlock::IsWaitingForDownload() const
{
    return waitingForDownload;
}

int AbstractContentBlock::GetVolume() const
{
    return 0;
}

// Ignored here, so GetVolume() still answers 0 afterwards.
void AbstractContentBlock::SetVolume(int)
{
}

void AbstractContentBlock::RefreshPhoto()
{
}

void AbstractContentBlock::NotifyObserverPlayingTrackStarted(const Track& track, bool resumed)
{
    if (observer)
        observer->BlockDidStartPlayingTrack(*this, track, resumed);
}

void AbstractContentBlock::NotifyObserverProgressChanged(double progress, double durationSeconds)
{
    if (observer)
        observer->BlockDidChangeProgress(*this, progress, durationSeconds);
}

void AbstractContentBlock::NotifyObserverBlockDoesntPlayNextTrack()
{
    if (observer)
        observer->BlockDoesntPlayNextTrack(*this);
}

void AbstractContentBlock::NotifyObserverTrackFailed(const Track& track)
{
    if (observer)
        observer->BlockDidFailToPlayTrack(*this, track);
}

} // namespace Core::ContentPlaying
