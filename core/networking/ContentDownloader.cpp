#include "core/networking/ContentDownloader.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/PlayablePeriod.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/Backoff.h"
#include "core/utilities/FileUtilities.h"
#include "core/utilities/Logger.h"
#include "core/utilities/StringUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace Core::Networking {

using namespace Core::DataTypes::Playback;
using Core::ContentPlaying::ContentFilesHelper;
using Core::Utilities::Logger;
using Core::Utilities::StringUtils;

namespace {

// A server that stops sending must not hold the queue: the request ends after this long
// without data.
const int transferTimeOutMs = 30000;
const Core::Utilities::Backoff::Policy domainSearchRetries {std::chrono::minutes(1), 1, std::chrono::minutes(1)};
// 1, 2, 4 ... minutes after the first, second, third ... failed round, at most 30.
const Core::Utilities::Backoff::Policy roundDelays {std::chrono::minutes(1), 2, std::chrono::minutes(30)};
// The reply holds at most this much unread data, so that no single read, write and md5 step
// keeps the event loop busy for long.
const qint64 readBufferBytes = 1024 * 1024;

std::string FileNameWithoutFolder(const QFile& file)
{
    return QFileInfo(file).fileName().toStdString();
}

// A file that did not play although its md5 is the track's: it is not what is broken.
void LogFileIsAsOnService(ContentType contentType, const std::string& name)
{
    if (contentType == Photo)
        Logger::Log("Файл такой же, как на сервере; изображение не удалось показать: " + name);
    else
        Logger::Log("Файл такой же, как на сервере; libVLC не смог его воспроизвести: " + name);
}

} // namespace

ContentDownloader::DownloadTask::DownloadTask(Track track, ContentType contentType, int priority)
    : track(std::move(track))
    , contentType(contentType)
    , priority(priority)
{
}

ContentDownloader::ContentDownloader(ContentDownloaderObserver* observer)
    : observer(observer)
    , fileHash(QCryptographicHash::Md5)
    , domainSearchRetry(domainSearchRetries, this, [this] {
        if (!searchingDomain && !downloading && !tasks.empty())
            FindAvailableDomain();
    })
{
    nextRoundTimer.setSingleShot(true);
    connect(&nextRoundTimer, &QTimer::timeout, this, &ContentDownloader::QueueDueRounds);
}

void ContentDownloader::SetDomains(std::vector<std::string> domains)
{
    this->domains = std::move(domains);
}

void ContentDownloader::DownloadFileForTrack(const Track& track, const ContentType& contentType)
{
    // A track whose path names no file is never on disk and nothing is written for it.
    const std::string name = ContentFilesHelper::FilenameForTrack(track);
    if (name.empty() || !ContentFilesHelper::FileForTrackIsMissingOrDamaged(track) || IsQueued(track, contentType))
        return;
    if (!ContentFilesHelper::FileForTrackExists(track)) {
        Queue(track, contentType);
        return;
    }
    // A file checked in this run whose size is not the configured one: the size is wrong.
    if (checkedFiles.count(CheckedFileOf(track)) == 0)
        CheckFileOnDisk({track, contentType, false});
}

void ContentDownloader::FileDidNotPlay(const Track& track, const ContentType& contentType)
{
    const std::string name = ContentFilesHelper::FilenameForTrack(track);
    if (name.empty() || IsQueued(track, contentType))
        return;
    // Taken away after it was checked (its folder removed, say): whatever this run knew of it.
    if (!ContentFilesHelper::FileForTrackExists(track)) {
        Logger::Log("Файла нет на диске, файл будет скачан заново: " + name);
        Queue(track, contentType);
        return;
    }
    if (checkedFiles.count(CheckedFileOf(track)) == 0) {
        CheckFileOnDisk({track, contentType, true});
        return;
    }
    if (track.md5.empty())
        Logger::Log("Файл не воспроизводится и после повторного скачивания: " + name);
    else
        LogFileIsAsOnService(contentType, name);
}

void ContentDownloader::DownloadTracks(const std::vector<Track>& tracks, const ContentType& contentType)
{
    for (const Track& track : tracks)
        DownloadFileForTrack(track, contentType);
}

void ContentDownloader::DownloadFilesForPeriod(const Core::ContentPlaying::PlayablePeriod& period)
{
    for (const Track& track : period.GetAllTracksList())
        DownloadFileForTrack(track, track.content_type);
}

