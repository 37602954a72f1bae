/*
 * Hands the clips on to the base block with its two flags fixed, and reports the kind as Video.
 */
#include "core/content_playing/VideoBlock.h"

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

VideoBlock::VideoBlock(std::vector<Track> tracks, int volume)
    : TrackListBlock(std::move(tracks), volume, false, true)
{
}

ContentType VideoBlock::GetContentType() const
{
    return Video;
}

} // namespace Core::ContentPlaying
