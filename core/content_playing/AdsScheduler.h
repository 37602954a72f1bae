#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QDateTime;

namespace Core::ContentPlaying {

class AdsBlock;
class AdsSchedulerObserver;
class WallClockTimer;

// The advertising timers of one period: one timer per block still ahead, for its start time on
// the wall clock.
class AdsScheduler : public QObject {
    Q_OBJECT

public:
    explicit AdsScheduler(AdsSchedulerObserver* observer);
    ~AdsScheduler() override;

    // Blocks whose start time is now or already past get no timer.
    void ScheduleAds(std::vector<std::shared_ptr<AdsBlock>> blocks);
    void CreateTimer(long seconds, std::shared_ptr<AdsBlock> block);
    void Cancel();
    void NotifyObserverAdBlockStarted(std::shared_ptr<AdsBlock> block) const;

private:
    // One timer for blocks that come due at the same moment, in their order.
    void CreateTimerFor(const QDateTime& moment, std::vector<std::shared_ptr<AdsBlock>> blocks);

    AdsSchedulerObserver* observer;
    // Every timer armed since the last cancel, fired or not.
    std::vector<WallClockTimer*> timers;
    int cancellations = 0;
};

} // namespace Core::ContentPlaying
