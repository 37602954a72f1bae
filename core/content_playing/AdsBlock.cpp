/*
 * Turns a track list into an advertising block: descriptive strings are kept as given, other
 * blocks' tracks are handed to the player, and the end of the list is passed on to one replaceable
 * handler. AdsScheduler reads the start time to arm a timer and the interrupt flag to choose which
 * observer call reports the block.
 */
#include "core/content_playing/AdsBlock.h"

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

AdsBlock::AdsBlock(std::vector<Track> tracks, int volume, bool interruptsContent)
    : TrackListBlock(std::move(tracks), volume, false, false), interruptsContent(interruptsContent)
{
}

ContentType AdsBlock::GetContentType() const
{
    return Ads;
}

bool AdsBlock::InterruptsContent() const
{
    return interruptsContent;
}

void AdsBlock::SetName(std::string name)
{
    this->name = std::move(name);
}

std::string AdsBlock::GetName() const
{
    return name;
}

void AdsBlock::SetDate(std::string date)
{
    this->date = std::move(date);
}

std::string AdsBlock::GetDate() const
{
    return date;
}

void AdsBlock::SetStartTimeStr(std::string startTimeStr)
{
    this->startTimeStr = std::move(startTimeStr);
}

std::string AdsBlock::GetStartTimeStr() const
{
    return startTimeStr;
}

void AdsBlock::AddTracksFromAnotherBlock(const AdsBlock& other)
{
    // If A has taken B's tracks and C then takes A's, C gets only A's own.
    player.AddTracks(other.TrackList());
}

void AdsBlock::AddTracksFromAnotherBlocks(const std::vector<std::shared_ptr<AdsBlock>>& blocks)
{
    for (const auto& block : blocks) {
        // Null entries are skipped.
        if (block)
            AddTracksFromAnotherBlock(*block);
    }
}

void AdsBlock::SetFinishHandler(std::function<void()> handler)
{
    finishHandler = std::move(handler);
}

void AdsBlock::TrackListPlayerDidFinishTrackList()
{
    // A copy: the handler may replace itself while it runs.
    const std::function<void()> handler = finishHandler;
    // Calling an empty std::function would throw. The handler stays set after running.
    if (handler)
        handler();
}

} // namespace Core::ContentPlaying
