// Downloads a 200 MB file from the stand-in service through ContentDownloader and through curl
// from the same server, in this run, and prints the throughput ratio (the md5 check included on
// both sides) and the longest stall of the GUI event loop while the downloader fetched and
// checked the file. The figures without any md5 are printed beside them.

#include "core/content_playing/ContentFilesHelper.h"
#include "core/networking/ContentDownloader.h"
#include "core/utilities/FileUtilities.h"
#include "support/StandInService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Core::DataTypes::Playback;
using Core::ContentPlaying::ContentFilesHelper;
using Core::Networking::ContentDownloader;

namespace {

// This is 209,715,200 bytes, so the printed rates, which count a megabyte as 10^6 bytes, work with
// 209.7 MB and not 200.
constexpr qint64 kFileBytes = 200LL * 1024 * 1024;
constexpr int kRounds = 3;

struct Round {
    double seconds = 0;
    qint64 longestStallMs = 0;
};

// Ends the wait in DownloadThroughContentDownloader, which runs this loop after asking for the
// file. A quit() that comes before exec() has no effect, so the callback has to arrive while the
// loop is running.
class DoneObserver : public Core::Networking::ContentDownloaderObserver {
public:
    void FileDownloaderDidFinishDownloadingTrack(const Track&, const ContentType&) override
    {
        loop.quit();
    }
    QEventLoop loop;
};

// Returns the path, or an empty string when the file cannot be opened, which main tests for before
// it measures.
QString WriteRandomFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // 262,144 values of 4 bytes make a block of 1 MiB, so 200 passes of the loop give exactly
    // kFileBytes. The block is refilled with random values before each write.
    std::vector<quint32> block(256 * 1024);
    for (qint64 written = 0; written < kFileBytes; written += block.size() * sizeof(quint32)) {
        QRandomGenerator::global()->fillRange(block.data(), block.size());
        file.write(reinterpret_cast<const char*>(block.data()), block.size() * sizeof(quint32));
    }
    return path;
}

// The event loop ticks every millisecond; the longest gap between two ticks, less the tick
// itself, is the longest time the loop could not run.
Round DownloadThroughContentDownloader(const Track& track)
{
    DoneObserver observer;
    ContentDownloader downloader(&observer);
    const QString domain = QString::fromStdString(track.path).section('/', 0, 3) + "/";
    downloader.SetDomains({domain.toStdString()});

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    // Qt's default coarse timer may shift its ticks, which would blur gaps of a few milliseconds.
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // restart() returns the milliseconds since the previous tick and begins the next gap in
        // the same step.
        longestGap = std::max(longestGap, sinceTick.restart());
    });

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start();
    downloader.DownloadFileForTrack(track, track.content_type);
    observer.loop.exec();
    Round round;
    round.seconds = clock.nsecsElapsed() / 1e9;
    // The gap still open when the loop quits has had no tick to record it, so it is compared too.
    // With a longest gap of 31 ms and an open one of 12 ms the stall is 30 ms; a gap of 0 gives 0,
    // not -1.
    round.longestStallMs = std::max<qint64>(0, std::max(longestGap, sinceTick.elapsed()) - 1);
    return round;
}

// Seconds for the whole curl run, the start of its process included, or -1 when it exits with an
// error. With --fail an HTTP error status counts as one, instead of its error page being saved as
// the file.
double DownloadThroughCurl(const QString& url, const QString& target)
{
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start("curl", {"--silent", "--fail", "--output", target, url});
    curl.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    return curl.exitCode() == 0 ? seconds : -1;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MegabytesPerSecond(double seconds)
{
    return kFileBytes / 1e6 / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString directory = QCoreApplication::applicationDirPath();
    const QString source = WriteRandomFile(directory + "/source.bin");
    StandInService service;
    if (source.isEmpty() || !service.IsRunning()) {
        std::fprintf(stderr, "cannot prepare the source file or the stand-in service\n");
        return 1;
    }
    service.SetState({{"media", QJsonObject{{"big.bin", source}}}});

    Track track;
    track.id = 1;
    track.content_type = Music;
    track.path = (service.MediaUrl() + "big.bin").toStdString();
    track.md5 = Core::Utilities::FileUtilities::FileContentsMd5(source.toStdString());
    // Worked out once and used for both tracks below, so the name must not depend on the md5.
    const QString downloaded = QString::fromStdString(ContentFilesHelper::FilenameForTrack(track));
    const QString curlTarget = directory + "/curl.bin";

    // The empty md5 also tells the two kinds of run apart when their times are stored.
    Track withoutMd5 = track;
    withoutMd5.md5.clear();

    std::vector<double> ours, oursWithoutMd5, curl, curlWithMd5;
    qint64 longestStallMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const Track& fetched : {track, withoutMd5}) {
            const Round result = DownloadThroughContentDownloader(fetched);
            // Checked outside the timed part and against the source's md5, for the track without
            // one as well. The file is then removed, so that the next download starts without it.
            const bool whole = Core::Utilities::FileUtilities::FileContentsMd5(downloaded.toStdString()) == track.md5;
            QFile::remove(downloaded);
            if (!whole) {
                std::fprintf(stderr, "the file of ContentDownloader did not arrive whole\n");
                return 1;
            }
            (fetched.md5.empty() ? oursWithoutMd5 : ours).push_back(result.seconds);
            // The worst stall of all rounds and both kinds of track counts, not a median.
            longestStallMs = std::max(longestStallMs, result.longestStallMs);
        }
        const double curlSeconds = DownloadThroughCurl(QString::fromStdString(track.path), curlTarget);
        // Timed apart from the download, so that one curl run gives both figures, with and without
        // the md5.
        QElapsedTimer md5Clock;
        md5Clock.start();
        const bool whole = Core::Utilities::FileUtilities::FileContentsMd5(curlTarget.toStdString()) == track.md5;
        const double md5Seconds = md5Clock.nsecsElapsed() / 1e9;
        QFile::remove(curlTarget);
        if (!whole || curlSeconds < 0) {
            std::fprintf(stderr, "the file of curl did not arrive whole\n");
            return 1;
        }
        curl.push_back(curlSeconds);
        curlWithMd5.push_back(curlSeconds + md5Seconds);
    }
    QFile::remove(source);

    // Both sides do the same work: the download and the md5 check of the file.
    const double ratio = Median(curlWithMd5) / Median(ours);
    std::printf("200 MB from the stand-in, median of %d rounds:\n", kRounds);
    std::printf("  ContentDownloader, md5 checked:   %8.1f MB/s\n", MegabytesPerSecond(Median(ours)));
    std::printf("  curl, then the md5 of its file:   %8.1f MB/s\n", MegabytesPerSecond(Median(curlWithMd5)));
    std::printf("  ContentDownloader, track w/o md5: %8.1f MB/s\n", MegabytesPerSecond(Median(oursWithoutMd5)));
    std::printf("  curl alone:                       %8.1f MB/s\n", MegabytesPerSecond(Median(curl)));
    std::printf("throughput ratio ours / curl, md5 check included: %.2f (target >= 0.80)\n", ratio);
    std::printf("throughput ratio ours / curl, no md5 on either side: %.2f\n",
                Median(curl) / Median(oursWithoutMd5));
    std::printf("longest GUI event-loop stall during download and check: %lld ms (target <= 50)\n",
                static_cast<long long>(longestStallMs));
    // Only the ratio with the md5 check and the stall decide the exit code. The unrounded ratio is
    // compared: 0.796 is printed as 0.80 and still exits with 1.
    return ratio >= 0.8 && longestStallMs <= 50 ? 0 : 1;
}
