#pragma once

#include "core/data_types/AdBlock.h"
#include "core/data_types/Day.h"
#include "core/data_types/Playlist.h"
#include "core/data_types/Track.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Core::DataTypes::Playback {

// Everything the service schedules for one playback object. The reader gives content
// an entry for each of the four kinds, empty where the service sends none.
struct PlaybackConfiguration {
    int64_t version = 0;
    std::vector<std::string> domains;
    std::vector<Day> schedule;
    std::vector<AdBlock> ads;
    std::vector<Playlist> playlists;
    std::map<ContentType, std::vector<Track>> content;
};

inline bool operator==(const PlaybackConfiguration& a, const PlaybackConfiguration& b)
{
    return std::tie(a.version, a.domains, a.schedule, a.ads, a.playlists, a.content)
        == std::tie(b.version, b.domains, b.schedule, b.ads, b.playlists, b.content);
}

} // namespace Core::DataTypes::Playback
