/*
 * Builds configuration records from a few arguments and derives the remaining texts from the ids
 * and dates, so that records with different ids can be told apart in a failed comparison.
 */
#include "support/ConfigurationParts.h"

namespace TestSupport {

using namespace Core::DataTypes::Playback;

Track MakeTrack(int64_t id, ContentType type, const std::string& path)
{
    Track track;
    track.id = id;
    track.path = path;
    // The name follows from the id: track 7 is called "track 7".
    track.name = "track " + std::to_string(id);
    track.content_type = type;
    return track;
}

Playlist MakePlaylist(int64_t id, ContentType type, std::vector<int64_t> trackIds, const std::string& name)
{
    Playlist playlist;
    playlist.id = id;
    playlist.content_type = type;
    playlist.tracks = std::move(trackIds);
    // An empty name stands for a default one, so playlist 12 becomes "playlist 12".
    playlist.name = name.empty() ? "playlist " + std::to_string(id) : name;
    playlist.image = "https://127.0.0.1/images/" + std::to_string(id) + ".png";
    return playlist;
}

PlaybackPeriod MakePeriod(const std::string& name, const std::string& start, const std::string& end,
                          int32_t musicPlaylist, int32_t videoPlaylist, int32_t photoPlaylist,
                          int32_t contentVolume, int32_t adsVolume)
{
    PlaybackPeriod period;
    period.name = name;
    period.start_time_str = start;
    period.end_time_str = end;
    period.content_volume = contentVolume;
    period.ads_volume = adsVolume;
    // All three kinds get an entry even when the id is 0, so code that reads the period has to
    // look at the value, not at whether the key is there.
    period.playlist_ids = {{Music, musicPlaylist}, {Video, videoPlaylist}, {Photo, photoPlaylist}};
    return period;
}

Day MakeDay(const std::string& date, std::vector<PlaybackPeriod> periods)
{
    Day day;
    day.date = date;
    // A text made from the date, not the weekday it falls on.
    day.day_of_week = "day of " + date;
    day.periods = std::move(periods);
    return day;
}

AdBlock MakeAdBlock(const std::string& name, const std::string& start, bool interruptsContent,
                    std::vector<std::pair<int64_t, std::string>> entries)
{
    AdBlock block;
    block.name = name;
    block.start_time_str = start;
    block.interrupt_content = interruptsContent;
    // The entries keep the order given, and a track may appear more than once.
    for (const auto& [track, date] : entries)
        block.tracks.push_back({track, date});
    return block;
}

PlaybackConfiguration MakeConfiguration()
{
    PlaybackConfiguration configuration;
    // Indexing alone creates the entry, which stays empty for the caller to fill.
    for (ContentType type : AllContentTypes())
        configuration.content[type];
    return configuration;
}

} // namespace TestSupport
