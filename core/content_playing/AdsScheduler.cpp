#include "core/content_playing/AdsScheduler.h"

#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/AdsSchedulerObserver.h"
#include "core/content_playing/WallClockTimer.h"
#include "core/utilities/LocalTimeHelper.h"

#include <QDateTime>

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
    for (const std::shared_ptr<AdsBlock>& block : blocks) {
        const long start = LocalTimeHelper::StartTimeToSecondsFromDayStart(block->GetStartTimeStr());
        if (start > nowSeconds)
            CreateTimerFor(WallClockTimer::MomentOfDay(now.date(), start), block);
    }
}

void AdsScheduler::CreateTimer(long seconds, std::shared_ptr<AdsBlock> block)
{
    CreateTimerFor(QDateTime::currentDateTime().addSecs(seconds), std::move(block));
}

void AdsScheduler::Cancel()
{
    // Deferred: the timer that is firing may be among them, when its block's start led to a stop.
    for (WallClockTimer* timer : timers) {
        timer->Stop();
        timer->deleteLater();
    }
    timers.clear();
}

void AdsScheduler::CreateTimerFor(const QDateTime& moment, std::shared_ptr<AdsBlock> block)
{
    auto* timer = new WallClockTimer([this, block] { NotifyObserverAdBlockStarted(block); });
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
