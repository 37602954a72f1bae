#include "core/content_playing/AdsScheduler.h"

#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/AdsSchedulerObserver.h"
#include "core/content_playing/WallClockTimer.h"
#include "core/utilities/LocalTimeHelper.h"

#include <QDateTime>

#include <map>

namespace Core::ContentPlaying {

using Core::Utilities::LocalTimeHelper;

AdsScheduler::AdsScheduler(AdsSchedulerObserver* observer)
    : observer(observer)
{
}

AdsScheduler::~AdsScheduler()
{
    for (WallClockTimer* timer : timers) {
        timer->Stop();
        delete timer;
    }
}

void AdsScheduler::ScheduleAds(std::vector<std::shared_ptr<AdsBlock>> blocks)
{
    const QDateTime now = QDateTime::currentDateTime();
    const long nowSeconds = now.time().msecsSinceStartOfDay() / 1000;
    // Blocks of the same start share one timer: two timers for one moment fire in either order,
    // and the block that comes due first takes the other's tracks.
    std::map<long, std::vector<std::shared_ptr<AdsBlock>>> blocksByStart;
    for (std::shared_ptr<AdsBlock>& block : blocks) {
        const long start = LocalTimeHelper::StartTimeToSecondsFromDayStart(block->GetStartTimeStr());
        if (start > nowSeconds)
            blocksByStart[start].push_back(std::move(block));
    }
    for (auto& [start, due] : blocksByStart)
        CreateTimerFor(WallClockTimer::MomentOfDay(now.date(), start), std::move(due));
}

void AdsScheduler::CreateTimer(long seconds, std::shared_ptr<AdsBlock> block)
{
    CreateTimerFor(QDateTime::currentDateTime().addSecs(seconds), {std::move(block)});
}

void AdsScheduler::Cancel()
{
    // Deferred: the timer that is firing may be among them, when its block's start led to a stop.
    for (WallClockTimer* timer : timers) {
        timer->Stop();
        timer->deleteLater();
    }
    timers.clear();
    ++cancellations;
}

void AdsScheduler::CreateTimerFor(const QDateTime& moment, std::vector<std::shared_ptr<AdsBlock>> blocks)
{
    auto* timer = new WallClockTimer([this, blocks, armedAfter = cancellations] {
        for (const std::shared_ptr<AdsBlock>& block : blocks) {
            // The start of one block may have led to a stop, which cancelled the rest.
            if (cancellations != armedAfter)
                return;
            NotifyObserverAdBlockStarted(block);
        }
    });
    timers.push_back(timer);
    timer->Start(moment);
}

void AdsScheduler::NotifyObserverAdBlockStarted(std::shared_ptr<AdsBlock> block) const
{
    if (!observer)
        return;
    if (block->InterruptsContent())
        observer->InterruptAdBlockStarted(block);
    else
        observer->NoninterruptAdBlockStarted(block);
}

} // namespace Core::ContentPlaying
