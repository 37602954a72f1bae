/*
 * Carries the descriptive data of a period, apart from its blocks and tracks.
 * PlayablePeriodBuilder fills one and moves it into the period, and Player reads it back for the
 * period's name and times and for the playlist names and images in its state.
 */
#pragma once

#include "core/data_types/ContentType.h"

#include <cstdint>
#include <map>
#include <string>

namespace Core::ContentPlaying {

// A period as the screens show it. The getters add a default entry for a kind that has none.
struct PlayablePeriodInfo {
    int32_t adsVolume = 0;
    int32_t contentVolume = 0;
    std::string name;
    std::string startTime;
    std::string endTime;
    std::string date;
    std::string dayOfWeek;
    int32_t scheduleId = -1;
    std::map<Core::DataTypes::Playback::ContentType, int32_t> playlistIdentifiers;
    std::map<Core::DataTypes::Playback::ContentType, std::string> playlistNames;
    std::map<Core::DataTypes::Playback::ContentType, std::string> playlistImages;

    void SetPlaylistIdentifier(Core::DataTypes::Playback::ContentType type, int identifier);
    void SetPlaylistName(Core::DataTypes::Playback::ContentType type, std::string name);
    void SetPlaylistImage(Core::DataTypes::Playback::ContentType type, std::string image);
    // The getters cannot be const, since a lookup may insert; Player calls them on a local copy of
    // its own.
    int GetPlaylistIdentifier(Core::DataTypes::Playback::ContentType type);
    std::string GetPlaylistName(Core::DataTypes::Playback::ContentType type);
    std::string GetPlaylistImage(Core::DataTypes::Playback::ContentType type);
};

} // namespace Core::ContentPlaying
