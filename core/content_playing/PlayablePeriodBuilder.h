#pragma once

#include "core/content_playing/PlayablePeriodInfo.h"
#include "core/data_types/PlaybackConfiguration.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Core::ContentPlaying {

class PlayablePeriod;

// Turns a configuration into a fresh chain of periods, each with its blocks and advertising.
class PlayablePeriodBuilder {
public:
    PlayablePeriodBuilder() = delete;

    // Every period of every day in stored order, each linked to the one after it; nothing is
    // sorted or left out.
    static std::vector<std::shared_ptr<PlayablePeriod>> BuildPlayablePeriods(
        const Core::DataTypes::Playback::PlaybackConfiguration& configuration);
    static std::shared_ptr<PlayablePeriod> BuildPlayablePeriod(
        const Core::DataTypes::Playback::PlaybackPeriod& period,
        const std::map<Core::DataTypes::Playback::ContentType,
                       std::vector<Core::DataTypes::Playback::Track>>& content,
        const std::vector<Core::DataTypes::Playback::Playlist>& playlists, std::string dayOfWeek,
        std::string date);
    // A kind whose playlist is not found gets no entries; of several matches the last one wins.
    static void SetPlaylistInfoToPeriod(PlayablePeriodInfo& info,
                                        const Core::DataTypes::Playback::PlaybackPeriod& period,
                                        const std::vector<Core::DataTypes::Playback::Playlist>& playlists);
};

} // namespace Core::ContentPlaying
