#pragma once

#include "core/data_types/ContentType.h"

#include <cstdint>
#include <string>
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

} // namespace Core::DataTypes::Playback
