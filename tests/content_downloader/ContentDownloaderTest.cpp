#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/MusicBlock.h"
#include "core/content_playing/PhotoBlock.h"
#include "core/content_playing/PlayablePeriod.h"
#include "core/database/DbManager.h"
#include "core/networking/ContentDownloader.h"
#include "support/AppLog.h"
#include "support/Files.h"
#include "support/NetworkNamespace.h"
#include "support/PlayReports.h"
#include "support/SpedUpClock.h"
#include "support/StandInService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <vector>

using namespace Core::DataTypes::Playback;
using Core::ContentPlaying::ContentFilesHelper;
using Core::ContentPlaying::MusicBlock;
using Core::ContentPlaying::PhotoBlock;
using Core::ContentPlaying::PlayablePeriod;
using Core::DataBase::DbManager;
using Core::Networking::ContentDownloader;
using TestSupport::ClearLog;
using TestSupport::FileBytes;
using TestSupport::WriteBytes;
using TestSupport::LogEntry;
using TestSupport::LogText;
using TestSupport::TimedLogEntries;

namespace {

// The whole executable runs under faketime at this speed: the 30 s transfer time-out passes in
// 0.6 s of wall time and the one-minute domain search in 1.2 s, and the tolerances of 15 s
// are 0.3 s of wall time; the stand-in keeps real time. Every wait below is in the sped-up clock.
const int speedUp = 50;
const int waitMs = 300000;
const int settleMs = 5000;

const QString dropped = QString::fromUtf8("Количество попыток скачивания превышено");
const QString noHost = QString::fromUtf8("Ни один хост не доступен!!!");
const QString hostsBack = QString::fromUtf8("Хосты снова доступны, связь восстановлена");
const QString searchStarted = QString::fromUtf8("Поиск доступного хоста начат");

struct Notice {
    Track track;
    ContentType contentType;
    QByteArray bytesOnDisk; // what the final file held when the observer was told
    bool fileThere = false;
};

class Recorder : public Core::Networking::ContentDownloaderObserver {
public:
    void FileDownloaderDidFinishDownloadingTrack(const Track& track, const ContentType& contentType) override
    {
        const QString name = QString::fromStdString(ContentFilesHelper::FilenameForTrack(track));
        notices.push_back({track, contentType, FileBytes(name), QFileInfo::exists(name)});
    }

    std::vector<Notice> notices;
};

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString Md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

QString FinalName(const Track& track)
{
    return QString::fromStdString(ContentFilesHelper::FilenameForTrack(track));
}

QString TemporaryName(const Track& track)
{
    return QString::fromStdString(ContentFilesHelper::TemporaryFilenameForTrack(track));
}

} // namespace

