// Reads and writes a large configuration and prints the times of the converter as ratios to a
// bare QJsonDocument parse and serialisation of the same text, measured in this run.

#include "core/networking/JsonConverter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Core::DataTypes::Playback;
using Core::Networking::JsonConverter;

namespace {

constexpr int kDays = 14;
constexpr int kPeriodsPerDay = 6;
constexpr int kTracksPerPlaylist = 3000;
constexpr int kAdBlocksPerDay = 40;
constexpr int kAdTracks = 200;
constexpr int kRounds = 7;

std::string Date(int day)
{
    char text[11];
    std::snprintf(text, sizeof text, "%02d.03.2024", day + 1);
    return text;
}

std::string TimeOfDay(int minutes)
{
    char text[6];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    return text;
}

Track MakeTrack(int64_t id, ContentType kind)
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
    track.liked = static_cast<LikeStatus>(id % 3 - 1);
    return track;
}

PlaybackConfiguration LargeConfiguration()
{
    PlaybackConfiguration configuration;
    configuration.version = 123456;
    configuration.domains = {"cdn1.example.invalid", "cdn2.example.invalid"};
    for (ContentType kind : AllContentTypes())
        configuration.content[kind];

    int64_t nextId = 1;
    for (ContentType kind : {Music, Video, Photo}) {
        Playlist playlist;
        playlist.id = kind;
        playlist.name = "Плейлист " + ContentTypeToString(kind);
        playlist.content_type = kind;
        playlist.image = "https://img.example.invalid/playlist.jpg";
        for (int i = 0; i < kTracksPerPlaylist; ++i) {
            configuration.content[kind].push_back(MakeTrack(nextId, kind));
            playlist.tracks.push_back(nextId++);
        }
        configuration.playlists.push_back(playlist);
    }
    for (int i = 0; i < kAdTracks; ++i)
        configuration.content[Ads].push_back(MakeTrack(nextId++, Ads));

    for (int d = 0; d < kDays; ++d) {
        Day day;
        day.day_of_week = "День " + std::to_string(d % 7);
        day.date = Date(d);
        day.day_of_week_id = d % 7;
        day.schedule_name = "Основное";
        day.schedule_id = 5;
        for (int p = 0; p < kPeriodsPerDay; ++p) {
            PlaybackPeriod period;
            period.name = "Период " + std::to_string(p);
            period.start_time_str = TimeOfDay(p * 240);
            period.end_time_str = TimeOfDay((p + 1) * 240);
            period.schedule_name = day.schedule_name;
            period.schedule_id = day.schedule_id;
            period.content_volume = 60;
            period.ads_volume = 80;
            period.playlist_ids = {{Music, Music}, {Video, Video}, {Photo, Photo}};
            day.periods.push_back(period);
        }
        configuration.schedule.push_back(day);

        for (int b = 0; b < kAdBlocksPerDay; ++b) {
            AdBlock block;
            block.name = "Блок " + std::to_string(b);
            block.interrupt_content = b % 2 == 0;
            block.start_time_str = TimeOfDay(b * 30 + 7);
            for (int e = 0; e < 3; ++e)
                block.tracks.push_back({configuration.content[Ads][(b * 3 + e) % kAdTracks].id, day.date});
            configuration.ads.push_back(block);
        }
    }
    return configuration;
}

// The best of several rounds, in milliseconds: the least disturbed by the rest of the machine.
double BestMilliseconds(const std::function<void()>& work)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void PrintRatio(const char* what, double measured, double reference)
{
    const double ratio = measured / reference;
    std::printf("%-36s %8.2f ms  reference %8.2f ms  ratio %5.2f  (target 3.00) %s\n", what, measured, reference,
                ratio, ratio <= 3.0 ? "ok" : "MISSED");
}

} // namespace

int main()
{
    const PlaybackConfiguration configuration = LargeConfiguration();
    const QString text = JsonConverter::PlaybackConfigurationToString(configuration);
    const QByteArray utf8 = text.toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    std::printf("configuration text: %.1f MB\n", utf8.size() / 1e6);

    size_t sink = 0;
    const double bareParse = BestMilliseconds([&] { sink += QJsonDocument::fromJson(utf8).object().size(); });
    const double reading = BestMilliseconds(
        [&] { sink += JsonConverter::PlaybackConfigurationFromResponse(text)->content.size(); });
    const double readingStored = BestMilliseconds(
        [&] { sink += JsonConverter::PlaybackConfigurationFromStoredText(text)->content.size(); });
    const double bareWrite = BestMilliseconds([&] { sink += document.toJson(QJsonDocument::Indented).size(); });
    const double writing = BestMilliseconds(
        [&] { sink += JsonConverter::PlaybackConfigurationToString(configuration).size(); });

    PrintRatio("PlaybackConfigurationFromResponse", reading, bareParse);
    PrintRatio("PlaybackConfigurationFromStoredText", readingStored, bareParse);
    PrintRatio("PlaybackConfigurationToString", writing, bareWrite);
    return sink == 0 ? 1 : 0;
}
