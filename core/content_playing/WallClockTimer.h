#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

class QDate;

namespace Core::ContentPlaying {

// A single-shot timer for a moment of the wall clock. Qt's timers follow the monotonic clock, which
// a corrected wall clock (NTP after start-up, a machine woken from sleep) leaves behind; this one
// waits at most a minute at a time and reads the wall clock again, so such a correction moves the
// moment it fires by no more than that minute, and it never fires before the moment.
class WallClockTimer : public QObject {
public:
    explicit WallClockTimer(std::function<void()> fired);

    // Replaces an earlier moment; a moment already past fires from the event loop.
    void Start(const QDateTime& moment);
    void Stop();
    bool IsActive() const;

    // The local moment `secondsFromDayStart` after the beginning of `day`; 86400 and more reach
    // into the days after it.
    static QDateTime MomentOfDay(const QDate& day, long secondsFromDayStart);

private:
    void WaitOrFire();

    std::function<void()> fired;
    QDateTime moment;
    QTimer timer;
};

} // namespace Core::ContentPlaying
