#include "support/BusyProcessor.h"

namespace TestSupport {

namespace {

// With one busy thread beside it libVLC still kept up; with four it fell behind every time.
constexpr int kSpinners = 4;

} // namespace

BusyProcessor::BusyProcessor()
{
    sched_getaffinity(0, sizeof(before), &before);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    sched_setaffinity(0, sizeof(one), &one);
    for (int i = 0; i < kSpinners; ++i) {
        spinners.emplace_back([this] {
            while (busy.load(std::memory_order_relaxed)) {
            }
        });
    }
}

BusyProcessor::~BusyProcessor()
{
    busy = false;
    for (std::thread& spinner : spinners)
        spinner.join();
    sched_setaffinity(0, sizeof(before), &before);
}

} // namespace TestSupport
