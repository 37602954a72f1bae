/*
 * Confines the process to one processor and has spinning threads compete for it until the object
 * is destroyed.
 */
#include "support/BusyProcessor.h"

#include <QDir>

namespace TestSupport {

namespace {

// Gives every thread of the process the processors; threads inherit them from the one that
// starts them.
bool SetProcessAffinity(const cpu_set_t& set)
{
    const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool done = !tasks.isEmpty();
    for (const QString& task : tasks)
        done = sched_setaffinity(task.toInt(), sizeof(set), &set) == 0 && done;
    return done;
}

} // namespace

BusyProcessor::BusyProcessor(int busyThreads)
{
    sched_getaffinity(0, sizeof(before), &before);
    const int processor = sched_getcpu();
    if (processor >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        // Done before the spinning threads start, so that they inherit the single processor.
        pinned = SetProcessAffinity(one);
    }
    for (int i = 0; i < busyThreads; ++i)
        threads.emplace_back([this] {
            while (!stopping.load(std::memory_order_relaxed)) {
            }
        });
}

BusyProcessor::~BusyProcessor()
{
    // Must come before the joins, which would otherwise wait forever.
    stopping = true;
    for (std::thread& thread : threads)
        thread.join();
    SetProcessAffinity(before);
}

bool BusyProcessor::IsPinned() const
{
    return pinned;
}

} // namespace TestSupport
