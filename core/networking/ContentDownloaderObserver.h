#pragma once

#include "core/data_types/ContentType.h"
#include "core/data_types/Track.h"

namespace Core::Networking {

// How the downloader tells the player that a media file is on disk under its final name.
class ContentDownloaderObserver {
public:
    virtual void FileDownloaderDidFinishDownloadingTrack(
        const Core::DataTypes::Playback::Track& track,
        const Core::DataTypes::Playback::ContentType& contentType) = 0;

protected:
    ~ContentDownloaderObserver() = default;
};

} // namespace Core::Networking
