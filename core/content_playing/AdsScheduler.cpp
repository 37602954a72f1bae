#include "core/content_playing/AdsScheduler.h"

#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/AdsSchedulerObserver.h"
#include "core/utilities/LocalTimeHelper.h"

#include <QTimer>

namespace Core::ContentPlaying {

using Core::Utilities::LocalTimeHelper;

AdsScheduler::AdsScheduler(AdsSchedulerObserver* observer)
    : observer(observer)
{
}

AdsScheduler::~AdsScheduler()
{
    for (QTimer* timer : timers) {
        timer->stop();
        delete timer;
    }
}

void AdsScheduler::ScheduleAds(std::vector<std::shared_ptr<AdsBlock>> blocks)
{
    const long now = LocalTimeHelper::LocalTimeToSecondsFromDayStart();
    for (const std::shared_ptr<AdsBlock>& block : blocks) {
        const long start = LocalTimeHelper::StartTimeToSecondsFromDayStart(block->GetStartTimeStr());
        if (start > now)
            CreateTimer(start - now, block);
    }
}

void AdsScheduler::CreateTimer(long seconds, std::shared_ptr<AdsBlock> block)
{
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    // Qt's default type rounds long intervals to whole seconds and may fire before the minute.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, block] { NotifyObserverAdBlockStarted(block); });
    timers.push_back(timer);
    timer->start(static_cast<int>(seconds * 1000));
}

void AdsScheduler::Cancel()
{
    // Deferred: the timer that is firing may be among them, when its block's start led to a stop.
    for (QTimer* timer : timers) {
        timer->stop();
        timer->deleteLater();
    }
    timers.clear();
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
