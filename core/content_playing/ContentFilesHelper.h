#pragma once

#include "core/data_types/Track.h"

#include <string>
#include <vector>

namespace Core::ContentPlaying {

// Where the media file of a track lives: the folder of its content kind beside the executable,
// under the last segment of the track's server path. Nothing here creates a folder.
class ContentFilesHelper {
public:
    ContentFilesHelper() = delete;

    static std::vector<std::string> ContentDirectoryNames();
    // Empty when the server path names no file (its last segment is empty, "." or ".."):
    // such a track is never on disk and nothing is ever written for it.
    static std::string FilenameForTrack(const Core::DataTypes::Playback::Track& track);
    // The name a file carries while it is downloaded; empty when the track names no file.
    static std::string TemporaryFilenameForTrack(const Core::DataTypes::Playback::Track& track);
    static bool FileForTrackExists(const Core::DataTypes::Playback::Track& track);
    // No file, or one whose size differs from the size the configuration gives (a file cut short
    // or overwritten); one look at the file system, no reading.
    static bool FileForTrackIsMissingOrDamaged(const Core::DataTypes::Playback::Track& track);
    // Ring searches from index from, forwards and backwards, for a track whose file is on disk;
    // -1 when there is none.
    static int FindNextTrackOnDisk(const std::vector<Core::DataTypes::Playback::Track>& tracks,
                                   int from);
    static int FindPreviousTrackOnDisk(const std::vector<Core::DataTypes::Playback::Track>& tracks,
                                       int from);
    static void DropContentFile(const Core::DataTypes::Playback::Track& track);
    static void DropContentFiles();
    // Removes every file of the media folders that none of the tracks needs.
    static void DropUnnecessaryContentFiles(
        const std::vector<Core::DataTypes::Playback::Track>& tracks);
};

} // namespace Core::ContentPlaying
