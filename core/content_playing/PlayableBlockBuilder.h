#pragma once

#include "core/data_types/AdBlock.h"
#include "core/data_types/ContentType.h"
#include "core/data_types/PlaybackPeriod.h"
#include "core/data_types/Playlist.h"
#include "core/data_types/Track.h"

#include <map>
#include <memory>
#include <vector>

namespace Core::ContentPlaying {

class AbstractContentBlock;
class AdsBlock;

// Makes the content blocks of a period and the advertising blocks of a configuration.
class PlayableBlockBuilder {
public:
    PlayableBlockBuilder() = delete;

    // Empty for advertising, for a kind without playlist and for a playlist that is not there.
    static std::shared_ptr<AbstractContentBlock> CreateContentBlock(
        Core::DataTypes::Playback::ContentType type,
        const Core::DataTypes::Playback::PlaybackPeriod& period,
        const std::map<Core::DataTypes::Playback::ContentType,
                       std::vector<Core::DataTypes::Playback::Track>>& content,
        const std::vector<Core::DataTypes::Playback::Playlist>& playlists);
    static std::vector<Core::DataTypes::Playback::Playlist>::const_iterator FindPlaylist(
        const std::vector<Core::DataTypes::Playback::Playlist>& playlists, long id,
        Core::DataTypes::Playback::ContentType type);
    // In playlist order; an id without track is skipped, an id listed twice gives the track twice.
    static std::vector<Core::DataTypes::Playback::Track> TracksOfPlaylist(
        const Core::DataTypes::Playback::Playlist& playlist,
        const std::vector<Core::DataTypes::Playback::Track>& tracks);
    // A uniform random order by one Fisher–Yates pass; each start of the program draws another.
    static void ShuffleTracksIfNeeded(std::vector<Core::DataTypes::Playback::Track>& tracks,
                                      bool shuffle);
    // One block per advertising block and date of its entries, dates in ascending text order.
    static std::vector<std::shared_ptr<AdsBlock>> CreateAdsBlock(
        const std::vector<Core::DataTypes::Playback::AdBlock>& ads,
        const std::vector<Core::DataTypes::Playback::Track>& adsTracks);
    static std::vector<Core::DataTypes::Playback::Track> TracksOfAdsBlock(
        const std::vector<Core::DataTypes::Playback::Track>& adsTracks, const std::vector<long>& ids);
    // Every ".mp3" file before everything else and every ".mp4" file after it.
    static void SortAdsTracksByPathExtension(std::vector<Core::DataTypes::Playback::Track>& tracks);
};

} // namespace Core::ContentPlaying
