#include "CoversTest.h"

#include "DelegateList.h"
#include "SampleRows.h"

#include "support/QmlWarnings.h"

#include <QImage>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

#include <optional>

namespace {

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

} // namespace

void CoversTest::initTestCase()
{
    TestSupport::FailOnQmlWarnings();
    QImage cover(400, 400, QImage::Format_RGB32);
    cover.fill(QColor(200, 30, 160));
    QVERIFY(cover.save(dir.filePath("cover.png")));
    service = std::make_unique<StandInService>();
    QVERIFY(service->IsRunning());
}

void CoversTest::init()
{
    service->SetState({{"media", QJsonObject{{"cover.png", dir.filePath("cover.png")}}}});
    // Slow enough that the tiles change their size while it downloads.
    service->SetFaults({{".png", QJsonObject{{"delay_ms", 300}}}});
    service->ClearRequests();
}

void CoversTest::coverFetchedOnce_data()
{
    QTest::addColumn<QString>("cover");
    QTest::addColumn<int>("tiles");
    QTest::newRow("a cover in one tile") << "cover.png" << 1;
    QTest::newRow("a cover in two tiles") << "cover.png" << 2;
    QTest::newRow("a missing cover in one tile") << "missing.png" << 1;
    QTest::newRow("a missing cover in two tiles") << "missing.png" << 2;
}

// The tiles take a new size while the cover downloads and twice after it came (the window
// resized): one request, and each tile tells once of a cover that is not there.
void CoversTest::coverFetchedOnce()
{
    QFETCH(QString, cover);
    QFETCH(int, tiles);
    const bool missing = cover == "missing.png";
    std::optional<TestSupport::ExpectedQmlWarning> failure;
    if (missing)
        failure.emplace("QML RoundedPicture: .*missing\\.png");

    std::unique_ptr<QAbstractItemModel> model = ModelWithImage("Playlist", service->MediaUrl() + cover, tiles);
    DelegateList list("Playlist", model.get());
    const QList<QQuickItem*> covers = Covers(list);
    QCOMPARE(covers.size(), tiles);
    QTRY_COMPARE(service->RequestsTo(cover.toUtf8()).size(), size_t(1));

    for (int width : {640, 600, 560}) {
        const qreal before = covers.at(0)->width();
        list.Widget()->resize(width, 720);
        QTRY_VERIFY(!qFuzzyCompare(covers.at(0)->width(), before) && AllOfWidth(covers, covers.at(0)->width()));
        QTRY_VERIFY(AllWithStatus(covers, missing ? 3 : 1));
    }
    // Time for a request that a new size might have sent.
    QTest::qWait(500);
    QCOMPARE(service->RequestsTo(cover.toUtf8()).size(), size_t(1));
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

    covers.at(0)->setProperty("source", QUrl());
    QTRY_COMPARE(ImageStatus(covers.at(1)), 1);
    QCOMPARE(ImageStatus(covers.at(0)), 0);
    QCOMPARE(service->RequestsTo("cover.png").size(), size_t(1));
}
