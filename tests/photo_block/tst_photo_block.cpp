#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/PhotoBlock.h"
#include "core/settings/Settings.h"
#include "support/AppLog.h"
#include "support/PhonePhoto.h"
#include "support/ProgressiveJpeg.h"
#include "support/ResidentMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QThreadPool>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using TestSupport::ResidentMb;

// Lists of photo ids print in the messages of failed comparisons.
namespace QTest {
template <>
char* toString(const std::vector<int64_t>& ids)
{
    QStringList texts;
    for (int64_t id : ids)
        texts << QString::number(id);
    return qstrdup(qPrintable("{" + texts.join(", ") + "}"));
}
} // namespace QTest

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
        if (reaction)
            reaction();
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

    // Runs the event loop until `count` photos have been told as started.
    bool WaitForStarts(size_t count) const
    {
        return QTest::qWaitFor([&] { return starts.size() >= count; }, 5000) && starts.size() == count;
    }

    QElapsedTimer clock;
    std::vector<Start> starts;
    std::vector<int64_t> failed;
    // Runs after a start has been recorded.
    std::function<void()> reaction;
};

Track MakePhoto(int64_t id, const std::string& file)
{
    Track track;
    track.id = id;
    track.path = "photos/" + file;
    track.content_type = Photo;
    return track;
}

void WritePicture(const QString& name, QColor color, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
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

// Within what JPEG's compression changes of a plain colour.
bool IsNear(const QColor& shown, const QColor& expected)
{
    return qAbs(shown.red() - expected.red()) < 8 && qAbs(shown.green() - expected.green()) < 8
        && qAbs(shown.blue() - expected.blue()) < 8;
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
    void aShowingIsToldOnce_data();
    void aShowingIsToldOnce();
    void cameraPhotoDecodedAtTheSizeShown();
    void phonePhotoShownUpright_data();
    void phonePhotoShownUpright();
    void stoppedBlocksHoldNoPicture();
    void blockGoneWhileItsPhotoIsDecoded_data();
    void blockGoneWhileItsPhotoIsDecoded();
    void navigationSkipsMissingFiles();
    void unreadablePhotoShowsEmptyLabel();
    void unreadablePhotoIsShownOnceItsFileIsBack();
    void blockWithoutFiles();
    void tooLargePhotoIsRefusedAndTheShowGoesOn();
    void largestPhotosShow_data();
    void largestPhotosShow();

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
    // Progressive, so that decoding one whole would hold all of it.
    const auto write = [](const QString& name, QSize size, TestSupport::JpegColours colours) {
        const QString file = QCoreApplication::applicationDirPath() + "/photo/" + name;
        return QFile::exists(file) || TestSupport::WriteProgressiveJpeg(file, size, colours);
    };
    QVERIFY(write("huge.jpg", QSize(16000, 12000), TestSupport::JpegColours::Grey));
    QVERIFY(write("phone48.jpg", QSize(8000, 6000), TestSupport::JpegColours::Colour420));
    QVERIFY(write("camera50.jpg", QSize(8688, 5792), TestSupport::JpegColours::Colour420));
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

    QVERIFY(observer.WaitForStarts(1));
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
    QVERIFY(observer.WaitForStarts(2));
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

    // Nobody sees the photo: it is not told as started.
    QTest::qWait(1300);
    // Pausing and going on without a widget must not set a photo timer running in a loop.
    block.Pause();
    block.Start();
    QTest::qWait(300);
    QVERIFY(observer.starts.empty());

    // Its showing begins when it first appears in a widget.
    block.SetPhotoWidget(widget.get());
    QVERIFY(observer.WaitForStarts(1));
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));
    QVERIFY(observer.WaitForStarts(2));
    QCOMPARE(observer.starts[1].id, int64_t(3));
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
    auto* label = widget->findChild<QLabel*>();
    QTRY_COMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(400, 300));
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));

    // The photo keeps the time it had: the next one comes a duration after the first showing.
    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 2; }, 3000));
    const qint64 interval = observer.starts[1].atMs - observer.starts[0].atMs;
    QVERIFY2(qAbs(interval - 1000) <= kToleranceMs, qPrintable(QString::number(interval)));
}

void PhotoBlockTest::aShowingIsToldOnce_data()
{
    QTest::addColumn<QString>("change");
    // The full-screen window gives the photo widget again, hands it to a video advertisement and
    // takes it back, or is closed and opened anew.
    for (const char* change : {"the same widget again", "another widget", "taken away and given back",
                               "taken away, then another widget"})
        QTest::newRow(change) << QString(change);
}

