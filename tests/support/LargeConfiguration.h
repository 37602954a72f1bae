#pragma once

#include "core/data_types/PlaybackConfiguration.h"

namespace TestSupport {

// The size of a configuration for benchmarks. Period p of a day plays music playlist
// p % musicPlaylists; every period has the one video and the one photo playlist.
struct LargeConfigurationShape {
    int days = 14;
    int periodsPerDay = 6;
    int musicPlaylists = 1;
    int tracksPerMusicPlaylist = 3000;
    int videoTracks = 3000;
    int photoTracks = 3000;
    int adBlocksPerDay = 40;
    int adTracks = 200;
};

// Days from 01.03.2024 on, periods spread evenly over the day, advertising blocks every half hour
// with three tracks each for their day; every text as long as the service's usually are.
Core::DataTypes::Playback::PlaybackConfiguration LargeConfiguration(const LargeConfigurationShape& shape = {});

} // namespace TestSupport
