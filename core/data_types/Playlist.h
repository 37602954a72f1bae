#pragma once

#include "core/data_types/ContentType.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Core::DataTypes::Playback {

// A playlist of the configuration; its tracks are ids into the configuration's content.
struct Playlist {
    int64_t id = 0;
    std::string name;
    ContentType content_type = Ads;
    std::string image;
    std::vector<int64_t> tracks;
};

inline bool operator==(const Playlist& a, const Playlist& b)
{
    return std::tie(a.id, a.name, a.content_type, a.image, a.tracks)
        == std::tie(b.id, b.name, b.content_type, b.image, b.tracks);
}

} // namespace Core::DataTypes::Playback
