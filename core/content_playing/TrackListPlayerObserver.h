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
    // libVLC could not play the track's file: an error, or an end before it ever played.
    virtual void TrackListPlayerDidFailWithError(const Core::DataTypes::Playback::Track& track) = 0;
    virtual void TrackListPlayerDoesntPlayNextTrack() = 0;

protected:
    ~TrackListPlayerObserver() = default;
};

} // namespace Core::ContentPlaying