void ContentDownloader::ClearQueue()
{
    tasks.clear();
    delayedTasks.clear();
    nextRoundTimer.stop();
}

void ContentDownloader::StopDownloading()
{
    ClearQueue();
    // A check that is still running goes on in the pool; its answer is not waited for.
    fileChecks.clear();
    fileCheck.reset();
    searchingDomain = false;
    downloading = false;
    domainSearchRetry.Reset();
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }
    if (file.isOpen()) {
        file.close();
        file.remove();
    }
}

int ContentDownloader::PriorityFromContentType(const ContentType& contentType)
{
    switch (contentType) {
    case Ads:
    case Music:
    case Video:
        return 40 - 10 * contentType;
    default:
        return 10;
    }
}

void ContentDownloader::DownloadFinished()
{
    const bool written = WriteAvailableData();
    QNetworkReply* finished = reply;
    reply = nullptr;
    finished->deleteLater();
    // Without a redirect policy a redirection arrives as an answer with no error: its body is
    // not the file.
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (written && finished->error() == QNetworkReply::NoError && status >= 200 && status < 300)
        HandleReplyFinishedNoError();
    else
        HandleReplyFinishedError();
}

void ContentDownloader::DownloadReadyRead()
{
    // The abort ends the request with an error, which discards the temporary file.
    if (!WriteAvailableData())
        reply->abort();
}

ContentDownloader::CheckedFile ContentDownloader::CheckedFileOf(const Track& track)
{
    // The service may send the digest in capitals.
    return {ContentFilesHelper::FilenameForTrack(track), StringUtils::ToLowerCase(track.md5), track.file_size_bytes};
}

bool ContentDownloader::IsQueued(const Track& track, const ContentType& contentType) const
{
    const auto same = [&](const Track& other, ContentType otherType) {
        return other.id == track.id && otherType == contentType;
    };
    const auto sameTask = [&](const DownloadTask& task) { return same(task.track, task.contentType); };
    return (reply && sameTask(currentTask)) || std::any_of(tasks.begin(), tasks.end(), sameTask)
        || std::any_of(delayedTasks.begin(), delayedTasks.end(),
                       [&](const DelayedTask& delayed) { return sameTask(delayed.task); })
        || std::any_of(fileChecks.begin(), fileChecks.end(),
                       [&](const FileCheck& check) { return same(check.track, check.contentType); });
}

void ContentDownloader::Queue(const Track& track, const ContentType& contentType)
{
    tasks.emplace_back(track, contentType, PriorityFromContentType(contentType));
    if (!searchingDomain && !downloading)
        FindAvailableDomain();
}

// Without an md5 a file cannot be proven good: it is fetched again.
void ContentDownloader::CheckFileOnDisk(FileCheck check)
{
    if (check.track.md5.empty()) {
        KeepOrFetchAgain(check, false);
        return;
    }
    fileChecks.push_back(std::move(check));
    StartNextFileCheck();
}

void ContentDownloader::StartNextFileCheck()
{
    if (fileCheck || fileChecks.empty())
        return;
    fileCheck = std::make_unique<QFutureWatcher<std::string>>();
    connect(fileCheck.get(), &QFutureWatcherBase::finished, this, &ContentDownloader::FileCheckFinished);
    fileCheck->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &Core::Utilities::FileUtilities::FileContentsMd5,
                                           ContentFilesHelper::FilenameForTrack(fileChecks.front().track)));
}

void ContentDownloader::FileCheckFinished()
{
    const std::string md5 = fileCheck->result();
    // The watcher is still emitting its signal.
    fileCheck.release()->deleteLater();
    const FileCheck check = fileChecks.front();
    fileChecks.erase(fileChecks.begin());
    // The service may send the digest in capitals.
    KeepOrFetchAgain(check, !md5.empty() && md5 == StringUtils::ToLowerCase(check.track.md5));
    StartNextFileCheck();
}

void ContentDownloader::KeepOrFetchAgain(const FileCheck& check, bool asOnService)
{
    const std::string name = ContentFilesHelper::FilenameForTrack(check.track);
    if (asOnService) {
        checkedFiles.insert(CheckedFileOf(check.track));
        if (check.didNotPlay)
            LogFileIsAsOnService(check.contentType, name);
        else
            Logger::Log("Размер файла не совпадает с ожидаемым, но md5 совпадает: файл оставлен: " + name);
        return;
    }
    if (check.didNotPlay)
        Logger::Log("Файл не воспроизводится, файл будет скачан заново: " + name);
    else
        Logger::Log("Размер файла не совпадает с ожидаемым, файл будет скачан заново: " + name);
    Queue(check.track, check.contentType);
}

