#include "support/BusyProcessor.h"

#include <QDir>

#include <sched.h>

namespace TestSupport {

namespace {

// Moves every thread of the process to the processor; threads inherit it from the one that
// starts them.
bool PinProcess(int processor)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool pinned = !tasks.isEmpty();
    for (const QString& task : tasks)
        pinned = sched_setaffinity(task.toInt(), sizeof(set), &set) == 0 && pinned;
    return pinned;
}

} // namespace

BusyProcessor::BusyProcessor(int busyThreads)
{
    const int processor = sched_getcpu();
    pinned = processor >= 0 && PinProcess(processor);
    for (int i = 0; i < busyThreads; ++i)
        threads.emplace_back([this] {
            while (!stopping.load(std::memory_order_relaxed)) {
            }
        });
}

BusyProcessor::~BusyProcessor()
{
    stopping = true;
    for (std::thread& thread : threads)
        thread.join();
}

bool BusyProcessor::IsPinned() const
{
    return pinned;
}

} // namespace TestSupport
