/*
 * Puts the player's state back to defaults, whole or in part, and renders it as text for reading.
 * The full resets empty a map and refill it from AllContentTypes(), so a kind is reset to a
 * default entry, not left absent.
 */
#include "core/content_playing/PlayerState.h"

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

PlayerState::PlayerState()
{
    ResetAll();
}

void PlayerState::ResetAll()
{
    playingNow = false;
    ResetDownloadsInfo();
    ResetAllContentPlayingStates();
}

void PlayerState::ResetDownloadsInfo()
{
    downloadsInfos.clear();
    for (ContentType type : AllContentTypes())
        downloadsInfos[type] = DownloadsInfo();
}

void PlayerState::ResetAllContentPlayingStates()
{
    playbackStates.clear();
    for (ContentType type : AllContentTypes())
        playbackStates[type] = PlaybackState();
}

// Overwrites three entries in place; a clear() as in the full reset would drop the advertising
// entry too.
void PlayerState::ResetMusicVideoPhotoContentPlayingStates()
{
    for (ContentType type : {Music, Video, Photo})
        playbackStates[type] = PlaybackState();
}

std::string PlayerState::ToString() const
{
    // The bool is promoted to int, so it reads 1 or 0.
    std::string text = "PlayerState playingNow: " + std::to_string(playingNow) + "\n";
    for (const auto& [type, playbackState] : playbackStates)
        text += "    " + ContentTypeToString(type) + ": " + playbackState.ToString() + "\n";
    for (const auto& [type, downloadsInfo] : downloadsInfos)
        text += "    " + ContentTypeToString(type) + ": " + downloadsInfo.ToString() + "\n";
    return text;
}

} // namespace Core::ContentPlaying
