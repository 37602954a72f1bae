#pragma once

#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

namespace TestSupport {

// While it lives, this thread and every thread it starts meanwhile (libVLC's among them) share
// one processor with threads that keep it busy, as on a slow machine: libVLC then opens a media
// and its video output late. The threads started meanwhile stay on that processor.
class BusyProcessor {
public:
    BusyProcessor();
    ~BusyProcessor();

    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    cpu_set_t before;
    std::atomic<bool> busy {true};
    std::vector<std::thread> spinners;
};

} // namespace TestSupport