// The photo on screen goes on in the widget it is given; only the next photo is a new showing, a
// photo duration later.
void PhotoBlockTest::aShowingIsToldOnce()
{
    QFETCH(QString, change);
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(3, "green.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();
    QVERIFY(observer.WaitForStarts(1));

    QWidget other;
    other.resize(300, 300);
    QWidget* shownIn = change.endsWith("another widget") ? &other : widget.get();
    if (change.startsWith("taken away")) {
        block.SetPhotoWidget(nullptr);
        // Nobody sees the show meanwhile: it waits.
        QTest::qWait(1300);
        QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));
    }
    const qint64 givenAt = observer.clock.elapsed();
    block.SetPhotoWidget(shownIn);
    QTRY_COMPARE(ShownColor(*shownIn), QColor(Qt::red));
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1}));

    QVERIFY(observer.WaitForStarts(2));
    QCOMPARE(observer.starts[1].id, int64_t(3));
    QCOMPARE(ShownColor(*shownIn), QColor(Qt::green));
    const qint64 shownAfter = observer.starts[1].atMs - givenAt;
    // Its time counts from the showing, not from the block's start; a busy machine may be late.
    QVERIFY2(shownAfter >= 1000 - kToleranceMs && shownAfter < 2500, qPrintable(QString::number(shownAfter)));
    block.Stop();
}

// The GUI thread does not wait for a large photo: the call that shows it returns before its
// picture is there, and the photo is told as started once it is. It covers the widget at the
// widget's size.
void PhotoBlockTest::cameraPhotoDecodedAtTheSizeShown()
{
    WritePicture("camera.jpg", Qt::blue, QSize(4000, 3000));
    PhotoBlock block({MakePhoto(8, "camera.jpg")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();
    QVERIFY(observer.starts.empty());
    QCOMPARE(ShownColor(*widget), QColor());

    QVERIFY(observer.WaitForStarts(1));
    QVERIFY(IsNear(ShownColor(*widget), Qt::blue));
    QCOMPARE(widget->findChild<QLabel*>()->pixmap(Qt::ReturnByValue).size(), QSize(200, 150));
    block.Stop();
}

void PhotoBlockTest::phonePhotoShownUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("1: as stored") << 1;
    QTest::newRow("3: upside down") << 3;
    QTest::newRow("6: turned to the right") << 6;
    QTest::newRow("8: turned to the left") << 8;
}

// A phone stores a photo as its camera lies and tells in the EXIF tag how to turn it: the show
// turns it, and covers the widget with it as it stands turned.
void PhotoBlockTest::phonePhotoShownUpright()
{
    QFETCH(int, orientation);
    const QString name = QString("phone%1.jpg").arg(orientation);
    QVERIFY(TestSupport::WritePhonePhoto(QCoreApplication::applicationDirPath() + "/photo/" + name, orientation));
    PhotoBlock block({MakePhoto(9, name.toStdString())});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();
    QVERIFY(observer.WaitForStarts(1));

    auto* label = widget->findChild<QLabel*>();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(200, 266));
    const QImage shown = label->grab().toImage();
    const int inside = 8;
    const QList<std::pair<Qt::Corner, QPoint>> corners = {
        {Qt::TopLeftCorner, QPoint(inside, inside)},
        {Qt::TopRightCorner, QPoint(shown.width() - inside, inside)},
        {Qt::BottomLeftCorner, QPoint(inside, shown.height() - inside)},
        {Qt::BottomRightCorner, QPoint(shown.width() - inside, shown.height() - inside)}};
    QStringList wrong;
    for (const auto& [corner, point] : corners) {
        const QColor colour = shown.pixelColor(point);
        if (!TestSupport::NearColour(colour, TestSupport::PhonePhotoQuarter(corner)))
            wrong << QString("%1, %2: %3").arg(point.x()).arg(point.y()).arg(colour.name());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    block.Stop();
}

// Blocks stay alive after they stop (a chain of periods keeps those of its ended periods): what
// they decoded must not. One camera photo decoded whole is 48 MB.
void PhotoBlockTest::stoppedBlocksHoldNoPicture()
{
    WritePicture("camera.jpg", Qt::blue, QSize(4000, 3000));
    std::vector<std::unique_ptr<PhotoBlock>> stopped;
    const auto playOnce = [&] {
        auto block = std::make_unique<PhotoBlock>(std::vector<Track> {MakePhoto(8, "camera.jpg")});
        block->SetObserver(&observer);
        block->SetPhotoWidget(widget.get());
        const size_t shown = observer.starts.size();
        block->Start();
        QVERIFY(observer.WaitForStarts(shown + 1));
        block->Stop();
        stopped.push_back(std::move(block));
    };
    // The first ones leave the allocator's pools and Qt's caches grown.
    playOnce();
    playOnce();
    const double before = ResidentMb();
    for (int round = 0; round < 6; ++round)
        playOnce();
    const double grown = ResidentMb() - before;
    QVERIFY2(grown < 30, qPrintable(QString("%1 MB more resident after 6 blocks").arg(grown)));
    // The label shows nothing after the stop, and holds no picture either.
    QCOMPARE(ShownColor(*widget), QColor());
}

void PhotoBlockTest::blockGoneWhileItsPhotoIsDecoded_data()
{
    QTest::addColumn<bool>("whileTelling");
    QTest::newRow("before its picture is there") << false;
    QTest::newRow("while it tells of its photo") << true;
}

// A period that goes drops its blocks whenever it goes; a picture decoded for a block that has
// gone reaches nothing (AddressSanitizer tells of it otherwise).
void PhotoBlockTest::blockGoneWhileItsPhotoIsDecoded()
{
    QFETCH(bool, whileTelling);
    WritePicture("camera.jpg", Qt::blue, QSize(4000, 3000));
    auto block = std::make_unique<PhotoBlock>(std::vector<Track> {MakePhoto(8, "camera.jpg"), MakePhoto(1, "red.png")});
    block->SetObserver(&observer);
    block->SetPhotoWidget(widget.get());
    observer.reaction = [&] { block.reset(); };
    block->Start();
    if (whileTelling) {
        QVERIFY(observer.WaitForStarts(1));
        QVERIFY(!block);
    } else {
        block.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(observer.starts.size(), size_t(whileTelling ? 1 : 0));
}

void PhotoBlockTest::navigationSkipsMissingFiles()
{
    PhotoBlock block({MakePhoto(1, "red.png"), MakePhoto(2, "missing.png"), MakePhoto(3, "green.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.GoToNextTrack();
    block.GoToPreviousTrack();
    QVERIFY(observer.starts.empty());

    // Each step waits for its photo to show: one skipped before its picture appeared was not seen.
    block.Start();
    QVERIFY(observer.WaitForStarts(1));
    const std::vector<void (PhotoBlock::*)()> steps {&PhotoBlock::GoToNextTrack, &PhotoBlock::GoToNextTrack,
                                                     &PhotoBlock::GoToPreviousTrack, &PhotoBlock::GoToPreviousTrack,
                                                     &PhotoBlock::GoToNextTrack};
    for (const auto step : steps) {
        const size_t shown = observer.starts.size();
        (block.*step)();
        QVERIFY(observer.WaitForStarts(shown + 1));
    }
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 3, 1, 3, 1, 3}));
    QCOMPARE(ShownColor(*widget), QColor(Qt::green));

    // A stopped show starts again at the first photo on disk.
    block.Stop();
    block.GoToNextTrack();
    block.Start();
    QVERIFY(observer.WaitForStarts(7));
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 3, 1, 3, 1, 3, 1}));
    QVERIFY(observer.WaitForStarts(8));
    QCOMPARE(observer.starts.back().id, int64_t(3));
}

