#pragma once

#include "core/content_playing/TrackListBlock.h"

namespace Core::ContentPlaying {

// Loops its list of clips, without crossfade.
class VideoBlock : public TrackListBlock {
public:
    VideoBlock(std::vector<Core::DataTypes::Playback::Track> tracks, int volume);

    Core::DataTypes::Playback::ContentType GetContentType() const override;
};

} // namespace Core::ContentPlaying
