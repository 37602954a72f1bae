#pragma once

#include "core/data_types/ContentType.h"
#include "core/data_types/Track.h"

#include <memory>

namespace Core::ContentPlaying {

class PlayablePeriod;

// How a period of the chain reports to the player.
class PlayablePeriodObserver {
public:
    virtual void PeriodStarted(std::shared_ptr<PlayablePeriod> period) = 0;
    virtual void LastPeriodFinished(std::shared_ptr<PlayablePeriod> period) = 0;
    virtual void CurrentPeriodNotFound() = 0;
    virtual void PeriodStartedPlayingTrack(std::shared_ptr<PlayablePeriod> period,
                                           Core::DataTypes::Playback::ContentType type, int volume,
                                           const Core::DataTypes::Playback::Track& track,
                                           bool resumed) = 0;
    virtual void PeriodChangedProgress(std::shared_ptr<PlayablePeriod> period,
                                       Core::DataTypes::Playback::ContentType type, double progress,
                                       double durationSeconds) = 0;
    virtual void PeriodFinishedPlayingAdBlock(std::shared_ptr<PlayablePeriod> period) = 0;
    // A block could not play or show the track's file.
    virtual void PeriodFailedToPlayTrack(std::shared_ptr<PlayablePeriod> period,
                                         Core::DataTypes::Playback::ContentType type,
                                         const Core::DataTypes::Playback::Track& track) = 0;
    // False: the listener has taken over (it restarted playback) and the period does nothing more.
    virtual bool PeriodShouldPlayNextTrack(std::shared_ptr<PlayablePeriod> period) = 0;

protected:
    ~PlayablePeriodObserver() = default;
};

} // namespace Core::ContentPlaying
