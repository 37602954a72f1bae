#pragma once

#include "core/data_types/CataloguePlaylist.h"

namespace Core::DataTypes::Playlists {

// A catalogue playlist recommended for a business type and a music style.
struct RecommendedPlaylist : Playlist {
    bool main = false;
};

} // namespace Core::DataTypes::Playlists
