/*
 * Turns a playlist content type into its lower-case text name, with "photo" for any value not
 * listed.
 */
#include "core/data_types/PlaylistContentType.h"

namespace Core::DataTypes::Playlists {

std::string PlaylistContentTypeToString(PlaylistContentType type)
{
    switch (type) {
    case StockMusic: return "stock_music";
    case Music: return "music";
    case Video: return "video";
    default: return "photo";
    }
}

} // namespace Core::DataTypes::Playlists
