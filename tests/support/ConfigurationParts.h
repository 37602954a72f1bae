#pragma once

#include "core/data_types/PlaybackConfiguration.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Short constructors of configuration records for tests and benchmarks.
namespace TestSupport {

Core::DataTypes::Playback::Track MakeTrack(int64_t id, Core::DataTypes::Playback::ContentType type,
                                           const std::string& path);

Core::DataTypes::Playback::Playlist MakePlaylist(int64_t id, Core::DataTypes::Playback::ContentType type,
                                                 std::vector<int64_t> trackIds,
                                                 const std::string& name = std::string());

// Playlist ids 0 mean "none of that kind".
Core::DataTypes::Playback::PlaybackPeriod MakePeriod(const std::string& name, const std::string& start,
                                                     const std::string& end, int32_t musicPlaylist = 0,
                                                     int32_t videoPlaylist = 0, int32_t photoPlaylist = 0,
                                                     int32_t contentVolume = 50, int32_t adsVolume = 80);

Core::DataTypes::Playback::Day MakeDay(const std::string& date,
                                       std::vector<Core::DataTypes::Playback::PlaybackPeriod> periods);

// Entries as (track id, date) pairs.
Core::DataTypes::Playback::AdBlock MakeAdBlock(const std::string& name, const std::string& start,
                                               bool interruptsContent,
                                               std::vector<std::pair<int64_t, std::string>> entries);

// A configuration with an entry in `content` for each of the four kinds.
Core::DataTypes::Playback::PlaybackConfiguration MakeConfiguration();

} // namespace TestSupport
