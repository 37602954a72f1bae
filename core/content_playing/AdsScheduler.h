#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QTimer;

namespace Core::ContentPlaying {

class AdsBlock;
class AdsSchedulerObserver;

// The advertising timers of one period: one single-shot timer per block still ahead.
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
    AdsSchedulerObserver* observer;
    // Every timer armed since the last cancel, fired or not.
    std::vector<QTimer*> timers;
};

} // namespace Core::ContentPlaying
