/*
 * Runs PicsLoader against a local StandInService: a test queues pictures for labels, spins the
 * event loop until the last label shows a pixmap, then compares the requests the service recorded.
 * Pictures writes the files, Media() maps their names to paths for the service, and init() hands
 * that map over before each test. The tests wait for the picture queued last, so no download is
 * left over for the next one. The stall case runs as a probe in a process of its own, where main()
 * executes Probes instead of PicsLoaderTest.
 */
#include "core/networking/PicsLoader.h"
#include "core/utilities/ImageUtils.h"
#include "support/PhonePhoto.h"
#include "support/ProgressiveJpeg.h"
#include "support/SelfProbe.h"
#include "support/StandInService.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using Core::Networking::PicsLoader;
using namespace TestSupport;

namespace {

// Red pictures a.png, b.png and c.png (80 x 80), wide.png (80 x 40), text.png, which holds no
// picture, and a phone's photos phone1.jpg, phone3.jpg, phone6.jpg and phone8.jpg (their EXIF tag).
class Pictures {
public:
    // Writes all files once per object. The text may stay in the QFile buffer until the
    // constructor ends and the local QFile is destroyed, so the files are complete only after
    // construction.
    Pictures()
    {
        for (const char* name : {"a.png", "b.png", "c.png"})
            Save(name, QSize(80, 80));
        Save("wide.png", QSize(80, 40));
        QFile text(dir.filePath("text.png"));
        text.open(QIODevice::WriteOnly);
        text.write("no picture here");
        for (int orientation : {1, 3, 6, 8})
            TestSupport::WritePhonePhoto(dir.filePath(PhonePhoto(orientation)), orientation);
        // 16000 x 12000 is 192 million pixels, 768 million bytes at four bytes a pixel, while the
        // compressed file itself stays a valid JPEG.
        TestSupport::WriteProgressiveJpeg(dir.filePath("huge.jpg"), QSize(16000, 12000));
        // A picture that would show, with zeros after it up to above the largest download read.
        QFile::copy(dir.filePath("a.png"), dir.filePath("padded.png"));
        QFile padded(dir.filePath("padded.png"));
        // ReadWrite keeps the copied picture; WriteOnly alone would truncate the file on opening.
        // One byte above the limit is the smallest size to be turned down, so a limit off by one
        // shows too.
        padded.open(QIODevice::ReadWrite);
        padded.resize(Core::Utilities::ImageUtils::kLargestPictureBytes + 1);
    }

    static QString PhonePhoto(int orientation) { return QString("phone%1.jpg").arg(orientation); }

    // Only names listed here have a file behind them. missing.png of failedDownloads() is left out
    // on purpose of its row, and a new picture has to be added here as well as in the constructor.
    QJsonObject Media() const
    {
        QJsonObject media;
        for (const char* name : {"a.png", "b.png", "c.png", "wide.png", "text.png", "huge.jpg", "padded.png"})
            media[name] = dir.filePath(name);
        for (int orientation : {1, 3, 6, 8})
            media[PhonePhoto(orientation)] = dir.filePath(PhonePhoto(orientation));
        return media;
    }

private:
    // The suffix of the name selects the format. The picture is opaque all over, so a transparent
    // pixel in a label comes from the loader's shaping and not from the file.
    void Save(const QString& name, const QSize& size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(dir.filePath(name));
    }

    // Removes the directory with its files on destruction, so a Pictures object has to outlive the
    // service that is given its paths.
    QTemporaryDir dir;
};

// The label is never shown on screen; resize() alone gives it the size that pictures are fitted
// to. Ownership by unique_ptr lets destroyedLabels() delete a label in the middle of a download.
std::unique_ptr<QLabel> Label(int width = 40, int height = 40)
{
    auto label = std::make_unique<QLabel>();
    label->resize(width, height);
    return label;
}

bool Shows(const QLabel& label)
{
    return !label.pixmap(Qt::ReturnByValue).isNull();
}

// The coordinates are those of the pixmap, not of the label: wide.png gives a 40 x 20 pixmap in a
// 40 x 40 label, so y has to stay below 20 there.
int Alpha(const QLabel& label, int x, int y)
{
    return qAlpha(label.pixmap(Qt::ReturnByValue).toImage().pixel(x, y));
}

} // namespace

class PicsLoaderTest : public QObject {
    Q_OBJECT

private slots:
    // When this check fails, QtTest runs none of the test functions, which would otherwise each
    // wait in vain for pictures.
    void initTestCase()
    {
        service = std::make_unique<StandInService>();
        QVERIFY(service->IsRunning());
    }

    // Runs before each test function and each data row; with the requests cleared, Downloads()
    // lists only what the current one caused.
    void init()
    {
        service->SetState({{"media", pictures.Media()}});
        service->ClearRequests();
    }

