/*
 * Collects advertising blocks and hands them out merged into one.
 */
#include "core/content_playing/NoninterruptingAdsHolder.h"

#include "core/content_playing/AdsBlock.h"

namespace Core::ContentPlaying {

void NoninterruptingAdsHolder::AddAdBlock(std::shared_ptr<AdsBlock> block)
{
    adBlocks.push_back(std::move(block));
}

bool NoninterruptingAdsHolder::IsEmpty() const
{
    return adBlocks.empty();
}

void NoninterruptingAdsHolder::Clear()
{
    adBlocks.clear();
}

std::shared_ptr<AdsBlock> NoninterruptingAdsHolder::GetAllTracksBlockAndClear()
{
    if (adBlocks.empty())
        return nullptr;
    // The oldest block itself takes in the tracks of the others, no new block is made, so whoever
    // else holds it sees the longer list.
    std::shared_ptr<AdsBlock> first = adBlocks.front();
    for (size_t i = 1; i < adBlocks.size(); ++i)
        first->AddTracksFromAnotherBlock(*adBlocks[i]);
    adBlocks.clear();
    return first;
}

} // namespace Core::ContentPlaying
