#pragma once

#include <memory>

namespace Core::ContentPlaying {

class AdsBlock;

// How the advertising timers of a period report that a block is due.
class AdsSchedulerObserver {
public:
    virtual void InterruptAdBlockStarted(std::shared_ptr<AdsBlock> block) = 0;
    // A block that waits for the end of the current track.
    virtual void NoninterruptAdBlockStarted(std::shared_ptr<AdsBlock> block) = 0;

protected:
    ~AdsSchedulerObserver() = default;
};

} // namespace Core::ContentPlaying
