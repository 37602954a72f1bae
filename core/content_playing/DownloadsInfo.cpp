/*
 * Keeps one content kind's download figures and the list of tracks behind them. Adding and
 * removing copy the list, edit the copy and swap it in, so copies of the state handed out earlier
 * keep theirs. Adding changes the list alone, while removing also lowers downloaded.
 */
#include "core/content_playing/DownloadsInfo.h"

#include <algorithm>

namespace Core::ContentPlaying {

using Core::DataTypes::Playback::Track;

void DownloadsInfo::AddDownloadedTrack(const Track& track)
{
    auto tracks = std::make_shared<std::vector<Track>>(*downloadedTracks);
    tracks->push_back(track);
    downloadedTracks = std::move(tracks);
}

void DownloadsInfo::RemoveDownloadedTrack(const Track& track)
{
    auto tracks = std::make_shared<std::vector<Track>>(*downloadedTracks);
    // Id and path must both match, and a track listed twice loses one entry per call.
    const auto counted = std::find_if(tracks->begin(), tracks->end(), [&track](const Track& candidate) {
        return candidate.id == track.id && candidate.path == track.path;
    });
    // Leaving before the swap keeps list and count unchanged for a track that was not counted.
    if (counted == tracks->end())
        return;
    tracks->erase(counted);
    downloadedTracks = std::move(tracks);
    --downloaded;
}

void DownloadsInfo::Reset()
{
    waitingDownload = false;
    progress = 0.0;
    downloaded = 0;
    total = 0;
    downloadedTracks = std::make_shared<const std::vector<Track>>();
}

std::string DownloadsInfo::ToString() const
{
    return "DownloadsInfo waitingDownload: " + std::to_string(waitingDownload)
        + " progress: " + std::to_string(progress)
        + " downloaded: " + std::to_string(downloaded)
        + " total: " + std::to_string(total)
        + " downloadedTracks size: " + std::to_string(downloadedTracks->size());
}

} // namespace Core::ContentPlaying
