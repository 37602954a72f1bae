// A store of 100 000 play reports whose last page of reports a power cut tore, on a disk without
// room for its salvage, and then with room again: the longest time one store call of a track (its
// report saved, the stored reports read to be sent) holds the calling thread while the salvage
// waits and is written again, against the reference of the same run, the longest such call on
// the sound store before the damage. Target: at most twice the reference.

#include "core/database/DbManager.h"
#include "support/DamagedDataBase.h"
#include "support/PlayReports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Core::DataBase::DbManager;
using Core::Statistics::Report;

constexpr int kReports = 100000;
constexpr int kRounds = 5;
constexpr double kTargetRatio = 2.0;
constexpr qint64 kGiveUpMs = 120000;

qint64 Timed(const std::function<void()>& call)
{
    QElapsedTimer clock;
    clock.start();
    call();
    return clock.elapsed();
}

bool LimitFileSize(rlim_t size)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = size;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGXFSZ, SIG_IGN);
    qputenv("PLAYER_SALVAGE_RETRY_MS", "1");
    DbManager* db = DbManager::GetInstance();
    QFile::remove(TestSupport::DataBasePath());
    if (!db->InitEmptyDataBase()) {
        fprintf(stderr, "no store to measure\n");
        return 1;
    }
    TestSupport::StoreDistinctReports(kReports);

    // A track's calls: its report saved, then the stored reports read to be sent.
    qint64 longest = 0;
    const auto track = [&] {
        bool saved = false;
        longest = std::max(longest, Timed([&] { saved = db->SaveReport(TestSupport::MakeReport(1)); }));
        std::vector<Report> reports;
        longest = std::max(longest, Timed([&] { db->SavedReports(reports); }));
        QCoreApplication::processEvents();
        return saved && reports.size() >= size_t(kReports) - 100;
    };
    for (int round = 0; round < kRounds; ++round) {
        if (!track()) {
            fprintf(stderr, "the sound store did not keep its reports\n");
            return 1;
        }
    }
    const qint64 reference = std::max<qint64>(longest, 1);

    if (!TestSupport::DamagePage("reports", TestSupport::TablePage::LastRows, "torn")) {
        fprintf(stderr, "the store could not be damaged\n");
        return 1;
    }
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        fprintf(stderr, "the file size could not be limited\n");
        return 1;
    }
    // The call that meets the damage salvages at once, so that it can run again on the fresh file.
    longest = 0;
    track();
    const qint64 first = longest;
    longest = 0;
    for (int round = 0; round < kRounds; ++round)
        track();
    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_FSIZE, &limit);
    QElapsedTimer waited;
    waited.start();
    while (!track()) {
        if (waited.elapsed() > kGiveUpMs) {
            fprintf(stderr, "the salvage never came in\n");
            return 1;
        }
    }
    if (TestSupport::DamagedCopies().isEmpty()) {
        fprintf(stderr, "the damaged file was not replaced\n");
        return 1;
    }

    const double ratio = double(longest) / reference;
    printf("a track's store calls with %d reports: on the sound store at most %lld ms; with a torn page and "
           "no room for its salvage %lld ms at the first call, then while the salvage waits for room and is "
           "written again at most %lld ms, ratio %.1f (target at most %.0f)\n",
           kReports, reference, first, longest, ratio, kTargetRatio);
    return ratio <= kTargetRatio ? 0 : 1;
}
