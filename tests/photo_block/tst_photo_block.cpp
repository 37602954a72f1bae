#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/PhotoBlock.h"
#include "core/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;

namespace {

struct Start {
    int64_t id;
    qint64 atMs;
};

class PhotoObserver : public PlayableBlockObserver {
public:
    PhotoObserver() { clock.start(); }

    void BlockDidStartPlayingTrack(AbstractContentBlock&, const Track& track, bool resumed) override
    {
        QVERIFY(!resumed);
        starts.push_back({track.id, clock.elapsed()});
    }
    void BlockDidChangeProgress(AbstractContentBlock&, double, double) override {}
    void BlockDoesntPlayNextTrack(AbstractContentBlock&) override {}
    void BlockDidFailToPlayTrack(AbstractContentBlock&, const Track& track) override { failed.push_back(track.id); }

    std::vector<int64_t> Ids() const
    {
        std::vector<int64_t> ids;
        for (const Start& start : starts)
            ids.push_back(start.id);
        return ids;
    }

    QElapsedTimer clock;
    std::vector<Start> starts;
    std::vector<int64_t> failed;
};

Track MakePhoto(int64_t id, const std::string& file)
{
    Track track;
    track.id = id;
    track.path = "photos/" + file;
    track.content_type = Photo;
    return track;
}

void WritePicture(const QString& name, QColor color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(QCoreApplication::applicationDirPath() + "/photo/" + name));
}

QColor ShownColor(QWidget& widget)
{
    auto* label = widget.findChild<QLabel*>();
    if (!label || label->pixmap(Qt::ReturnByValue).isNull())
        return QColor();
    const QImage image = label->pixmap(Qt::ReturnByValue).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

constexpr qint64 kToleranceMs = 300;

} // namespace

class PhotoBlockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void slideshowAdvancesWithPhotoDuration();
    void onePhotoOnDiskStays();
    void photosThatArriveLaterJoinTheShow();
    void pauseThenStartRestartsFullDuration();
    void playTrackShowsPhotoAgain();
    void withoutWidgetTheShowWaits();
    void resizeIsNoNewStart();
    void navigationSkipsMissingFiles();
    void unreadablePhotoShowsEmptyLabel();
    void unreadablePhotoIsShownOnceItsFileIsBack();
    void blockWithoutFiles();

private:
    std::unique_ptr<QWidget> widget;
    PhotoObserver observer;
};

void PhotoBlockTest::initTestCase()
{
    Core::Settings::SetPhotosDurationSeconds(1);
    QVERIFY(QDir().mkpath(QCoreApplication::applicationDirPath() + "/photo"));
    WritePicture("red.png", Qt::red);
    WritePicture("green.png", Qt::green);
    WritePicture("blue.png", Qt::blue);
    QFile junk(QCoreApplication::applicationDirPath() + "/photo/junk.jpg");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("no picture in here");
}

void PhotoBlockTest::init()
{
    widget = std::make_unique<QWidget>();
    widget->resize(200, 100);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    observer = PhotoObserver();
}

void PhotoBlockTest::slideshowAdvancesWithPhotoDuration()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(2, "missing.png"), MakePhoto(3, "green.png"),
                      MakePhoto(4, "blue.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();

    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 4; }, 5000));
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 3, 4, 1}));
    for (size_t i = 1; i < observer.starts.size(); ++i) {
        const qint64 interval = observer.starts[i].atMs - observer.starts[i - 1].atMs;
        QVERIFY2(qAbs(interval - 1000) <= kToleranceMs, qPrintable(QString::number(interval)));
    }

    // The picture covers the widget and the widget keeps its size.
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));
    auto* label = widget->findChild<QLabel*>();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(200, 150));
    QCOMPARE(widget->size(), QSize(200, 100));
    QCOMPARE(label->size(), QSize(200, 100));
    block.Stop();
}

void PhotoBlockTest::onePhotoOnDiskStays()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(2, "missing.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();

    QTest::qWait(1500);
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));
}

// The show looks for other photos at the end of every photo duration, also while it has
// only one.
void PhotoBlockTest::photosThatArriveLaterJoinTheShow()
{
    const QString late = QCoreApplication::applicationDirPath() + "/photo/late.png";
    QFile::remove(late);
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(2, "late.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();
    QTest::qWait(1500);
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));

    WritePicture("late.png", Qt::green);
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 2; }, 1000 + kToleranceMs));
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 2}));
    QCOMPARE(ShownColor(*widget), QColor(Qt::green));
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 3; }, 1000 + kToleranceMs));
    QCOMPARE(observer.starts[2].id, int64_t(1));
    block.Stop();
    QFile::remove(late);
}

void PhotoBlockTest::pauseThenStartRestartsFullDuration()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(3, "green.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();

    QTest::qWait(600);
    block.Pause();
    QTest::qWait(600);
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));
    const qint64 resumedAt = observer.clock.elapsed();
    block.Start();
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));

    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 2; }, 3000));
    const qint64 shownAfter = observer.starts[1].atMs - resumedAt;
    QVERIFY2(qAbs(shownAfter - 1000) <= kToleranceMs, qPrintable(QString::number(shownAfter)));
}

