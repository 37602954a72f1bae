#pragma once

#include "core/data_types/Track.h"

namespace Core::ContentPlaying {

// How a track-list player reports to its block. Finishing and not going on are the last
// thing the player does in its handling: the block may release the player in response.
class TrackListPlayerObserver {
public:
    virtual void TrackListPlayerDidStartPlayingTrack(const Core::DataTypes::Playback::Track& track,
                                                     bool resumed) = 0;
    virtual void TrackListPlayerDidChangeProgress(double durationSeconds, double progress) = 0;
    virtual void TrackListPlayerDidFinishTrackList() = 0;
    // The track's file could not be played: libVLC failed on it (an error, or an end before it
    // ever played), or it was gone from the disk when its turn came.
    virtual void TrackListPlayerDidFailWithError(const Core::DataTypes::Playback::Track& track) = 0;
    virtual void TrackListPlayerDoesntPlayNextTrack() = 0;

protected:
    ~TrackListPlayerObserver() = default;
};

} // namespace Core::ContentPlaying
