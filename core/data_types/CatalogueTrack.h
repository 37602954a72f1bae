#pragma once

#include <cstdint>
#include <string>

namespace Core::DataTypes::Playlists {

// A track of a catalogue playlist.
struct Track {
    int64_t id = 0;
    std::string name;
    std::string author;
    std::string image;
};

} // namespace Core::DataTypes::Playlists