void PhotoBlockTest::unreadablePhotoShowsEmptyLabel()
{
    PhotoBlock block({MakePhoto(5, "junk.jpg"), MakePhoto(1, "red.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();

    // A photo that was not shown did not start: it is named as failed.
    QTRY_COMPARE(observer.failed, std::vector<int64_t> {5});
    QCOMPARE(ShownColor(*widget), QColor());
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
    QTRY_COMPARE(observer.failed, std::vector<int64_t> {7});
    QVERIFY(block.HasGivenUp());
    QTest::qWait(1300);
    QCOMPARE(observer.failed, std::vector<int64_t> {7});

    QVERIFY(QFile::remove(file));
    WritePicture("fetched.png", Qt::green);
    block.Start();
    QVERIFY(observer.WaitForStarts(1));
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

// A photo too large to decode is not decoded: it is said once, however often the show comes back
// to it, shows no picture for its photo duration and is no failed download (nothing fetches it
// again); the next photo shows.
void PhotoBlockTest::tooLargePhotoIsRefusedAndTheShowGoesOn()
{
    TestSupport::ClearLog();
    PhotoBlock block({MakePhoto(9, "huge.jpg"), MakePhoto(1, "red.png")});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();

    QVERIFY(QTest::qWaitFor([&] { return observer.starts.size() == 2; }, 8000));
    QCOMPARE(observer.Ids(), (std::vector<int64_t> {1, 1}));
    QCOMPARE(observer.failed, std::vector<int64_t> {});
    const QStringList said = TestSupport::LogEntries().filter(QString::fromUtf8("Фото слишком большое"));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].endsWith(QString::fromUtf8("16000×12000 (192 Мп, показываются фото до 64 Мп): ")
                              + QCoreApplication::applicationDirPath() + "/photo/huge.jpg"),
             qPrintable(said[0]));
    QCOMPARE(ShownColor(*widget), QColor(Qt::red));
    block.Stop();
}

void PhotoBlockTest::largestPhotosShow_data()
{
    QTest::addColumn<QString>("file");
    // Covering the 200 x 100 widget.
    QTest::addColumn<QSize>("shown");
    QTest::newRow("a 48-megapixel phone photo") << "phone48.jpg" << QSize(200, 150);
    QTest::newRow("a 50-megapixel camera photo") << "camera50.jpg" << QSize(200, 133);
}

void PhotoBlockTest::largestPhotosShow()
{
    QFETCH(QString, file);
    QFETCH(QSize, shown);
    PhotoBlock block({MakePhoto(10, file.toStdString())});
    block.SetObserver(&observer);
    block.SetPhotoWidget(widget.get());
    block.Start();
    QVERIFY(observer.WaitForStarts(1));
    QVERIFY(IsNear(ShownColor(*widget), QColor(128, 128, 128)));
    QCOMPARE(widget->findChild<QLabel*>()->pixmap(Qt::ReturnByValue).size(), shown);
    block.Stop();
}

QTEST_MAIN(PhotoBlockTest)
#include "tst_photo_block.moc"
