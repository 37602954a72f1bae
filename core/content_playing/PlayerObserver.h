#pragma once

#include "core/content_playing/PlayerState.h"
#include "core/data_types/ContentType.h"
#include "core/data_types/Track.h"

namespace Core::ContentPlaying {

class Player;
class PlayablePeriod;

// The player's listener (the screens). Every operation does nothing by default, so an
// implementer overrides only what it shows.
class PlayerObserver {
public:
    virtual void PlayerDidChangePeriod(const Player&, const PlayablePeriod&) {}
    virtual void PlayerDidChangeState(const Player&, PlayerState) {}
    virtual void PlayerDidFinishLastPeriod(const Player&) {}
    virtual void PlayerCantFindCurrentPeriod(const Player&) {}
    // resumed: a paused track continued instead of a track starting from its beginning.
    virtual void PlayerDidStartPlayingTrack(const Player&, Core::DataTypes::Playback::ContentType,
                                            const Core::DataTypes::Playback::Track&,
                                            bool /*resumed*/) {}

protected:
    // Observers are never owned or deleted through this interface.
    ~PlayerObserver() = default;
};

} // namespace Core::ContentPlaying
