/*
 * Finds a process whose clocks stand apart as the probe needs, by running it again while it skips,
 * and gives the probe the means to check and align itself.
 */
#include "support/EarlyTimers.h"

#include <QDateTime>
#include <QThread>

#include <ctime>

namespace TestSupport {

namespace {

const char* const kSkipped = "SKIP   :";

} // namespace

bool ClocksShowEarlyTimers()
{
    timespec monotonic {};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const qint64 wallMs = QDateTime::currentMSecsSinceEpoch() % 1000;
    // Adding 1000 keeps the remainder from going negative: monotonic 100 ms and wall 900 ms give
    // 200, which fits.
    const qint64 aheadMs = (monotonic.tv_nsec / 1000000 - wallMs + 1000) % 1000;
    return aheadMs > 150 && aheadMs < 450;
}

void WaitForTheNextWallSecond()
{
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    while (QDateTime::currentMSecsSinceEpoch() / 1000 == second)
        QThread::usleep(500);
}

ProbeRun RunProbeWhereClocksShowEarlyTimers(const QString& name, const QString& startClock)
{
    // The runs start at other points of the monotonic second, so a few runs suffice.
    ProbeRun run;
    for (int attempt = 0; attempt < 50; ++attempt) {
        run = RunProbeFrom(name, startClock, 1, true);
        if (!run.output.contains(kSkipped))
            break;
    }
    return run;
}

bool ProbePassed(const ProbeRun& run)
{
    // A skipped Qt test leaves the exit code 0, so the output must be checked too, as after 50
    // skips.
    return run.exitCode == 0 && !run.output.contains(kSkipped);
}

} // namespace TestSupport
