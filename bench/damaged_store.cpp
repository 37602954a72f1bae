// A store of 300 000 play reports whose first page of reports is damaged, on a disk without room
// for its salvage, and then with room again: the time from the call that starts the salvage to
// the salvage in place while the store is written every second (a report saved, then removed
// again once sent), against the reference of the same run, that time for the same damaged file
// with no writes. Target: at most three times the reference (an overtaken salvage is written
// once more, with the writes held).
//
// Then a store of 100 000 play reports whose last page of reports a power cut tore, its salvage
// waiting for room as above: the longest time one store call of a track (its report saved, the
// stored reports read to be sent) holds the calling thread while the salvage waits and is written
// again, against the reference of the same run, the longest such call on the sound store before
// the damage. Target: at most twice the reference.

#include "core/data_types/PlaybackConfiguration.h"
#include "core/database/DbManager.h"
#include "support/DamagedDataBase.h"
#include "support/Files.h"
#include "support/PlayReports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Core::DataBase::DbManager;
using Core::Statistics::Report;

constexpr int kReports = 100000;
constexpr int kRounds = 5;
constexpr double kTargetRatio = 2.0;
constexpr qint64 kGiveUpMs = 120000;

constexpr int kOvertakenReports = 300000;
constexpr qint64 kWriteIntervalMs = 1000;
constexpr qint64 kReadIntervalMs = 50;
constexpr double kInPlaceTargetRatio = 3.0;
constexpr double kInPlaceGiveUpRatio = 10.0;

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

// From the call that starts the salvage of the `damaged` file to the salvage in place, with the
// calls of a running player meanwhile: a read every 50 ms and, with `writes`, a write every
// second. The file is put back on a full disk first, so that its salvage waits for room. Nothing
// when it took longer than `giveUpMs`.
std::optional<qint64> TimeToPutInPlace(const QByteArray& damaged, bool writes, qint64 giveUpMs)
{
    DbManager* db = DbManager::GetInstance();
    TestSupport::RemoveDamagedCopies();
    if (!TestSupport::WriteBytes(TestSupport::DataBasePath(), damaged))
        return std::nullopt;
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    // A sent report removed from the damaged page meets the damage.
    Report sent;
    sent.rowid = 1;
    LimitFileSize(64 * 1024);
    db->RemoveReports({sent});
    LimitFileSize(unlimited);
    // Past the time the salvage waits for room, lowered to 1 ms.
    QThread::msleep(10);

    QElapsedTimer clock;
    clock.start();
    db->RemoveReports({sent});
    qint64 lastWrite = 0;
    long long written = 0;
    while (TestSupport::DamagedCopies().isEmpty()) {
        if (clock.elapsed() > giveUpMs)
            return std::nullopt;
        if (writes && clock.elapsed() - lastWrite >= kWriteIntervalMs) {
            lastWrite = clock.elapsed();
            Report report = TestSupport::MakeReport(1);
            report.rowid = written;
            if (written == 0)
                db->SaveReport(report, &written);
            else if (db->RemoveReports({report}))
                written = 0;
        } else {
            Core::DataTypes::Playback::PlaybackConfiguration configuration;
            db->SavedPlaybackConfiguration(configuration);
        }
        QThread::msleep(kReadIntervalMs);
    }
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGXFSZ, SIG_IGN);
    qputenv("PLAYER_SALVAGE_RETRY_MS", "1");
    DbManager* db = DbManager::GetInstance();
    QFile::remove(TestSupport::DataBasePath());
    if (!db->InitEmptyDataBase() || !db->SavePlaybackConfiguration({})) {
        fprintf(stderr, "no store to measure\n");
        return 1;
    }
    TestSupport::StoreDistinctReports(kOvertakenReports);
    if (!TestSupport::DamagePage("reports", TestSupport::TablePage::FirstRows, "garbage")) {
        fprintf(stderr, "the store could not be damaged\n");
        return 1;
    }
    const QByteArray damaged = TestSupport::FileBytes(TestSupport::DataBasePath());
    const std::optional<qint64> alone = TimeToPutInPlace(damaged, false, kGiveUpMs);
    if (!alone) {
        fprintf(stderr, "the salvage without writes never came in\n");
        return 1;
    }
    const qint64 inPlaceReference = std::max<qint64>(*alone, 1);
    const std::optional<qint64> overtaken =
        TimeToPutInPlace(damaged, true, qint64(kInPlaceGiveUpRatio * inPlaceReference));
    const double inPlaceRatio = overtaken ? double(*overtaken) / inPlaceReference : kInPlaceGiveUpRatio;
    printf("the salvage of %d reports in place: without writes after %lld ms; with a write every %lld ms ",
           kOvertakenReports, inPlaceReference, kWriteIntervalMs);
    if (overtaken)
        printf("after %lld ms, ratio %.1f", *overtaken, inPlaceRatio);
    else
        printf("not within %.0f times that", kInPlaceGiveUpRatio);
    printf(" (target at most %.0f)\n", kInPlaceTargetRatio);

    QFile::remove(TestSupport::DataBasePath());
    TestSupport::RemoveDamagedCopies();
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

    return ratio <= kTargetRatio && inPlaceRatio <= kInPlaceTargetRatio ? 0 : 1;
}
