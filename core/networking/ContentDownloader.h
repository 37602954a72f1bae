#pragma once

#include "core/data_types/ContentType.h"
#include "core/data_types/Track.h"
#include "core/networking/ContentDownloaderObserver.h"
#include "core/networking/HostChecker.h"
#include "core/utilities/Backoff.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Core::ContentPlaying {
class PlayablePeriod;
}

namespace Core::Networking {

// Fetches the media files of the configuration that are not on disk yet: one at a time, the
// most urgent content type first, from the first download domain that resolves. A file is
// written under its temporary name and reaches its final name only checked and whole, in place
// of the file that was there; no file is removed to be fetched again. A file whose attempts all
// fail is tried again later, after longer and longer waits. A file on disk that is in doubt (its
// size is not the one the configuration gives, or it did not play) is fetched again unless its
// md5 is the track's: then it is what the service has, and it stays.
class ContentDownloader : public QObject {
    Q_OBJECT
public:
    struct DownloadTask {
        DownloadTask() = default;
        DownloadTask(Core::DataTypes::Playback::Track track,
                     Core::DataTypes::Playback::ContentType contentType, int priority);

        Core::DataTypes::Playback::Track track;
        Core::DataTypes::Playback::ContentType contentType = Core::DataTypes::Playback::Ads;
        int priority = 0;
        int attempts = 0;
        // Rounds of attempts that all failed; each makes the wait for the next round longer.
        int failedRounds = 0;
    };

    explicit ContentDownloader(ContentDownloaderObserver* observer);

    void SetDomains(std::vector<std::string> domains);
    void DownloadFileForTrack(const Core::DataTypes::Playback::Track& track,
                              const Core::DataTypes::Playback::ContentType& contentType);
    void DownloadTracks(const std::vector<Core::DataTypes::Playback::Track>& tracks,
                        const Core::DataTypes::Playback::ContentType& contentType);
    // A file that did not play is fetched again, once per file and run, unless its md5 is the
    // track's; a file checked in this run is what the service has, and is not fetched in a loop.
    // A file that is not on disk (any more) is fetched again in any case.
    void FileDidNotPlay(const Core::DataTypes::Playback::Track& track,
                        const Core::DataTypes::Playback::ContentType& contentType);
    // Every track of the period's blocks, each with its own content type.
    void DownloadFilesForPeriod(const Core::ContentPlaying::PlayablePeriod& period);
    void StopDownloading();
    // Empties the queue, the files waiting for their next round among them; a running download
    // and the checks of files on disk go on, and queueing their files again adds nothing.
    void ClearQueue();

    static int PriorityFromContentType(const Core::DataTypes::Playback::ContentType& contentType);

private slots:
    void DownloadFinished();
    void DownloadReadyRead();

private:
    // A task whose attempts are used up, waiting for its next round.
    struct DelayedTask {
        DownloadTask task;
        QDeadlineTimer due;
    };

    // A file's final name with the md5 and size the configuration gives it: a newer
    // configuration that gives the name another md5 or size names another file.
    using CheckedFile = std::tuple<std::string, std::string, int64_t>;

    // A file on disk whose md5 decides whether it is fetched again.
    struct FileCheck {
        Core::DataTypes::Playback::Track track;
        Core::DataTypes::Playback::ContentType contentType;
        // It did not play; otherwise its size is not the configured one.
        bool didNotPlay;
    };

    static CheckedFile CheckedFileOf(const Core::DataTypes::Playback::Track& track);
    bool IsQueued(const Core::DataTypes::Playback::Track& track,
                  const Core::DataTypes::Playback::ContentType& contentType) const;
    void Queue(const Core::DataTypes::Playback::Track& track,
               const Core::DataTypes::Playback::ContentType& contentType);
    void CheckFileOnDisk(FileCheck check);
    void StartNextFileCheck();
    void FileCheckFinished();
    // Logs what the check found; a file that is not as on the service is queued.
    void KeepOrFetchAgain(const FileCheck& check, bool asOnService);
    void FindAvailableDomain();
    void StartNewDownloadTask();
    // Counts a failed attempt of the current task: queued again, at once or after a wait. The
    // caller goes on with the next task.
    void HandleCurrentTaskError();
    void DelayNextRound(DownloadTask task);
    // Queues the delayed tasks that are due and waits for the next one.
    void QueueDueRounds();
    void HandleReplyFinishedError();
    void HandleReplyFinishedNoError();
    void NotifyObserverTrackDownloaded(const Core::DataTypes::Playback::Track& track,
                                       const Core::DataTypes::Playback::ContentType& contentType);

    // The code of the signed-in playback object; empty when there is none.
    static std::string PlaybackObjectCode();
    QUrl DownloadUrl(const Core::DataTypes::Playback::Track& track, const std::string& code) const;
    bool OpenTemporaryFile();
    bool KeepCheckedFile();
    bool WriteAvailableData();
    bool MoveToFinalName();

    const int maxAttempts = 3;
    ContentDownloaderObserver* observer = nullptr;
    bool searchingDomain = false;
    bool downloading = false;
    HostChecker hostChecker;
    std::vector<std::string> domains;
    std::string currentDomain;
    std::vector<DownloadTask> tasks;
    DownloadTask currentTask;
    QNetworkAccessManager networkManager;
    QNetworkReply* reply = nullptr;
    QFile file;
    // The md5 of what has been written to the temporary file (for a track with an md5), so that
    // no pass over a large file blocks the event loop when it is checked.
    QCryptographicHash fileHash;
    // While tasks wait for a domain that resolves, the search is tried again.
    Core::Utilities::Backoff domainSearchRetry;
    // The number of the newest domain search; the result of an older one is ignored.
    unsigned domainSearch = 0;
    // A passing fault of the server drops no file: it is tried again later.
    std::vector<DelayedTask> delayedTasks;
    QTimer nextRoundTimer;
    // The files checked in this run: downloaded and put in place, or found on disk with the
    // track's md5.
    std::set<CheckedFile> checkedFiles;
    // The md5 of a large file takes a while: it is computed in the global thread pool, one file at
    // a time (the first of the checks), and its answer comes back through the watcher.
    std::vector<FileCheck> fileChecks;
    std::unique_ptr<QFutureWatcher<std::string>> fileCheck;
};

} // namespace Core::Networking