    // One download at a time, in call order; the same address twice is downloaded twice.
    void queueInCallOrder()
    {
        service->SetFaults({{".png", QJsonObject{{"delay_ms", 250}}}});
        const auto first = Label(), second = Label(), third = Label();
        Show("a.png", first.get());
        Show("b.png", second.get());
        Show("a.png", third.get());
        QTRY_COMPARE(Downloads(), QStringList{"a.png"});
        // 150 ms is shorter than the 250 ms that the answer for a.png is held back, so a loader
        // working in parallel would have asked for b.png by now.
        QTest::qWait(150);
        QCOMPARE(Downloads(), QStringList{"a.png"});
        QTRY_VERIFY(Shows(*third));
        // No waiting is needed here: the third picture comes last, so the first two must have been
        // delivered before it.
        QVERIFY(Shows(*first) && Shows(*second));
        QCOMPARE(Downloads(), (QStringList{"a.png", "b.png", "a.png"}));

        // The loader's network manager belongs to the application; no finished reply stays.
        QCOMPARE(qApp->findChildren<QNetworkAccessManager*>().size(), 1);
        // findChildren() searches all levels and so finds replies that are children of the
        // manager. The check is repeated because the event loop may still have to delete the last
        // one.
        QTRY_VERIFY(qApp->findChildren<QNetworkReply*>().isEmpty());
    }

    // Removing an address drops all waiting entries with it, here both labels of b.png, but leaves
    // a download already under way alone: a.png is still delivered.
    void removeTask()
    {
        service->SetFaults({{"a.png", QJsonObject{{"delay_ms", 250}}}});
        const auto a = Label(), b1 = Label(), b2 = Label(), c = Label();
        Show("a.png", a.get());
        Show("b.png", b1.get());
        Show("b.png", b2.get());
        Show("c.png", c.get());
        // a.png must have reached the service before RemoveTask() is called; otherwise it could
        // still be a waiting entry and the test would check the wrong case.
        QTRY_COMPARE(Downloads(), QStringList{"a.png"});
        PicsLoader::RemoveTask(Url("b.png"));
        PicsLoader::RemoveTask(Url("a.png"));
        QTRY_VERIFY(Shows(*c));
        QVERIFY(Shows(*a));
        QVERIFY(!Shows(*b1) && !Shows(*b2));
        QCOMPARE(Downloads(), (QStringList{"a.png", "c.png"}));
    }

    // A label destroyed while waiting is skipped; one destroyed while its picture downloads gets
    // nothing, and the queue goes on.
    void destroyedLabels()
    {
        service->SetFaults({{"a.png", QJsonObject{{"delay_ms", 250}}}});
        auto downloading = Label();
        auto waiting = Label();
        const auto last = Label();
        Show("a.png", downloading.get());
        Show("b.png", waiting.get());
        Show("c.png", last.get());
        // From here on a.png is downloading and b.png waits, so the two resets below hit one label
        // in each state. The 250 ms delay leaves time for them.
        QTRY_COMPARE(Downloads(), QStringList{"a.png"});
        downloading.reset();
        waiting.reset();
        QTRY_VERIFY(Shows(*last));
        QCOMPARE(Downloads(), (QStringList{"a.png", "c.png"}));
    }