void PhotoBlockTest::playTrackShowsPhotoAgain()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(2, "missing.png"), MakePhoto(3, "green.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.PlayTrack(3);
    QVERIFY(observer.starts.empty());
    block.Start();

    QTest::qWait(500);
    block.PlayTrack(2);
    block.PlayTrack(99);
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));
    block.PlayTrack(1);
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 1}));

    // Showing it again gave the photo its whole duration anew.
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 3; }, 3000));
    QCOMPARE(observer.starts[2].id, int64_t(3));
    const qint64 interval = observer.starts[2].atMs - observer.starts[1].atMs;
    QVERIFY2(qAbs(interval - 1000) <= kToleranceMs, qPrintable(QString::number(interval)));
}

void PhotoBlockTest::withoutWidgetTheShowWaits()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(3, "green.png")});
    block.SetObserver(&observer);
    block.Start();
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));

    QTest::qWait(1300);
    // Pausing and going on without a widget must not set a photo timer running in a loop.
    block.Pause();
    block.Start();
    QTest::qWait(300);
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));

    block.SetPhotoWidget(widget.get());
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 1}));
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 3; }, 3000));
    QCOMPARE(observer.starts[2].id, int64_t(3));
    QCOMPARE(ShownColor(*widget), QColor(Qt::green));
}

void PhotoBlockTest::resizeIsNoNewStart()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(3, "green.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();

    QTest::qWait(400);
    widget->resize(300, 300);
    QCoreApplication::processEvents();
    block.RefreshPhoto();
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));
    auto* label = widget->findChild<QLabel*>();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(400, 300));

    // The photo keeps the time it had: the next one comes a duration after the first showing.
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 2; }, 3000));
    const qint64 interval = observer.starts[1].atMs - observer.starts[0].atMs;
    QVERIFY2(qAbs(interval - 1000) <= kToleranceMs, qPrintable(QString::number(interval)));
}

void PhotoBlockTest::navigationSkipsMissingFiles()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(2, "missing.png"), MakePhoto(3, "green.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.GoToNextTrack();
    block.GoToPreviousTrack();
    QVERIFY(observer.starts.empty());

    block.Start();
    block.GoToNextTrack();
    block.GoToNextTrack();
    block.GoToPreviousTrack();
    block.GoToPreviousTrack();
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 3, 1, 3, 1}));
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));

    block.GoToNextTrack();
    block.Stop();
    block.GoToNextTrack();
    block.Start();
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 3, 1, 3, 1, 3, 1}));
    QTest::qWait(1300);
    QCOMPARE(observer.starts.back().id, int64_t(3));
}

void PhotoBlockTest::unreadablePhotoShowsEmptyLabel()
{
    PhotoBlock block({MakePhoto(5, "junk.jpg"), MakePhoto(1, "red.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();

    // A photo that was not shown did not start: it is named as failed.
    QCOMPARE(ShownColor(*widget), QColor());
    QCOMPARE(observer.failed, std::vector<int64_t> {5});
    QVERIFY(observer.starts.empty());
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 1; }, 3000));
    QCOMPARE(observer.Ids(), std::vector<int64_t> {1});
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));
}

// The only photo gives no picture: the show waits on it, and once its file is there again (the
// period starts the block when it arrives) it is shown.
void PhotoBlockTest::unreadablePhotoIsShownOnceItsFileIsBack()
{
    const QString file = QCoreApplication::applicationDirPath() + "/photo/fetched.png";
    QFile::remove(file);
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/photo/junk.jpg", file));
    PhotoBlock block({MakePhoto(7, "fetched.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();
    QCOMPARE(observer.failed, std::vector<int64_t> {7});
    QVERIFY(block.HasGivenUp());
    QTest::qWait(1300);
    QCOMPARE(observer.failed, std::vector<int64_t> {7});

    QVERIFY(QFile::remove(file));
    WritePicture("fetched.png", Qt::green);
    block.Start();
    QCOMPARE(observer.Ids(), std::vector<int64_t> {7});
    QCOMPARE(ShownColor(*widget), QColor(Qt::green));
    QVERIFY(!block.HasGivenUp());
}

void PhotoBlockTest::blockWithoutFiles()
{
    PhotoBlock empty({});
    QVERIFY(empty.HasAnyDownloadedFile());
    QVERIFY(!empty.DownloadedTrackExist());
    empty.SetObserver(&observer);
    empty.Start();
    empty.GoToNextTrack();

    PhotoBlock missing({MakePhoto(2, "missing.png"), MakePhoto(6, "..")});
    QVERIFY(!missing.HasAnyDownloadedFile());
    missing.SetObserver(&observer);
    missing.SetPhotoWidget(widget.get());
    missing.Start();
    QTest::qWait(100);
    QVERIFY(observer.starts.empty());
    QCOMPARE(empty.GetContentType(), Core::DataTypes::Playback::Photo);
    QVERIFY(!missing.CurrentTrackIsVideo());
}

QTEST_MAIN(PhotoBlockTest)
#include "tst_photo_block.moc"
