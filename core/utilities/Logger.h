#pragma once

#include "core/data_types/Day.h"
#include "core/data_types/PlaybackPeriod.h"
#include "core/data_types/Track.h"

#include <memory>
#include <string>
#include <vector>

namespace Core::ContentPlaying {
class AdsBlock;
}

namespace Core::Utilities {

// Appends entries to "log.txt" beside the executable. Every entry opens and closes the file,
// so nothing already logged is lost when the program ends abruptly. A log that has reached 50 MB
// becomes "log.previous.txt" and the next entry begins a new one.
class Logger {
public:
    Logger() = delete;

    static std::string GetLogFileName();
    static std::string LocalTimeString();
    static void Log(std::string text);
    static void LogEmptyLine();
    static void LogAppRunned();

    static void LogHostAvailable(std::string host);
    static void LogNoHostAvailable();

    static void LogDays(const std::vector<Core::DataTypes::Playback::Day>& days);
    static void LogTrackStarted(const Core::DataTypes::Playback::Track& track);
    static void LogHostsAvailabilityStarted(std::vector<std::string> hosts);
    static void LogPeriodStarted(const Core::DataTypes::Playback::PlaybackPeriod& period);
    static void LogPeriodChanged(const Core::DataTypes::Playback::PlaybackPeriod& finished,
                                 const Core::DataTypes::Playback::PlaybackPeriod& started);
    static void LogLastPeriodFinished(const Core::DataTypes::Playback::PlaybackPeriod& period);
    // Three entries: the block is due, whether it interrupts the content, whether it has files.
    static void LogAdBlockStarted(std::shared_ptr<Core::ContentPlaying::AdsBlock> block);
    static void LogAdBlockAdded(std::shared_ptr<Core::ContentPlaying::AdsBlock> added,
                                std::shared_ptr<Core::ContentPlaying::AdsBlock> current);

private:
    // Writes the prefix and the given bytes as one entry; nothing when the file cannot be opened.
    static void Append(const std::string& entryBody);
};

} // namespace Core::Utilities