void ContentDownloader::FindAvailableDomain()
{
    searchingDomain = true;
    domainSearchRetry.Reset();
    const unsigned search = ++domainSearch;
    hostChecker.CheckHostsAvailability(
        domains,
        [this, search](std::string domain) {
            if (search != domainSearch)
                return;
            currentDomain = domain;
            searchingDomain = false;
            if (!downloading)
                StartNewDownloadTask();
        },
        [this, search] {
            if (search != domainSearch)
                return;
            searchingDomain = false;
            if (!tasks.empty())
                domainSearchRetry.Fail();
        });
}

void ContentDownloader::StartNewDownloadTask()
{
    if (tasks.empty()) {
        downloading = false;
        return;
    }
    downloading = true;
    // Reading the saved sign-in runs the event loop, where the queue may be stopped, filled
    // again, or its next download started.
    const std::string code = PlaybackObjectCode();
    if (reply)
        return;
    // A loop, not a recursion through the error handling: when no temporary file can be
    // opened, every task fails here in turn.
    while (!tasks.empty()) {
        const auto next = std::max_element(tasks.begin(), tasks.end(),
                                           [](const DownloadTask& a, const DownloadTask& b) {
                                               return a.priority < b.priority;
                                           });
        currentTask = *next;
        tasks.erase(next);
        if (!OpenTemporaryFile()) {
            Logger::Log("Ошибка при попытке открытия файла на запись " + FileNameWithoutFolder(file));
            HandleCurrentTaskError();
            continue;
        }
        const QUrl url = DownloadUrl(currentTask.track, code);
        QNetworkRequest request(url);
        request.setTransferTimeout(transferTimeOutMs);
        reply = networkManager.get(request);
        reply->setReadBufferSize(readBufferBytes);
        connect(reply, &QNetworkReply::finished, this, &ContentDownloader::DownloadFinished);
        connect(reply, &QNetworkReply::readyRead, this, &ContentDownloader::DownloadReadyRead);
        Logger::Log("Начато скачивание файла " + url.toString().toStdString());
        return;
    }
    downloading = false;
}

void ContentDownloader::HandleCurrentTaskError()
{
    ++currentTask.attempts;
    if (currentTask.attempts >= maxAttempts) {
        DelayNextRound(currentTask);
        return;
    }
    Logger::Log("Количество попыток скачивания не превышено, добавляем в очередь");
    tasks.push_back(currentTask);
}

void ContentDownloader::DelayNextRound(DownloadTask task)
{
    task.attempts = 0;
    ++task.failedRounds;
    const std::chrono::milliseconds delay = roundDelays.Delay(task.failedRounds);
    Logger::Log("Количество попыток скачивания превышено, повторим скачивание файла через "
                + std::to_string(std::chrono::duration_cast<std::chrono::minutes>(delay).count()) + " мин");
    const QDeadlineTimer due{delay};
    delayedTasks.push_back({std::move(task), due});
    if (!nextRoundTimer.isActive() || due.remainingTime() < nextRoundTimer.remainingTime())
        nextRoundTimer.start(int(due.remainingTime()));
}

// A timer may fire a little early: what is not due yet waits on.
void ContentDownloader::QueueDueRounds()
{
    std::vector<DelayedTask> waiting;
    for (DelayedTask& delayed : delayedTasks) {
        if (delayed.due.hasExpired())
            tasks.push_back(std::move(delayed.task));
        else
            waiting.push_back(std::move(delayed));
    }
    delayedTasks = std::move(waiting);
    if (!delayedTasks.empty()) {
        const auto next = std::min_element(delayedTasks.begin(), delayedTasks.end(),
                                           [](const DelayedTask& a, const DelayedTask& b) { return a.due < b.due; });
        nextRoundTimer.start(int(next->due.remainingTime()));
    }
    if (!tasks.empty() && !searchingDomain && !downloading)
        FindAvailableDomain();
}

void ContentDownloader::HandleReplyFinishedError()
{
    Logger::Log("Ошибка скачивания файла " + file.fileName().toStdString());
    file.remove();
    HandleCurrentTaskError();
    StartNewDownloadTask();
}

