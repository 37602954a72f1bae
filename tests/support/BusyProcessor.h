#pragma once

#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

namespace TestSupport {

// Makes this process a slow machine, as a loaded shop PC is: every thread of the process, and
// each one it starts later (libVLC's among them), runs on one processor, where threads that never
// wait take their turns beside them at the same priority. With the object the busy threads stop
// and every thread of the process may run on the processors it had before.
class BusyProcessor {
public:
    explicit BusyProcessor(int busyThreads);
    ~BusyProcessor();
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

    // False when the threads could not be moved to the processor.
    bool IsPinned() const;

private:
    cpu_set_t before;
    bool pinned = false;
    std::atomic<bool> stopping {false};
    std::vector<std::thread> threads;
};

} // namespace TestSupport
