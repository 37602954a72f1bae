/*
 * Stores and looks up a period's playlist details in three maps keyed by content kind, where
 * setting a kind again replaces its earlier value.
 */
#include "core/content_playing/PlayablePeriodInfo.h"

namespace Core::ContentPlaying {

using Core::DataTypes::Playback::ContentType;

void PlayablePeriodInfo::SetPlaylistIdentifier(ContentType type, int identifier)
{
    playlistIdentifiers[type] = identifier;
}

void PlayablePeriodInfo::SetPlaylistName(ContentType type, std::string name)
{
    playlistNames[type] = std::move(name);
}

void PlayablePeriodInfo::SetPlaylistImage(ContentType type, std::string image)
{
    playlistImages[type] = std::move(image);
}

// A kind without a playlist reads as 0 here, and as an empty string in the two getters below.
int PlayablePeriodInfo::GetPlaylistIdentifier(ContentType type)
{
    return playlistIdentifiers[type];
}

std::string PlayablePeriodInfo::GetPlaylistName(ContentType type)
{
    return playlistNames[type];
}

std::string PlayablePeriodInfo::GetPlaylistImage(ContentType type)
{
    return playlistImages[type];
}

} // namespace Core::ContentPlaying