void ContentDownloader::HandleReplyFinishedNoError()
{
    try {
        if (KeepCheckedFile())
            NotifyObserverTrackDownloaded(currentTask.track, currentTask.contentType);
        else
            HandleCurrentTaskError();
    } catch (const std::exception& exception) {
        Logger::Log(std::string("Исключение при скачивании файла: ") + exception.what());
        HandleCurrentTaskError();
    }
    StartNewDownloadTask();
}

void ContentDownloader::NotifyObserverTrackDownloaded(const Track& track, const ContentType& contentType)
{
    if (observer)
        observer->FileDownloaderDidFinishDownloadingTrack(track, contentType);
}

std::string ContentDownloader::PlaybackObjectCode()
{
    std::string code;
    Core::UserEnvironment::GetSignedInEnvironment([&code](std::shared_ptr<Core::UserEnvironment> environment) {
        if (const auto object = environment->CurrentPlaybackObject())
            code = object->code;
    });
    return code;
}

QUrl ContentDownloader::DownloadUrl(const Track& track, const std::string& code) const
{
    if (StringUtils::StringStartsWith(track.path, "http:") || StringUtils::StringStartsWith(track.path, "https:"))
        return QUrl(QString::fromStdString(track.path), QUrl::TolerantMode);
    // The object code is outside input: one path segment, encoded as in the REST requests.
    const std::string segment = QUrl::toPercentEncoding(QString::fromStdString(code)).toStdString();
    const std::string url
        = currentDomain + segment + "/" + ContentTypeToString(track.content_type) + "/" + track.path;
    return QUrl(QString::fromStdString(url), QUrl::TolerantMode);
}

// Logs every step; false when the file is empty, has another md5 or cannot be moved to its
// final name, and then no temporary file is left.
bool ContentDownloader::KeepCheckedFile()
{
    const std::string temporaryName = file.fileName().toStdString();
    Logger::Log("Завершено скачивание файла " + temporaryName);
    file.close();
    if (QFileInfo(file).size() == 0) {
        Logger::Log("\tФайл имеет нулевой размер: " + temporaryName);
        file.remove();
        return false;
    }
    const std::string& expectedMd5 = currentTask.track.md5;
    if (!expectedMd5.empty()) {
        const std::string md5 = fileHash.result().toHex().toStdString();
        Logger::Log("\tmd5 скачанного файла: " + md5);
        Logger::Log("\tтребуемый md5: " + expectedMd5);
        // The service may send the digest in capitals.
        if (StringUtils::ToLowerCase(expectedMd5) != md5) {
            Logger::Log("\tНеверный md5, ошибка скачивания");
            file.remove();
            return false;
        }
        Logger::Log("\tСовпадение md5, успешное скачивание");
    }
    if (!MoveToFinalName()) {
        Logger::Log("Ошибка при попытке переименования файла " + temporaryName);
        return false;
    }
    return true;
}

// An existing temporary file is left over from an interrupted download: it starts again empty.
bool ContentDownloader::OpenTemporaryFile()
{
    const QString name = QString::fromStdString(ContentFilesHelper::TemporaryFilenameForTrack(currentTask.track));
    QDir().mkpath(QFileInfo(name).absolutePath());
    file.setFileName(name);
    fileHash.reset();
    // Unbuffered: every write reaches the file at once, so a failed one is seen where it fails.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool ContentDownloader::WriteAvailableData()
{
    // An aborted reply is closed and holds nothing more.
    if (reply->bytesAvailable() == 0)
        return true;
    const QByteArray data = reply->readAll();
    if (!currentTask.track.md5.empty())
        fileHash.addData(data);
    return file.write(data) == data.size();
}

// std::rename is a single step: the final name shows the old file or the whole checked one,
// also when the process is killed (QFile::rename falls back to copying into the final name).
bool ContentDownloader::MoveToFinalName()
{
    const QString temporaryName = file.fileName();
    const std::string finalName = ContentFilesHelper::FilenameForTrack(currentTask.track);
    if (std::rename(QFile::encodeName(temporaryName).constData(),
                    QFile::encodeName(QString::fromStdString(finalName)).constData())
        != 0) {
        QFile::remove(temporaryName);
        return false;
    }
    checkedFiles.insert(CheckedFileOf(currentTask.track));
    return true;
}

} // namespace Core::Networking