    void failedDownloads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not a picture") << "text.png";
        QTest::newRow("not found") << "missing.png";
        QTest::newRow("refused") << "";
        QTest::newRow("too large to decode") << "huge.jpg";
        QTest::newRow("a download above the largest read") << "padded.png";
    }

    // The failing picture is queued first, so the next label can show its own only after the
    // failure was dealt with and the queue moved on.
    void failedDownloads()
    {
        QFETCH(QString, name);
        const auto failing = Label(), next = Label();
        // Setting a pixmap clears a QLabel's text, so unchanged text proves that the loader did
        // not touch the label.
        failing->setText("as it was");
        if (name.isEmpty())
            PicsLoader::DisplayPic("http://127.0.0.1:1/a.png", failing.get(), 0);
        else
            Show(name, failing.get());
        Show("a.png", next.get());
        QTRY_VERIFY(Shows(*next));
        QVERIFY(!Shows(*failing));
        QCOMPARE(failing->text(), QString("as it was"));
    }

    // Alpha at a corner, at the middle of the left edge and at the centre of the shown picture.
    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QList<int>>("alphas");
        QTest::newRow("circle") << "a.png" << 0 << QSize(40, 40) << QList<int>{0, 255, 255};
        QTest::newRow("rounded corners") << "a.png" << 6 << QSize(40, 40) << QList<int>{0, 255, 255};
        // The ellipse of the label's square: the lower edge of the picture is cut straight.
        QTest::newRow("wide picture, circle") << "wide.png" << 0 << QSize(40, 20) << QList<int>{0, 0, 255};
    }

    void shapes()
    {
        QFETCH(QString, name);
        QFETCH(int, radius);
        QFETCH(QSize, shown);
        QFETCH(QList<int>, alphas);
        const auto label = Label();
        PicsLoader::DisplayPic(Url(name), label.get(), radius);
        QTRY_VERIFY(Shows(*label));
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), shown);
        // The samples are the top left pixel, the middle of the left edge and the middle of the
        // bottom row: (0, 0), (0, 20) and (20, 39) for a 40 x 40 picture.
        QCOMPARE((QList<int>{Alpha(*label, 0, 0), Alpha(*label, 0, shown.height() / 2),
                             Alpha(*label, shown.width() / 2, shown.height() - 1)}),
                 alphas);
    }

    // The rows differ only in the tag; the expected size and colours are the same for all four,
    // since the pictures have to look alike once turned.
    void phonePhotoUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("1: as stored") << 1;
        QTest::newRow("3: upside down") << 3;
        QTest::newRow("6: turned to the right") << 6;
        QTest::newRow("8: turned to the left") << 8;
    }

    // A phone's photo is shown as its EXIF tag turns it, fitted to the label as it stands turned.
    void phonePhotoUpright()
    {
        QFETCH(int, orientation);
        // Tags 6 and 8 swap width and height. Fitting such a photo as stored would give 60 x 45,
        // and 45 x 60 after the turn, instead of the 60 x 80 expected below.
        const auto label = Label(60, 80);
        PicsLoader::DisplayPic(Url(Pictures::PhonePhoto(orientation)), label.get(), 6);
        QTRY_VERIFY(Shows(*label));
        const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(shown.size(), QSize(60, 80));
        // The points are the centres of the quarters, at 1/4 and 3/4 of 60 and 80, away from the
        // rounded corners and from the seams that JPEG blurs.
        const QList<std::pair<Qt::Corner, QPoint>> quarters = {{Qt::TopLeftCorner, QPoint(15, 20)},
                                                               {Qt::TopRightCorner, QPoint(45, 20)},
                                                               {Qt::BottomLeftCorner, QPoint(15, 60)},
                                                               {Qt::BottomRightCorner, QPoint(45, 60)}};
        // Collects every deviating quarter before failing, so that one message shows whether the
        // picture is turned the wrong way or merely off in colour.
        QStringList wrong;
        for (const auto& [corner, point] : quarters) {
            const QColor colour = shown.pixelColor(point);
            if (!NearColour(colour, PhonePhotoQuarter(corner)))
                wrong << QString("%1, %2: %3").arg(point.x()).arg(point.y()).arg(colour.name());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // Under a clock a hundred times as fast.
    void stalledRequestTimesOut()
    {
        // At this speed 30 seconds of the probe's clock pass in 0.3 seconds.
        const ProbeRun run = RunSpedUpProbe("stalledRequestTimesOut", 100);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

private:
    std::string Url(const QString& name) const
    {
        return (service->MediaUrl() + name).toStdString();
    }

    void Show(const QString& name, QLabel* label) const
    {
        PicsLoader::DisplayPic(Url(name), label, 0);
    }

    // Names in the order the service recorded them, cut after the last slash of the path. A
    // request that never reached the service does not appear.
    QStringList Downloads() const
    {
        QStringList names;
        for (const auto& request : service->Requests())
            names << QString::fromUtf8(request.Path().mid(request.Path().lastIndexOf('/') + 1));
        return names;
    }

    // Declared before the service and therefore destroyed after it, so the files exist as long as
    // the service does.
    Pictures pictures;
    std::unique_ptr<StandInService> service;
};

// Builds its own pictures and service, because it runs in another process than PicsLoaderTest and
// shares no objects with it.
class Probes : public QObject {
    Q_OBJECT

private slots:
    void stalledRequestTimesOut()
    {
        Pictures pictures;
        StandInService service;
        QVERIFY(service.IsRunning());
        service.SetState({{"media", pictures.Media()}, {"faults", QJsonObject{{"a.png", QJsonObject{{"stall", true}}}}}});
        const auto stalled = Label(), next = Label();
        QElapsedTimer clock;
        clock.start();
        // The stalled picture goes first: b.png can only follow once the loader has given up on
        // a.png, so its arrival marks the timeout.
        PicsLoader::DisplayPic((service.MediaUrl() + "a.png").toStdString(), stalled.get(), 0);
        PicsLoader::DisplayPic((service.MediaUrl() + "b.png").toStdString(), next.get(), 0);
        // The limit lies far above the 45 seconds accepted below, so a timeout that comes late
        // still fails with the measured time in its message.
        QTRY_VERIFY_WITH_TIMEOUT(Shows(*next), 120000);
        QVERIFY(!Shows(*stalled));
        QVERIFY2(clock.elapsed() >= 29000 && clock.elapsed() < 45000, qPrintable(QString::number(clock.elapsed())));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // In a probe process only the probe may run; the whole test would start its probes again from
    // there. The returned code is what the parent checks.
    if (!ProbeName().isEmpty()) {
        Probes probes;
        return ExecProbeTest(&probes);
    }
    PicsLoaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PicsLoaderTest.moc"
