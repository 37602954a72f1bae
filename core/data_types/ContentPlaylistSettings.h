#pragma once

#include <cstdint>
#include <string>

namespace Core::DataTypes::Playlists {

// The playlists of one content section: one for the whole day (simple form) or one per part
// of the day (advanced form).
struct ContentPlaylistSettings {
    bool advanced = false;
    int32_t playlist_id = 0;
    std::string playlist_name;
    int32_t day_playlist_id = 0;
    int32_t night_playlist_id = 0;
    int32_t morning_playlist_id = 0;
    int32_t evening_playlist_id = 0;
    std::string day_playlist_name;
    std::string night_playlist_name;
    std::string morning_playlist_name;
    std::string evening_playlist_name;
};

} // namespace Core::DataTypes::Playlists
