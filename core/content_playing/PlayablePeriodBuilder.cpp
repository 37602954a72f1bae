/*
 * Builds the chain in three passes: each period is created with its description and content
 * blocks, then neighbours are linked, then the advertising blocks are offered to all of them.
 * BuildPlayablePeriods drives the work and calls BuildPlayablePeriod per schedule entry, which in
 * turn asks SetPlaylistInfoToPeriod for the playlist details. The configuration is only read, and
 * nothing is kept between calls.
 */
#include "core/content_playing/PlayablePeriodBuilder.h"

#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/PlayableBlockBuilder.h"
#include "core/content_playing/PlayablePeriod.h"

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

std::vector<std::shared_ptr<PlayablePeriod>> PlayablePeriodBuilder::BuildPlayablePeriods(
    const PlaybackConfiguration& configuration)
{
    std::vector<std::shared_ptr<PlayablePeriod>> periods;
    for (const Day& day : configuration.schedule) {
        for (const PlaybackPeriod& period : day.periods)
            periods.push_back(BuildPlayablePeriod(period, configuration.content,
                                                  configuration.playlists, day.day_of_week, day.date));
    }
    // Counting from 1 keeps the loop idle for zero or one period. With three periods it links 0 to
    // 1 and 1 to 2, and the last gets no successor.
    for (size_t i = 1; i < periods.size(); ++i)
        periods[i - 1]->SetNextPeriod(periods[i]);

    const auto adsTracks = configuration.content.find(Ads);
    // The advertising blocks are created once, so every period is offered the same shared objects.
    // A configuration without advertising tracks passes an empty list.
    const std::vector<std::shared_ptr<AdsBlock>> adsBlocks = PlayableBlockBuilder::CreateAdsBlock(
        configuration.ads,
        adsTracks == configuration.content.end() ? std::vector<Track>() : adsTracks->second);
    for (const std::shared_ptr<PlayablePeriod>& period : periods)
        period->TryToAddAdvertisingBlocks(adsBlocks);
    return periods;
}

std::shared_ptr<PlayablePeriod> PlayablePeriodBuilder::BuildPlayablePeriod(
    const PlaybackPeriod& period, const std::map<ContentType, std::vector<Track>>& content,
    const std::vector<Playlist>& playlists, std::string dayOfWeek, std::string date)
{
    auto playable = std::make_shared<PlayablePeriod>();
    PlayablePeriodInfo info;
    info.date = std::move(date);
    info.dayOfWeek = std::move(dayOfWeek);
    info.name = period.name;
    info.startTime = period.start_time_str;
    info.endTime = period.end_time_str;
    info.scheduleId = period.schedule_id;
    info.adsVolume = period.ads_volume;
    info.contentVolume = period.content_volume;
    // The playlist details must be in place before SetInfo, because `info` is moved away there.
    SetPlaylistInfoToPeriod(info, period, playlists);
    playable->SetInfo(std::move(info));
    // Ads is absent from this list because advertising reaches a period through
    // TryToAddAdvertisingBlocks.
    for (ContentType type : {Music, Video, Photo})
        playable->SetBlock(type, PlayableBlockBuilder::CreateContentBlock(type, period, content, playlists));
    return playable;
}

void PlayablePeriodBuilder::SetPlaylistInfoToPeriod(PlayablePeriodInfo& info, const PlaybackPeriod& period,
                                                    const std::vector<Playlist>& playlists)
{
    for (const Playlist& playlist : playlists) {
        const auto id = period.playlist_ids.find(playlist.content_type);
        // Both kind and id must match: if the period names only Music 5, then Music 7 and Video 5
        // are skipped.
        if (id == period.playlist_ids.end() || playlist.id != id->second)
            continue;
        info.SetPlaylistIdentifier(playlist.content_type, static_cast<int>(playlist.id));
        info.SetPlaylistName(playlist.content_type, playlist.name);
        info.SetPlaylistImage(playlist.content_type, playlist.image);
    }
}

} // namespace Core::ContentPlaying
