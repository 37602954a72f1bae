#pragma once

#include <QDeadlineTimer>

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QTimer;

namespace Core::Utilities {

// The wait before something that failed is tried again. A failure starts a wait of the first
// delay; each failure in a row makes the next wait `multiplier` times as long, up to the maximum.
// A success ends the wait, and the next failure waits the first delay again.
// Given a retry, every wait arms a one-shot timer that calls it when the wait is over; the timer
// lives on the thread that makes the backoff, in the context's events. Without one, the caller
// that looks at its own clock (a poll, the next call) asks Waiting().
class Backoff {
public:
    struct Policy {
        std::chrono::milliseconds initial;
        int multiplier;
        std::chrono::milliseconds maximum;

        // The wait after the given number of failures in a row, from one on.
        std::chrono::milliseconds Delay(int failures) const;
    };

    explicit Backoff(Policy policy);
    Backoff(Policy policy, QObject* context, std::function<void()> retry);
    ~Backoff();

    // Another failure in a row: its wait starts now. Returns the wait.
    std::chrono::milliseconds Fail();
    // A success: the wait ends and the delays start over.
    void Reset();
    bool Waiting() const;

private:
    Policy policy;
    int failures = 0;
    QDeadlineTimer release;
    std::unique_ptr<QTimer> timer;
};

} // namespace Core::Utilities
