#pragma once

#include "core/content_playing/TrackListBlock.h"

namespace Core::ContentPlaying {

// Loops its list; crossfades when the setting was on when the block was made.
class MusicBlock : public TrackListBlock {
public:
    MusicBlock(std::vector<Core::DataTypes::Playback::Track> tracks, int volume);

    Core::DataTypes::Playback::ContentType GetContentType() const override;
};

} // namespace Core::ContentPlaying
