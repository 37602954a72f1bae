/*
 * Passes tracks, volume and the crossfade setting to TrackListBlock and adds nothing of its own
 * but the content kind.
 */
#include "core/content_playing/MusicBlock.h"

#include "core/settings/Settings.h"

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

MusicBlock::MusicBlock(std::vector<Track> tracks, int volume)
    : TrackListBlock(std::move(tracks), volume, Core::Settings::GetUseCrossfade(), true)
{
}

ContentType MusicBlock::GetContentType() const
{
    return Music;
}

} // namespace Core::ContentPlaying
