#pragma once

#include <memory>
#include <vector>

namespace Core::ContentPlaying {

class AdsBlock;

// Advertising blocks that wait for the end of the current track, in the order they fell due.
class NoninterruptingAdsHolder {
public:
    void AddAdBlock(std::shared_ptr<AdsBlock> block);
    bool IsEmpty() const;
    void Clear();
    // The first block with the tracks of every later one appended, so all play as one;
    // empty when nothing waits. The holder is empty afterwards.
    std::shared_ptr<AdsBlock> GetAllTracksBlockAndClear();

private:
    std::vector<std::shared_ptr<AdsBlock>> adBlocks;
};

} // namespace Core::ContentPlaying
