#pragma once

#include "core/data_types/Track.h"

namespace Core::ContentPlaying {

class AbstractContentBlock;

// How a content block reports to its period.
class PlayableBlockObserver {
public:
    virtual void BlockDidStartPlayingTrack(AbstractContentBlock& block,
                                           const Core::DataTypes::Playback::Track& track,
                                           bool resumed) = 0;
    virtual void BlockDidChangeProgress(AbstractContentBlock& block, double progress,
                                        double durationSeconds) = 0;
    // The block finished its track and did not go on, as it had been asked.
    virtual void BlockDoesntPlayNextTrack(AbstractContentBlock& block) = 0;
    // The track's file could not be played or shown; the block has gone on without it.
    virtual void BlockDidFailToPlayTrack(AbstractContentBlock& block,
                                         const Core::DataTypes::Playback::Track& track) = 0;

protected:
    ~PlayableBlockObserver() = default;
};

} // namespace Core::ContentPlaying
