#pragma once

#include <cstdint>
#include <string>

namespace Core::DataTypes::Playlists {

// A section of the service's playlist catalogue.
enum PlaylistContentType : int32_t {
    StockMusic = 0,
    Music = 1,
    Video = 2,
    Photo = 3,
};

std::string PlaylistContentTypeToString(PlaylistContentType type);

} // namespace Core::DataTypes::Playlists
