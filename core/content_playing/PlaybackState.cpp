/*
 * Resets the state of one content kind and formats it as a single line of text.
 */
#include "core/content_playing/PlaybackState.h"

namespace Core::ContentPlaying {

// Player calls this for Ads when an advertising block ends.
void PlaybackState::Reset()
{
    playing = false;
    isVideo = false;
    progress = 0.0;
    durationSeconds = 0.0;
    trackTitle.clear();
    trackSubtitle.clear();
}

std::string PlaybackState::ToString() const
{
    // std::to_string prints the flags as 0 or 1 and the doubles with six decimals, so a progress
    // of 0.5 reads 0.500000.
    return "PlaybackState playing: " + std::to_string(playing)
        + " progress: " + std::to_string(progress)
        + " durationSeconds: " + std::to_string(durationSeconds)
        + " trackTitle: " + trackTitle
        + " trackSubtitle: " + trackSubtitle
        + " playlistName: " + playlistName
        + " playlistImage: " + playlistImage
        + " trackIdentifier: " + std::to_string(trackIdentifier)
        + " trackIsUploadedByUser: " + std::to_string(trackIsUploadedByUser)
        + " isVideo: " + std::to_string(isVideo);
}

} // namespace Core::ContentPlaying
