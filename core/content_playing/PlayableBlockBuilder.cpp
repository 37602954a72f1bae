/*
 * Turns the playlists and advertising entries of a configuration into playable blocks. A content
 * block comes from the period's playlist id: the playlist is looked up, its ids become tracks, the
 * list is shuffled if the setting for that kind says so, and the block class follows from the
 * kind. Advertising entries are grouped by date, and each group becomes a block whose tracks are
 * sorted by file extension. Both ways share one id lookup, which keeps the order of the ids.
 */
#include "core/content_playing/PlayableBlockBuilder.h"

#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/MusicBlock.h"
#include "core/content_playing/PhotoBlock.h"
#include "core/content_playing/VideoBlock.h"
#include "core/settings/Settings.h"
#include "core/utilities/StringUtils.h"

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;
using Core::Utilities::StringUtils;

namespace {

// One generator for the process, seeded once per run from the system's randomness: a fixed
// seed would play the same order after every start, each morning the shop opens.
std::mt19937& ShuffleGenerator()
{
    // Created at the first draw. Each draw changes its state without a lock, so two threads must
    // not shuffle at once.
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

const std::vector<Track>& TracksOfKind(const std::map<ContentType, std::vector<Track>>& content,
                                       ContentType type)
{
    // Static, so that the reference returned for an absent kind stays valid; otherwise the
    // reference points into content and must not outlive it.
    static const std::vector<Track> none;
    const auto tracks = content.find(type);
    return tracks == content.end() ? none : tracks->second;
}

// Audio goes first, video last; a file of any other kind sits between them.
int ExtensionRank(const Track& track)
{
    if (StringUtils::StringEndsWith(track.path, ".mp3"))
        return 0;
    if (StringUtils::StringEndsWith(track.path, ".mp4"))
        return 2;
    return 1;
}

// For each id in order the first track with that id; ids without track are skipped. One pass
// over the tracks rather than one per id: music playlists run to thousands of tracks.
template <typename Ids>
std::vector<Track> TracksWithIds(const std::vector<Track>& tracks, const Ids& ids)
{
    // The pointers refer into tracks, which stays unchanged here. With ids 5, 9, 5 and tracks 9,
    // 5, 7 the map holds two keys, the scan ends before 7, and the result is 5, 9, 5.
    std::unordered_map<int64_t, const Track*> firstWithId;
    firstWithId.reserve(ids.size());
    for (const auto id : ids)
        firstWithId.emplace(id, nullptr);
    // Counts distinct ids, not ids.size(): a repeated id would otherwise keep the count above zero
    // and the scan running to the end.
    size_t missing = firstWithId.size();
    for (auto track = tracks.begin(); track != tracks.end() && missing > 0; ++track) {
        const auto wanted = firstWithId.find(track->id);
        if (wanted != firstWithId.end() && !wanted->second) {
            wanted->second = &*track;
            --missing;
        }
    }
    std::vector<Track> result;
    result.reserve(ids.size());
    for (const auto id : ids) {
        if (const Track* track = firstWithId.at(id))
            result.push_back(*track);
    }
    return result;
}

} // namespace

std::shared_ptr<AbstractContentBlock> PlayableBlockBuilder::CreateContentBlock(
    ContentType type, const PlaybackPeriod& period,
    const std::map<ContentType, std::vector<Track>>& content, const std::vector<Playlist>& playlists)
{
    if (type == Ads)
        return nullptr;
    const auto id = period.playlist_ids.find(type);
    // A playlist id of 0 counts as no playlist, just like an absent entry.
    if (id == period.playlist_ids.end() || id->second == 0)
        return nullptr;
    const auto playlist = FindPlaylist(playlists, id->second, type);
    if (playlist == playlists.end())
        return nullptr;
    // A playlist that matches no track still gives a block, one with an empty list, not null.
    std::vector<Track> tracks = TracksOfPlaylist(*playlist, TracksOfKind(content, type));
    ShuffleTracksIfNeeded(tracks, Core::Settings::GetShuffle(type));
    switch (type) {
    case Music: return std::make_shared<MusicBlock>(std::move(tracks), period.content_volume);
    case Video: return std::make_shared<VideoBlock>(std::move(tracks), period.content_volume);
    default: return std::make_shared<PhotoBlock>(tracks);
    }
}

std::vector<Playlist>::const_iterator PlayableBlockBuilder::FindPlaylist(
    const std::vector<Playlist>& playlists, long id, ContentType type)
{
    return std::find_if(playlists.begin(), playlists.end(), [id, type](const Playlist& playlist) {
        return playlist.id == id && playlist.content_type == type;
    });
}

std::vector<Track> PlayableBlockBuilder::TracksOfPlaylist(const Playlist& playlist,
                                                          const std::vector<Track>& tracks)
{
    return TracksWithIds(tracks, playlist.tracks);
}

void PlayableBlockBuilder::ShuffleTracksIfNeeded(std::vector<Track>& tracks, bool shuffle)
{
    if (!shuffle || tracks.size() < 2)
        return;
    // Slot i draws from itself and the slots after it; leaving out i itself would make some orders
    // impossible. Three tracks give 3 × 2 = 6 equally likely orders, and the last slot needs no
    // draw.
    for (size_t i = 0; i + 1 < tracks.size(); ++i) {
        std::uniform_int_distribution<size_t> position(i, tracks.size() - 1);
        const size_t drawn = position(ShuffleGenerator());
        if (drawn != i)
            std::swap(tracks[i], tracks[drawn]);
    }
}

std::vector<std::shared_ptr<AdsBlock>> PlayableBlockBuilder::CreateAdsBlock(
    const std::vector<AdBlock>& ads, const std::vector<Track>& adsTracks)
{
    std::vector<std::shared_ptr<AdsBlock>> blocks;
    for (const AdBlock& ad : ads) {
        // Entries of one date keep their order: b/7, a/3, b/8 give block a with 3, then block b
        // with 7 and 8. An advertising block without entries gives none.
        std::map<std::string, std::vector<long>> idsByDate;
        for (const AdBlockTrackEntry& entry : ad.tracks)
            idsByDate[entry.date].push_back(entry.track);
        for (const auto& [date, ids] : idsByDate) {
            std::vector<Track> tracks = TracksOfAdsBlock(adsTracks, ids);
            SortAdsTracksByPathExtension(tracks);
            // The period gives the block its own advertising volume when it starts it.
            auto block = std::make_shared<AdsBlock>(std::move(tracks), 99, ad.interrupt_content);
            block->SetName(ad.name);
            block->SetDate(date);
            block->SetStartTimeStr(ad.start_time_str);
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

std::vector<Track> PlayableBlockBuilder::TracksOfAdsBlock(const std::vector<Track>& adsTracks,
                                                          const std::vector<long>& ids)
{
    return TracksWithIds(adsTracks, ids);
}

void PlayableBlockBuilder::SortAdsTracksByPathExtension(std::vector<Track>& tracks)
{
    // The sort must be stable to keep the entry order within a rank: x.mp4, y.mp3, z.mp3 becomes
    // y.mp3, z.mp3, x.mp4.
    std::stable_sort(tracks.begin(), tracks.end(), [](const Track& a, const Track& b) {
        return ExtensionRank(a) < ExtensionRank(b);
    });
}

} // namespace Core::ContentPlaying