// The downloader against the stand-in service: what it fetches, in which order, what it keeps,
// and how it gets over stalled servers and domains that do not resolve.
class ContentDownloaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandInService>();
        QVERIFY(service->IsRunning());
        QVERIFY(media.isValid());
        QVERIFY(WriteBytes(media.filePath("tone.mp3"), tone));
        QVERIFY(WriteBytes(media.filePath("large.bin"), large));
    }

    void init()
    {
        ContentFilesHelper::DropContentFiles();
        ClearLog();
        QJsonObject files;
        for (const QString& name : {"tone.mp3", "tone2.mp3", "tone3.mp3", "tone4.mp3", "ad.mp3"})
            files[name] = media.filePath("tone.mp3");
        files["large.bin"] = media.filePath("large.bin");
        files["music/a/b c.mp3"] = media.filePath("tone.mp3");
        for (const QString& code : {"shop-1", "shop/1?x#y z", "%41"})
            files[code + "/music/a/b c.mp3"] = media.filePath("tone.mp3");
        files["music/tone.mp3"] = media.filePath("tone.mp3");
        files["clip/spot.mp3"] = media.filePath("tone.mp3");
        service->SetState({{"media", files}});
        service->ClearRequests();
    }

    void checksTheDownloadedFile_data()
    {
        QTest::addColumn<QString>("md5");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("logged");
        const QString right = Md5(tone);
        const QString wrong = "0123456789abcdef0123456789abcdef";
        QTest::newRow("md5 matches") << right << QJsonObject() << true << 1
                                     << "\tmd5 скачанного файла: " + right + "\n";
        QTest::newRow("md5 in capitals") << right.toUpper() << QJsonObject() << true << 1
                                         << "\tтребуемый md5: " + right.toUpper() + "\n";
        QTest::newRow("no md5, any content") << "" << QJsonObject{{"body", "junk"}} << true << 1
                                             << "Завершено скачивание файла ";
        QTest::newRow("wrong md5") << wrong << QJsonObject() << false << 3
                                   << "\tНеверный md5, ошибка скачивания";
        QTest::newRow("empty body") << right << QJsonObject{{"body", ""}} << false << 3
                                    << "\tФайл имеет нулевой размер: ";
        QTest::newRow("empty body, no md5") << "" << QJsonObject{{"body", ""}} << false << 3
                                            << "\tФайл имеет нулевой размер: ";
        QTest::newRow("server error") << right << QJsonObject{{"status", 500}} << false << 3
                                      << "Ошибка скачивания файла ";
        QTest::newRow("redirect") << "" << QJsonObject{{"status", 302}, {"body", "moved"}} << false << 3
                                  << "Ошибка скачивания файла ";
        QTest::newRow("body cut short") << "" << QJsonObject{{"drop_after", 100}} << false << 3
                                        << "Ошибка скачивания файла ";
        QTest::newRow("wrong twice, then right")
            << right << QJsonObject{{"body", "junk"}, {"times", 2}} << true << 3
            << "Количество попыток скачивания не превышено, добавляем в очередь";
    }

    // A file is kept only whole and with the right md5, the observer is told of it once it is at
    // its final name, and a file that keeps failing is dropped after its third attempt.
    void checksTheDownloadedFile()
    {
        QFETCH(QString, md5);
        QFETCH(QJsonObject, fault);
        QFETCH(bool, kept);
        QFETCH(int, requests);
        QFETCH(QString, logged);
        if (!fault.isEmpty())
            service->SetFaults({{"tone.mp3", fault}});
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        const Track track = MediaTrack(1, "tone.mp3", Music, md5);
        downloader.DownloadFileForTrack(track, Music);

        QTRY_VERIFY_WITH_TIMEOUT(!recorder.notices.empty() || LogText().contains(dropped), waitMs);
        QTest::qWait(settleMs);
        QCOMPARE(int(service->Requests().size()), requests);
        QCOMPARE(int(recorder.notices.size()), kept ? 1 : 0);
        QCOMPARE(QFileInfo::exists(FinalName(track)), kept);
        QVERIFY(!QFileInfo::exists(TemporaryName(track)));
        if (kept) {
            const QByteArray expected = md5.isEmpty() ? QByteArray("junk") : tone;
            QCOMPARE(FileBytes(FinalName(track)), expected);
            QVERIFY(recorder.notices[0].fileThere);
            QCOMPARE(recorder.notices[0].bytesOnDisk, expected);
            QCOMPARE(recorder.notices[0].track, track);
            QCOMPARE(recorder.notices[0].contentType, Music);
        }
        QVERIFY2(LogText().contains(logged), qPrintable(LogText()));
    }

    // A leftover temporary file of an interrupted download is no final file; the download
    // starts it again empty.
    void leftoverTemporaryFileIsDownloadedAgain()
    {
        const Track track = MediaTrack(1, "tone.mp3", Music, "");
        QVERIFY(WriteBytes(TemporaryName(track), RandomBytes(tone.size() * 2)));
        QVERIFY(!ContentFilesHelper::FileForTrackExists(track));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadFileForTrack(track, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QCOMPARE(FileBytes(FinalName(track)), tone);
        QVERIFY(!QFileInfo::exists(TemporaryName(track)));
    }

    // Whatever the file system refuses to write must not end in a final file: the md5 of the
    // received data would match while the file on disk is short.
    void failedWriteLeavesNoFinalFile()
    {
        const Track track = MediaTrack(1, "large.bin", Music, Md5(large));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        rlimit original {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
        rlimit limited = original;
        limited.rlim_cur = large.size() / 4;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        downloader.DownloadFileForTrack(track, Music);
        const bool finished = QTest::qWaitFor([&] { return !recorder.notices.empty() || LogText().contains(dropped); },
                                              waitMs);
        setrlimit(RLIMIT_FSIZE, &original);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(finished);
        QVERIFY(recorder.notices.empty());
        QVERIFY(!QFileInfo::exists(FinalName(track)));
        QVERIFY(!QFileInfo::exists(TemporaryName(track)));
    }

    // A file on disk, a task already queued and a path that names no file are not queued.
    void queuesOnlyWhatIsMissing()
    {
        const Track onDisk = MediaTrack(1, "tone.mp3", Music, "");
        QVERIFY(WriteBytes(FinalName(onDisk), "kept as it is"));
        const Track missing = MediaTrack(2, "tone2.mp3", Music, "");
        Track noFile = MediaTrack(3, "tone3.mp3", Music, "");
        noFile.path += "/";
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadTracks({onDisk, missing, noFile, missing}, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QTest::qWait(settleMs);
        QCOMPARE(RequestedPaths(), QStringList{"/media/tone2.mp3"});
        QCOMPARE(int(recorder.notices.size()), 1);
        QCOMPARE(recorder.notices[0].track.id, int64_t(2));
        QCOMPARE(FileBytes(FinalName(onDisk)), QByteArray("kept as it is"));
    }

    // A file on disk whose size is not the configured one was cut short or overwritten: it is
    // fetched again and replaced, unless its md5 is the track's (then the configured size is
    // wrong, and the file is checked once, not at every queueing). Without a size, or with the
    // right one, only existence counts (whether it plays, libVLC tells).
    void damagedFileOnDiskIsFetchedAgain_data()
    {
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("cut short") << tone.left(tone.size() / 2) << qint64(tone.size()) << true;
        QTest::newRow("junk of another size") << QByteArray("junk") << qint64(tone.size()) << true;
        QTest::newRow("whole") << tone << qint64(tone.size()) << false;
        QTest::newRow("junk, no size given") << QByteArray("junk") << qint64(0) << false;
        QTest::newRow("junk of the right size") << QByteArray(tone.size(), 'j') << qint64(tone.size()) << false;
        QTest::newRow("whole, the configured size is wrong") << tone << qint64(tone.size() + 1) << false;
    }

    void damagedFileOnDiskIsFetchedAgain()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(qint64, size);
        QFETCH(bool, fetched);
        Track track = MediaTrack(1, "tone.mp3", Music, Md5(tone));
        track.file_size_bytes = size;
        QVERIFY(WriteBytes(FinalName(track), onDisk));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadFileForTrack(track, Music);
        const bool sizeDiffers = size > 0 && size != onDisk.size();
        if (fetched)
            QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        // The md5 check of a file of the wrong size ends in a line either way.
        else if (sizeDiffers)
            QTRY_VERIFY_WITH_TIMEOUT(LogText().contains(QString::fromUtf8("но md5 совпадает")), waitMs);
        QTest::qWait(settleMs);
        downloader.DownloadFileForTrack(track, Music);
        QTest::qWait(settleMs);
        QCOMPARE(int(service->Requests().size()), fetched ? 1 : 0);
        QCOMPARE(FileBytes(FinalName(track)), fetched ? tone : onDisk);
        QVERIFY(!QFileInfo::exists(TemporaryName(track)));
        QCOMPARE(LogText().count(QString::fromUtf8("Размер файла не совпадает с ожидаемым")), sizeDiffers ? 1 : 0);
    }

    // A file checked in the run is known by its name, md5 and size: a newer configuration that
    // gives the name another file is fetched at once; one that only gives another size keeps the
    // checked file.
    void checkedFileIsKnownByItsMd5AndSize_data()
    {
        QTest::addColumn<bool>("newFile");
        QTest::newRow("another md5 and size") << true;
        QTest::newRow("the same md5, another size") << false;
    }

    void checkedFileIsKnownByItsMd5AndSize()
    {
        QFETCH(bool, newFile);
        Track track = MediaTrack(1, "tone.mp3", Music, Md5(tone));
        track.file_size_bytes = tone.size();
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadFileForTrack(track, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);

        const QByteArray newer = tone + "newer";
        QVERIFY(WriteBytes(media.filePath("newer.mp3"), newer));
        QJsonObject files = service->State()["media"].toObject();
        files["tone.mp3"] = media.filePath("newer.mp3");
        service->SetState({{"media", files}});
        track.file_size_bytes = newer.size();
        if (newFile)
            track.md5 = Md5(newer).toStdString();
        downloader.DownloadFileForTrack(track, Music);
        if (newFile)
            QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 2, waitMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(LogText().contains(QString::fromUtf8("но md5 совпадает")), waitMs);
        QTest::qWait(settleMs);
        QCOMPARE(int(service->Requests().size()), newFile ? 2 : 1);
        QCOMPARE(FileBytes(FinalName(track)), newFile ? newer : tone);
    }

    void fileThatDidNotPlay_data()
    {
        QTest::addColumn<int>("contentType");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("md5Given");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("again");
        const QJsonObject slowly{{"bytes_per_second", 20000}, {"times", 1}};
        const QString asOnService = QString::fromUtf8("Файл такой же, как на сервере; libVLC не смог его воспроизвести: ");
        QTest::newRow("as on the service") << int(Music) << false << true << QJsonObject() << 0 << asOnService;
        QTest::newRow("photo as on the service")
            << int(Photo) << false << true << QJsonObject() << 0
            << QString::fromUtf8("Файл такой же, как на сервере; изображение не удалось показать: ");
        QTest::newRow("damaged") << int(Music) << true << true << slowly << 1 << asOnService;
        QTest::newRow("damaged, the service fails")
            << int(Music) << true << true << QJsonObject{{"status", 503}} << 3 << QString();
        QTest::newRow("no md5 to compare") << int(Music) << true << false << slowly << 1
                                           << QString::fromUtf8("Файл не воспроизводится и после повторного скачивания: ");
    }

    // A file that did not play is fetched again only when its md5 is not the track's, or there is
    // none to compare; until the checked copy takes its place the old file stays, and a download
    // that fails leaves it as it was. A file checked in the run that fails again is what the
    // service has: it is not fetched in a loop, nor queued because the configured size is not
    // its own, and the log says why.
    void fileThatDidNotPlay()
    {
        QFETCH(int, contentType);
        QFETCH(bool, damaged);
        QFETCH(bool, md5Given);
        QFETCH(QJsonObject, fault);
        QFETCH(int, requests);
        QFETCH(QString, again);
        const ContentType type = static_cast<ContentType>(contentType);
        Track track = MediaTrack(1, "tone.mp3", type, md5Given ? Md5(tone) : "");
        // The configured size is not the file's: it decides nothing here.
        track.file_size_bytes = tone.size() + 1;
        const QByteArray old = damaged ? QByteArray("junk that was there") : tone;
        const QByteArray expected = requests == 1 ? tone : old;
        QVERIFY(WriteBytes(FinalName(track), old));
        service->SetFaults({{"tone.mp3", fault}});
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.FileDidNotPlay(track, type);
        if (requests == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(LogText().contains(again), waitMs);
        } else if (requests == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(TemporaryName(track)).size() > 0, waitMs);
            QCOMPARE(FileBytes(FinalName(track)), old);
            QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(LogText().contains(dropped), waitMs);
        }
        QCOMPARE(FileBytes(FinalName(track)), expected);

        const int logged = LogText().count(again + FinalName(track));
        downloader.FileDidNotPlay(track, type);
        downloader.DownloadFileForTrack(track, type);
        QTest::qWait(settleMs);
        QCOMPARE(int(service->Requests().size()), requests);
        QCOMPARE(FileBytes(FinalName(track)), expected);
        QVERIFY(!QFileInfo::exists(TemporaryName(track)));
        if (!again.isEmpty())
            QVERIFY2(LogText().count(again + FinalName(track)) == logged + 1, qPrintable(LogText()));
    }

    // The md5 of a file on disk is computed away from the event loop, which never waits for it:
    // here the file is a pipe, whose reading waits for a writer, and the event loop runs on
    // meanwhile. The answer comes once the pipe has been opened and closed (it reads as empty,
    // not the track's md5); a downloader gone by then is not reached.
    void fileCheckNeverHoldsTheEventLoop_data()
    {
        QTest::addColumn<bool>("downloaderGone");
        QTest::newRow("answer arrives") << false;
        QTest::newRow("downloader gone before the answer") << true;
    }

    void fileCheckNeverHoldsTheEventLoop()
    {
        QFETCH(bool, downloaderGone);
        const Track track = MediaTrack(1, "tone.mp3", Music, Md5(tone));
        const QByteArray pipe = QFile::encodeName(FinalName(track));
        QVERIFY(QDir().mkpath(QFileInfo(FinalName(track)).absolutePath()));
        QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
        Recorder recorder;
        auto downloader = std::make_unique<ContentDownloader>(&recorder);
        downloader->SetDomains({service->MediaUrl().toStdString()});
        downloader->FileDidNotPlay(track, Music);
        QTest::qWait(settleMs);
        QVERIFY(service->Requests().empty());
        if (downloaderGone)
            downloader.reset();
        // Opened for writing once the check has opened it for reading, however long a loaded
        // machine keeps the pool's thread from it.
        const int writer = open(pipe.constData(), O_WRONLY);
        QVERIFY(writer != -1);
        close(writer);
        if (downloaderGone) {
            QThreadPool::globalInstance()->waitForDone();
            QTest::qWait(settleMs);
            QVERIFY(service->Requests().empty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QCOMPARE(FileBytes(FinalName(track)), tone);
    }

    // Queueing a file again while it is being downloaded adds nothing: it is fetched once and
    // the observer is told once, so that no file is counted twice.
    void queueingAgainDuringTheDownloadAddsNothing()
    {
        service->SetFaults({{"tone.mp3", QJsonObject{{"delay_ms", 100}, {"times", 1}}}});
        const Track track = MediaTrack(1, "tone.mp3", Ads, Md5(tone));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadFileForTrack(track, Ads);
        QTRY_COMPARE_WITH_TIMEOUT(int(service->Requests().size()), 1, waitMs);
        downloader.DownloadFileForTrack(track, Ads);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QTest::qWait(settleMs);
        QCOMPARE(int(service->Requests().size()), 1);
        QCOMPARE(int(recorder.notices.size()), 1);
        QCOMPARE(FileBytes(FinalName(track)), tone);
        QVERIFY(!QFileInfo::exists(TemporaryName(track)));
    }

    // A new queue leaves the running download alone: it goes on and its file arrives once,
    // while the files of the old queue are forgotten.
    void runningDownloadOutlivesANewQueue()
    {
        service->SetFaults({{"tone.mp3", QJsonObject{{"bytes_per_second", 20000}, {"times", 1}}}});
        const Track running = MediaTrack(1, "tone.mp3", Music, Md5(tone));
        const Track forgotten = MediaTrack(2, "tone2.mp3", Music, "");
        const Track queued = MediaTrack(3, "tone3.mp3", Photo, "");
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadTracks({running, forgotten}, Music);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(TemporaryName(running)).size() > 0, waitMs);
        downloader.ClearQueue();
        downloader.DownloadFileForTrack(running, Music);
        downloader.DownloadFileForTrack(queued, Photo);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 2, waitMs);
        QTest::qWait(settleMs);
        QCOMPARE(RequestedPaths(), (QStringList{"/media/tone.mp3", "/media/tone3.mp3"}));
        QCOMPARE(recorder.notices[0].track.id, int64_t(1));
        QCOMPARE(FileBytes(FinalName(running)), tone);
        QCOMPARE(recorder.notices[1].track.id, int64_t(3));
    }

    // A server that fails for a while (503 to the first 15 requests, three attempts of each of
    // five files) is got over: every file that used up its attempts is tried again a minute
    // later, and then arrives.
    void passingServerFaultIsGotOver()
    {
        service->SetFaults({{"", QJsonObject{{"status", 503}, {"times", 15}}}});
        std::vector<Track> tracks;
        for (const QString& name : {"tone.mp3", "tone2.mp3", "tone3.mp3", "tone4.mp3", "ad.mp3"})
            tracks.push_back(MediaTrack(int64_t(tracks.size() + 1), name, Music, Md5(tone)));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        QElapsedTimer clock;
        clock.start();
        downloader.DownloadTracks(tracks, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(service->Requests().size()), 15, waitMs);
        const qint64 failed = clock.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 5, waitMs);
        QVERIFY2(clock.elapsed() - failed >= 59000, qPrintable(QString::number(clock.elapsed() - failed)));
        QCOMPARE(int(service->Requests().size()), 20);
        for (const Track& track : tracks)
            QCOMPARE(FileBytes(FinalName(track)), tone);
    }

    // Each round of attempts that fails makes the wait before the next one longer: one minute,
    // then two. The gaps are read from the log's times, which the clock gave at each attempt: at
    // this speed a busy machine can hold the test's own polling for several faked seconds.
    void waitsLongerAfterEachFailedRound()
    {
        service->SetFaults({{"tone.mp3", QJsonObject{{"status", 503}, {"times", 6}}}});
        const Track track = MediaTrack(1, "tone.mp3", Music, Md5(tone));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        ClearLog();
        downloader.DownloadFileForTrack(track, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QCOMPARE(int(service->Requests().size()), 7);
        std::vector<QDateTime> attempts;
        for (const LogEntry& entry : TimedLogEntries()) {
            if (entry.text.startsWith("Начато скачивание файла"))
                attempts.push_back(entry.time);
        }
        QCOMPARE(int(attempts.size()), 7);
        const qint64 first = attempts[2].secsTo(attempts[3]);
        const qint64 second = attempts[5].secsTo(attempts[6]);
        QVERIFY2(first >= 59 && first <= 75, qPrintable(QString::number(first)));
        QVERIFY2(second >= 119 && second <= 135, qPrintable(QString::number(second)));
    }

    void downloadsByPriority_data()
    {
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("in priority, then queue order")
            << QJsonObject()
            << QStringList{"/media/tone2.mp3", "/media/tone3.mp3", "/media/tone4.mp3", "/media/tone.mp3"};
        // The failed task goes back behind the tasks of its priority, still before lower ones.
        QTest::newRow("a failed task is retried before lower priorities")
            << QJsonObject{{"tone2.mp3", QJsonObject{{"status", 503}, {"times", 1}}}}
            << QStringList{"/media/tone2.mp3", "/media/tone3.mp3", "/media/tone2.mp3",
                           "/media/tone4.mp3", "/media/tone.mp3"};
    }

    void downloadsByPriority()
    {
        QFETCH(QJsonObject, faults);
        QFETCH(QStringList, order);
        service->SetFaults(faults);
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadFileForTrack(MediaTrack(1, "tone.mp3", Photo, ""), Photo);
        downloader.DownloadFileForTrack(MediaTrack(2, "tone2.mp3", Ads, ""), Ads);
        downloader.DownloadFileForTrack(MediaTrack(3, "tone3.mp3", Ads, ""), Ads);
        downloader.DownloadFileForTrack(MediaTrack(4, "tone4.mp3", Music, ""), Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 4, waitMs);
        QCOMPARE(RequestedPaths(), order);
        QCOMPARE(ContentDownloader::PriorityFromContentType(static_cast<ContentType>(7)), 10);
    }

    void fetchesFromTheAddressOfThePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("contentType");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("folder");
        // Not signed in, the object code is empty.
        QTest::newRow("relative music path") << "a/b c.mp3" << int(Music) << "/media/music/a/b%20c.mp3"
                                             << "music";
        QTest::newRow("advertising is 'clip' on the server") << "spot.mp3" << int(Ads)
                                                             << "/media/clip/spot.mp3" << "ads";
        QTest::newRow("absolute address") << "{media}ad.mp3" << int(Video) << "/media/ad.mp3" << "video";
    }

    void fetchesFromTheAddressOfThePath()
    {
        QFETCH(QString, path);
        QFETCH(int, contentType);
        QFETCH(QString, requested);
        QFETCH(QString, folder);
        Track track = MediaTrack(1, "", static_cast<ContentType>(contentType), Md5(tone));
        track.path = QString(path).replace("{media}", service->MediaUrl()).toStdString();
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        // The code and the type text follow the domain directly.
        downloader.SetDomains({MediaDomain()});
        downloader.DownloadFileForTrack(track, track.content_type);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QCOMPARE(RequestedPaths(), QStringList{requested});
        const QString local = QCoreApplication::applicationDirPath() + "/" + folder + "/"
            + QFileInfo(QString::fromStdString(track.path)).fileName();
        QCOMPARE(FileBytes(local), tone);
        QVERIFY(LogText().contains(QString::fromUtf8("Начато скачивание файла http://127.0.0.1:%1%2")
                                       .arg(service->Port())
                                       .arg(QUrl::fromPercentEncoding(requested.toUtf8()))));
    }

    // Stopping in the middle removes the temporary file and leaves no final file; the queue
    // is empty, and a later queueing starts from the beginning.
    void stopInTheMiddleOfADownload()
    {
        service->SetFaults({{"large.bin", QJsonObject{{"stall_after", 65536}, {"times", 1}}}});
        const Track track = MediaTrack(1, "large.bin", Music, Md5(large));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadTracks({track, MediaTrack(2, "tone.mp3", Music, "")}, Music);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(TemporaryName(track)).size() == 65536, waitMs);
        downloader.StopDownloading();
        QVERIFY(!QFileInfo::exists(TemporaryName(track)));
        QVERIFY(!QFileInfo::exists(FinalName(track)));
        QTest::qWait(60000);
        QCOMPARE(int(service->Requests().size()), 1);
        QVERIFY(recorder.notices.empty());

        downloader.DownloadFileForTrack(track, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QCOMPARE(FileBytes(FinalName(track)), large);
        QCOMPARE(LogText().count(QString::fromUtf8("Поиск доступного хоста начат")), 2);
    }

    void stalledServerTimesOut_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("no answer") << QJsonObject{{"stall", true}, {"times", 1}};
        QTest::newRow("body stops") << QJsonObject{{"stall_after", 1000}, {"times", 1}};
    }

    // A server that stops sending ends the attempt after the 30 s transfer time-out; the next
    // attempt goes through.
    void stalledServerTimesOut()
    {
        QFETCH(QJsonObject, fault);
        service->SetFaults({{"large.bin", fault}});
        const Track track = MediaTrack(1, "large.bin", Music, Md5(large));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        QElapsedTimer clock;
        clock.start();
        downloader.DownloadFileForTrack(track, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(service->Requests().size()), 2, waitMs);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 29000 && elapsed < 45000, qPrintable(QString::number(elapsed)));
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QCOMPARE(FileBytes(FinalName(track)), large);
    }

    // While no download domain resolves, the search runs again every minute; a stop ends that.
    void domainSearchIsRetriedEveryMinute()
    {
        SKIP_UNLESS_LOOPBACK_ONLY();
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({"http://downloads.invalid/"});
        downloader.DownloadFileForTrack(MediaTrack(1, "", Music, ""), Music);
        QTRY_COMPARE_WITH_TIMEOUT(LogText().count(noHost), 1, waitMs);
        QTest::qWait(130000);
        QCOMPARE(LogText().count(searchStarted), 3);
        downloader.StopDownloading();
        QTest::qWait(130000);
        QCOMPARE(LogText().count(searchStarted), 3);
        QVERIFY(service->Requests().empty());
    }

    // An outage of every download domain is said once however many searches it lasts, and its
    // end once; the next outage is said again.
    void domainOutageIsSaidOnceAndItsEnd()
    {
        // Entries that name no host: nothing is looked up, as no name resolves in an outage.
        const std::vector<std::string> down{"http://:1/media/", "http:///media/"};
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        for (int outage = 1; outage <= 2; ++outage) {
            downloader.SetDomains(down);
            const int searchesBefore = LogText().count(searchStarted);
            Track track = MediaTrack(outage, "", Music, Md5(tone));
            if (outage == 2)
                track.path = "tone.mp3";
            downloader.DownloadFileForTrack(track, Music);
            QTRY_VERIFY_WITH_TIMEOUT(LogText().count(searchStarted) >= searchesBefore + 3, waitMs);
            QCOMPARE(LogText().count(noHost), outage);
            QCOMPARE(LogText().count(hostsBack), outage - 1);

            downloader.SetDomains({MediaDomain()});
            QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), outage, waitMs);
            const QString log = LogText();
            QCOMPARE(log.count(hostsBack), outage);
            QVERIFY(log.lastIndexOf(hostsBack) > log.lastIndexOf(noHost));
        }
        QCOMPARE(LogText().count(noHost), 2);
    }

    // Once a domain resolves again, the waiting tasks download at the next search.
    void waitingTasksDownloadAtTheNextSearch()
    {
        SKIP_UNLESS_LOOPBACK_ONLY();
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({"http://downloads.invalid/"});
        const Track track = MediaTrack(1, "", Music, Md5(tone));
        downloader.DownloadFileForTrack(track, Music);
        QTRY_COMPARE_WITH_TIMEOUT(LogText().count(noHost), 1, waitMs);
        QElapsedTimer clock;
        clock.start();
        downloader.SetDomains({"http://downloads.invalid/", MediaDomain()});
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QVERIFY2(clock.elapsed() >= 59000 && clock.elapsed() < 75000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(RequestedPaths(), QStringList{"/media/music/a/b%20c.mp3"});
    }

    // A search that was overtaken by a newer one changes nothing when it ends: the domain of the
    // newer search stays in use.
    void olderDomainSearchIsIgnored()
    {
        SKIP_UNLESS_LOOPBACK_ONLY();
        std::vector<std::string> slowList;
        for (int k = 0; k < 20; ++k)
            slowList.push_back("http://old-" + std::to_string(k) + ".invalid/");
        const QString oldDomain = QString("http://127.0.0.1:%1/old-media").arg(service->Port());
        slowList.push_back(oldDomain.toStdString());
        service->SetFaults({{"a/b%20c.mp3", QJsonObject{{"delay_ms", 200}}}});
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains(slowList);
        const Track first = MediaTrack(1, "", Music, Md5(tone));
        downloader.DownloadFileForTrack(first, Music);
        downloader.StopDownloading();
        downloader.SetDomains({MediaDomain()});
        Track second = MediaTrack(2, "", Music, Md5(tone));
        second.path = "tone.mp3";
        downloader.DownloadTracks({first, second}, Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 2, waitMs);
        QVERIFY(LogText().contains(QString::fromUtf8("Хост доступен: ") + oldDomain));
        const auto requests = service->Requests();
        QCOMPARE(int(requests.size()), 2);
        for (const auto& request : requests)
            QVERIFY2(request.Path().startsWith("/media/"), request.Path().constData());
    }

    // A period's tracks are queued with their own content types, and so with their priorities.
    void downloadsTheFilesOfAPeriod()
    {
        const Track photo = MediaTrack(1, "tone.mp3", Photo, Md5(tone));
        const Track music = MediaTrack(2, "tone2.mp3", Music, Md5(tone));
        auto period = std::make_shared<PlayablePeriod>();
        period->SetBlock(Photo, std::make_shared<PhotoBlock>(std::vector<Track>{photo}));
        period->SetBlock(Music, std::make_shared<MusicBlock>(std::vector<Track>{music}, 80));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadFilesForPeriod(*period);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 2, waitMs);
        QCOMPARE(RequestedPaths(), (QStringList{"/media/tone2.mp3", "/media/tone.mp3"}));
        QCOMPARE(recorder.notices[0].contentType, Music);
        QCOMPARE(recorder.notices[1].contentType, Photo);
        QVERIFY(ContentFilesHelper::FileForTrackExists(photo));
        QVERIFY(ContentFilesHelper::FileForTrackExists(music));
    }

    // Last of all: the user environment built here stays for the rest of the process. The code
    // is one path segment, whatever it holds.
    void relativePathGoesBelowTheObjectCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("requested");
        QTest::newRow("plain") << "shop-1" << "/media/shop-1/music/a/b%20c.mp3";
        QTest::newRow("delimiters") << "shop/1?x#y z" << "/media/shop%2F1%3Fx%23y%20z/music/a/b%20c.mp3";
        QTest::newRow("percent sign") << "%41" << "/media/%2541/music/a/b%20c.mp3";
    }

    void relativePathGoesBelowTheObjectCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, requested);
        Core::DataTypes::Auth::PlaybackObject object = TestSupport::StandInObject();
        object.code = code.toStdString();
        QVERIFY(DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(DbManager::GetInstance()->SaveAuthData(object, TestSupport::StandInServer(*service), "login",
                                                       "password", TestSupport::kStandInToken));
        Recorder recorder;
        ContentDownloader downloader(&recorder);
        downloader.SetDomains({service->MediaUrl().toStdString()});
        downloader.DownloadFileForTrack(MediaTrack(1, "", Music, Md5(tone)), Music);
        QTRY_COMPARE_WITH_TIMEOUT(int(recorder.notices.size()), 1, waitMs);
        QStringList media;
        for (const QString& path : RequestedPaths())
            if (path.startsWith("/media/"))
                media << path;
        QCOMPARE(media, QStringList{requested});
    }

private:
    // A track whose path is the stand-in's address of the media file `name`, or the relative
    // path a/b c.mp3 when `name` is empty.
    Track MediaTrack(int64_t id, const QString& name, ContentType contentType, const QString& md5) const
    {
        Track track;
        track.id = id;
        track.content_type = contentType;
        track.path = name.isEmpty() ? "a/b c.mp3" : (service->MediaUrl() + name).toStdString();
        track.md5 = md5.toStdString();
        return track;
    }

    // The stand-in's media address without its closing slash.
    std::string MediaDomain() const
    {
        return service->MediaUrl().chopped(1).toStdString();
    }

    QStringList RequestedPaths() const
    {
        QStringList paths;
        for (const auto& request : service->Requests())
            paths << QString::fromUtf8(request.Path());
        return paths;
    }

    std::unique_ptr<StandInService> service;
    QTemporaryDir media;
    const QByteArray tone = RandomBytes(40000);
    const QByteArray large = RandomBytes(4 * 1024 * 1024);
};

int main(int argc, char** argv)
{
    TestSupport::RunUnderSpedUpClock(argv, speedUp);
    QCoreApplication app(argc, argv);
    ContentDownloaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ContentDownloaderTest.moc"
