#include "core/content_playing/WallClockTimer.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace Core::ContentPlaying {

namespace {

constexpr qint64 kLongestWaitMilliseconds = 60 * 1000;
constexpr long kSecondsPerDay = 24 * 3600;

} // namespace

WallClockTimer::WallClockTimer(std::function<void()> fired)
    : fired(std::move(fired))
{
    timer.setSingleShot(true);
    // Qt's default type rounds long intervals to whole seconds: the last stretch would end up to
    // half a second off the moment.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [this] { WaitOrFire(); });
}

void WallClockTimer::Start(const QDateTime& moment)
{
    this->moment = moment;
    const qint64 remaining = std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(moment));
    timer.start(static_cast<int>(std::min(remaining, kLongestWaitMilliseconds)));
}

void WallClockTimer::Stop()
{
    timer.stop();
}

bool WallClockTimer::IsActive() const
{
    return timer.isActive();
}

QDateTime WallClockTimer::MomentOfDay(const QDate& day, long secondsFromDayStart)
{
    // By date and time of day rather than seconds after midnight, which a change to or from
    // summer time would shift by an hour.
    return QDateTime(day.addDays(secondsFromDayStart / kSecondsPerDay),
                     QTime(0, 0).addSecs(static_cast<int>(secondsFromDayStart % kSecondsPerDay)));
}

void WallClockTimer::WaitOrFire()
{
    if (QDateTime::currentDateTime() < moment) {
        Start(moment);
        return;
    }
    fired();
}

} // namespace Core::ContentPlaying
