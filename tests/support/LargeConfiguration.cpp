/*
 * Builds a big playback configuration in memory from a few counts, the same for the same shape.
 * Playlists and their tracks come first, then the advertising tracks, and last the days, whose
 * periods and blocks refer back to those ids. One counter numbers the tracks of every kind, so no
 * two share an id.
 */
#include "support/LargeConfiguration.h"

#include <cstdio>
#include <string>

namespace TestSupport {

using namespace Core::DataTypes::Playback;

namespace {

std::string Date(int day)
{
    // Ten characters and the terminator; days 0 to 30 give real dates, as 0 gives 01.03.2024.
    char text[11];
    std::snprintf(text, sizeof text, "%02d.03.2024", day + 1);
    return text;
}

std::string TimeOfDay(int minutes)
{
    // The hour wraps at 24, so 1440 minutes give 00:00 and the text fits its six bytes.
    char text[6];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    return text;
}

Track LargeTrack(int64_t id, ContentType kind)
{
    Track track;
    track.id = id;
    track.path = "/media/" + ContentTypeToString(kind) + "/" + std::to_string(id) + ".mp3";
    track.name = "Название трека номер " + std::to_string(id);
    track.author = "Исполнитель " + std::to_string(id % 97);
    track.image = "https://img.example.invalid/" + std::to_string(id) + ".jpg";
    track.md5 = "0123456789abcdef0123456789abcdef";
    track.content_type = kind;
    track.file_size_bytes = 3000000 + id;
    track.shop_id = 17;
    track.uploaded_by_user = id % 5 == 0;
    // Spreads the ratings by id: 3 gives -1, 4 gives 0 and 5 gives 1.
    track.liked = static_cast<LikeStatus>(id % 3 - 1);
    return track;
}

// Music playlist i has the id 1 + 10 i; the video and the photo playlist have 2 and 3.
int32_t MusicPlaylistId(int index)
{
    return 1 + 10 * index;
}

} // namespace

PlaybackConfiguration LargeConfiguration(const LargeConfigurationShape& shape)
{
    PlaybackConfiguration configuration;
    configuration.version = 123456;
    configuration.domains = {"cdn1.example.invalid", "cdn2.example.invalid"};
    // Indexing creates the entry, so a kind without tracks still has an empty list.
    for (ContentType kind : AllContentTypes())
        configuration.content[kind];

    int64_t nextId = 1;
    // Adds each track to the content of its kind and its id to the playlist. With the default
    // shape music takes 1 to 3000, video 3001 to 6000, photos 6001 to 9000, and the advertising
    // tracks follow from 9001.
    auto addPlaylist = [&](ContentType kind, int32_t id, int tracks) {
        Playlist playlist;
        playlist.id = id;
        playlist.name = "Плейлист " + ContentTypeToString(kind) + " " + std::to_string(id);
        playlist.content_type = kind;
        playlist.image = "https://img.example.invalid/playlist.jpg";
        for (int i = 0; i < tracks; ++i) {
            configuration.content[kind].push_back(LargeTrack(nextId, kind));
            playlist.tracks.push_back(nextId++);
        }
        configuration.playlists.push_back(playlist);
    };
    for (int i = 0; i < shape.musicPlaylists; ++i)
        addPlaylist(Music, MusicPlaylistId(i), shape.tracksPerMusicPlaylist);
    addPlaylist(Video, Video, shape.videoTracks);
    addPlaylist(Photo, Photo, shape.photoTracks);
    for (int i = 0; i < shape.adTracks; ++i)
        configuration.content[Ads].push_back(LargeTrack(nextId++, Ads));

    // Whole minutes: 6 periods give 240 each, the last from 20:00 to 00:00, while 7 give 205 and
    // end at 23:55. periodsPerDay must not be 0.
    const int periodMinutes = 24 * 60 / shape.periodsPerDay;
    for (int d = 0; d < shape.days; ++d) {
        Day day;
        day.day_of_week = "День " + std::to_string(d % 7);
        day.date = Date(d);
        day.day_of_week_id = d % 7;
        day.schedule_name = "Основное";
        day.schedule_id = 5;
        for (int p = 0; p < shape.periodsPerDay; ++p) {
            PlaybackPeriod period;
            period.name = "Период " + std::to_string(p);
            period.start_time_str = TimeOfDay(p * periodMinutes);
            period.end_time_str = TimeOfDay((p + 1) * periodMinutes);
            period.schedule_name = day.schedule_name;
            period.schedule_id = day.schedule_id;
            period.content_volume = 60;
            period.ads_volume = 80;
            // Needs at least one music playlist. With three, period 4 takes index 1, which is
            // playlist 11.
            period.playlist_ids = {{Music, MusicPlaylistId(p % shape.musicPlaylists)}, {Video, Video}, {Photo, Photo}};
            day.periods.push_back(period);
        }
        configuration.schedule.push_back(day);

        for (int b = 0; b < shape.adBlocksPerDay; ++b) {
            AdBlock block;
            block.name = "Блок " + std::to_string(b);
            block.interrupt_content = b % 2 == 0;
            // Block 0 starts at 00:07 and block 39 at 19:37; from block 48 on the times wrap past
            // midnight and repeat.
            block.start_time_str = TimeOfDay(b * 30 + 7);
            // Each block takes the next three tracks and wraps at the end of the list: block 1
            // takes indices 3 to 5. Without advertising tracks the blocks stay empty, and the
            // remainder is not computed.
            for (int e = 0; e < 3 && shape.adTracks > 0; ++e)
                block.tracks.push_back({configuration.content[Ads][(b * 3 + e) % shape.adTracks].id, day.date});
            configuration.ads.push_back(block);
        }
    }
    return configuration;
}

} // namespace TestSupport
