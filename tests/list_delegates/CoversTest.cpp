#include "CoversTest.h"

#include "DelegateList.h"
#include "SampleRows.h"

#include "support/ProgressiveJpeg.h"
#include "support/QmlWarnings.h"
#include "core/utilities/ImageUtils.h"
#include "ui/ui_kit/PictureDownloads.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <functional>

#include <optional>

namespace {

// How long the stand-in holds every picture back; the tiles resize or turn away meanwhile.
constexpr int kDownloadMs = 2000;
// Time enough for a held download on a loaded machine.
constexpr int kDownloadTimeoutMs = kDownloadMs + 10000;

// The cover images of the tiles, once each has its size.
QList<QQuickItem*> Covers(const DelegateList& list)
{
    QList<QQuickItem*> covers;
    for (QQuickItem* row : list.Rows())
        covers << PartOf(row, "image");
    return covers;
}

bool AllOfWidth(const QList<QQuickItem*>& covers, qreal width)
{
    for (QQuickItem* cover : covers) {
        if (!qFuzzyCompare(cover->width(), width))
            return false;
    }
    return true;
}

bool AllWithStatus(const QList<QQuickItem*>& covers, int status)
{
    for (QQuickItem* cover : covers) {
        if (ImageStatus(cover) != status)
            return false;
    }
    return true;
}

// Once a tile took a new size it has loaded for it: it fetched anew (the request is under way) or
// decoded what it had and shows it.
void LoadedAtTheirSize()
{
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

bool DownloadUnderWay(const DelegateList& list)
{
    QNetworkAccessManager* network = list.Widget()->engine()->networkAccessManager();
    const QList<QNetworkReply*> replies = network->findChildren<QNetworkReply*>();
    return std::any_of(replies.begin(), replies.end(), [](QNetworkReply* reply) { return !reply->isFinished(); });
}

} // namespace

void CoversTest::initTestCase()
{
    TestSupport::FailOnQmlWarnings();
    QImage cover(400, 400, QImage::Format_RGB32);
    cover.fill(QColor(200, 30, 160));
    QVERIFY(cover.save(dir.filePath("cover.png")));
    QVERIFY(TestSupport::WriteProgressiveJpeg(dir.filePath("camera.jpg"), QSize(8688, 5792),
                                              TestSupport::JpegColours::Colour420));
    QVERIFY(TestSupport::WriteProgressiveJpeg(dir.filePath("huge.jpg"), QSize(16000, 12000)));
    // Zeros, written in a moment.
    QFile endless(dir.filePath("endless.jpg"));
    QVERIFY(endless.open(QIODevice::WriteOnly) && endless.resize(Core::Utilities::ImageUtils::kLargestPictureBytes + 1));
    service = std::make_unique<StandInService>();
    QVERIFY(service->IsRunning());
}

void CoversTest::init()
{
    service->SetState({{"media", QJsonObject{{"cover.png", dir.filePath("cover.png")}}}});
    service->SetFaults({{".png", QJsonObject{{"delay_ms", kDownloadMs}}}});
    service->ClearRequests();
}

void CoversTest::coverFetchedOnce_data()
{
    QTest::addColumn<QString>("cover");
    QTest::addColumn<int>("tiles");
    // As when another part of the screen fetched from the web before the covers.
    QTest::addColumn<bool>("engineFetchedBefore");
    QTest::newRow("a cover in one tile") << "cover.png" << 1 << false;
    QTest::newRow("a cover in two tiles") << "cover.png" << 2 << false;
    QTest::newRow("a cover in two tiles of an engine that fetched before") << "cover.png" << 2 << true;
    QTest::newRow("a missing cover in one tile") << "missing.png" << 1 << false;
    QTest::newRow("a missing cover in two tiles") << "missing.png" << 2 << false;
}

// The tiles take a new size while the cover downloads and twice after it came (the window
// resized): one request, and each tile tells once of a cover that is not there.
void CoversTest::coverFetchedOnce()
{
    QFETCH(QString, cover);
    QFETCH(int, tiles);
    QFETCH(bool, engineFetchedBefore);
    const bool missing = cover == "missing.png";
    std::optional<TestSupport::ExpectedQmlWarning> failure;
    if (missing)
        failure.emplace("QML RoundedPicture: .*missing\\.png");

    std::unique_ptr<QAbstractItemModel> model = ModelWithImage("Playlist", service->MediaUrl() + cover, tiles);
    DelegateList list("Playlist", model.get());
    if (engineFetchedBefore)
        QVERIFY(list.Widget()->engine()->networkAccessManager());
    const QList<QQuickItem*> covers = Covers(list);
    QCOMPARE(covers.size(), tiles);
    QTRY_COMPARE(service->RequestsTo(cover.toUtf8()).size(), size_t(1));

    for (int width : {640, 600, 560}) {
        const qreal before = covers.at(0)->width();
        list.Widget()->resize(width, 720);
        QTRY_VERIFY(!qFuzzyCompare(covers.at(0)->width(), before) && AllOfWidth(covers, covers.at(0)->width()));
        if (width == 640)
            QVERIFY2(AllWithStatus(covers, 2), "the cover came before the tiles took their new size");
        QTRY_VERIFY_WITH_TIMEOUT(AllWithStatus(covers, missing ? 3 : 1), kDownloadTimeoutMs);
        // A request that the new size sent would be held back by the stand-in now.
        LoadedAtTheirSize();
        QVERIFY(!DownloadUnderWay(list));
        QCOMPARE(service->RequestsTo(cover.toUtf8()).size(), size_t(1));
    }
    QVERIFY(AllWithStatus(covers, missing ? 3 : 1));
    if (failure)
        QCOMPARE(failure->Count(), tiles);
}

// A tile that turns to another picture while its cover downloads leaves the download to the
// other tile of the address.
void CoversTest::downloadGoesOnForTheTilesThatWait()
{
    std::unique_ptr<QAbstractItemModel> model = ModelWithImage("Playlist", service->MediaUrl() + "cover.png", 2);
    DelegateList list("Playlist", model.get());
    const QList<QQuickItem*> covers = Covers(list);
    QCOMPARE(covers.size(), 2);
    QTRY_COMPARE(service->RequestsTo("cover.png").size(), size_t(1));

    QVERIFY2(AllWithStatus(covers, 2), "the cover came before the tile turned away");
    covers.at(0)->setProperty("source", QUrl());
    QTRY_COMPARE_WITH_TIMEOUT(ImageStatus(covers.at(1)), 1, kDownloadTimeoutMs);
    QCOMPARE(ImageStatus(covers.at(0)), 0);
    QCOMPARE(service->RequestsTo("cover.png").size(), size_t(1));
}

// One told of a failed download that withdraws and fetches the address again waits for a
// download of its own, and hears of it once.
void CoversTest::waiterThatFetchesAgainWhenToldGetsADownloadOfItsOwn()
{
    service->SetFaults({});
    QQmlEngine engine;
    UI::PictureDownloads* downloads = UI::PictureDownloads::Of(&engine);
    const QUrl url(service->MediaUrl() + "missing.png");
    const QObject waiter;
    QList<size_t> requestsWhenTold;
    std::function<void()> fetch = [&] {
        downloads->Fetch(url, &waiter, [&](const QByteArray&, const QString&) {
            requestsWhenTold << service->RequestsTo("missing.png").size();
            if (requestsWhenTold.size() == 1) {
                downloads->Withdraw(url, &waiter);
                fetch();
            }
        });
    };
    fetch();
    QTRY_COMPARE(requestsWhenTold.size(), 2);
    QCOMPARE(requestsWhenTold, (QList<size_t>{1, 2}));
    // Its download ends without a word more.
    QTRY_VERIFY(engine.networkAccessManager()->findChildren<QNetworkReply*>().isEmpty());
    QCOMPARE(requestsWhenTold.size(), 2);
}

void CoversTest::coverAboveTheLargestIsRefused_data()
{
    QTest::addColumn<QString>("cover");
    // What the tile says; empty when the cover shows.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a 50-megapixel progressive photo") << "camera.jpg" << "";
    QTest::newRow("a 16000 x 12000 progressive photo") << "huge.jpg" << "too large to decode: .*huge\\.jpg: 16000 x 12000";
    QTest::newRow("a download above the largest read") << "endless.jpg" << "download above \\d+ bytes: .*endless\\.jpg";
}

// A cover too large to decode, or to download, is refused before it takes the memory: the tile
// keeps its placeholder and says why once.
void CoversTest::coverAboveTheLargestIsRefused()
{
    QFETCH(QString, cover);
    QFETCH(QString, refusal);
    service->SetState({{"media", QJsonObject{{cover, dir.filePath(cover)}}}});
    service->SetFaults({});
    std::optional<TestSupport::ExpectedQmlWarning> warning;
    if (!refusal.isEmpty())
        warning.emplace("QML RoundedPicture: Picture " + refusal);
    std::unique_ptr<QAbstractItemModel> model = ModelWithImage("Playlist", service->MediaUrl() + cover);
    DelegateList list("Playlist", model.get());
    const QList<QQuickItem*> covers = Covers(list);
    QCOMPARE(covers.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(ImageStatus(covers.at(0)) == 1 || ImageStatus(covers.at(0)) == 3, kDownloadTimeoutMs);
    QCOMPARE(ImageStatus(covers.at(0)), refusal.isEmpty() ? 1 : 3);
    if (warning)
        QCOMPARE(warning->Count(), 1);
}
