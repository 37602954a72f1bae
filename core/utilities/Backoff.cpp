/*
 * Counts failures in a row and turns the count into a capped wait, held as a deadline and, given a
 * retry, as a timer too.
 */
#include "core/utilities/Backoff.h"

#include <QTimer>

#include <algorithm>

namespace Core::Utilities {

std::chrono::milliseconds Backoff::Policy::Delay(int failures) const
{
    std::chrono::milliseconds delay = initial;
    // Growth stops at the maximum, however many failures there are: 1 s doubled up to 5 s gives 1,
    // 2, 4, then 8 cut to 5.
    for (int failure = 1; failure < failures && multiplier > 1 && delay < maximum; ++failure)
        delay *= multiplier;
    return std::min(delay, maximum);
}

Backoff::Backoff(Policy policy)
    : policy(policy)
{
}

Backoff::Backoff(Policy policy, QObject* context, std::function<void()> retry)
    : policy(policy), timer(std::make_unique<QTimer>())
{
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, context, std::move(retry));
}

// Deleting the timer needs the complete QTimer, which the header only declares.
Backoff::~Backoff() = default;

std::chrono::milliseconds Backoff::Fail()
{
    const std::chrono::milliseconds delay = policy.Delay(++failures);
    release.setRemainingTime(delay);
    if (timer)
        timer->start(delay);
    return delay;
}

void Backoff::Reset()
{
    failures = 0;
    // A default deadline has already expired, so Waiting() turns false at once.
    release = QDeadlineTimer();
    if (timer)
        timer->stop();
}

// A timer may fire a little before the deadline: while there is one, it tells.
bool Backoff::Waiting() const
{
    return timer ? timer->isActive() : !release.hasExpired();
}

} // namespace Core::Utilities
