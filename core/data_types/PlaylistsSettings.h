/*
 * Groups three separate sets of playlist settings, one each for music, video and photo.
 */
#pragma once

#include "core/data_types/ContentPlaylistSettings.h"

namespace Core::DataTypes::Playlists {

struct PlaylistsSettings {
    ContentPlaylistSettings music;
    ContentPlaylistSettings video;
    ContentPlaylistSettings photo;
};

} // namespace Core::DataTypes::Playlists
