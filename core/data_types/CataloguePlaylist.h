#pragma once

#include <cstdint>
#include <string>

namespace Core::DataTypes::Playlists {

// A playlist of the service's catalogue, as the user browses and activates it.
struct Playlist {
    int64_t id = 0;
    std::string name;
    std::string image;
    int64_t content_size_bytes = 0;
    int64_t tracks_count = 0;
    bool active = false;
};

} // namespace Core::DataTypes::Playlists
