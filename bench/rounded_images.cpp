// Photos of a phone camera (4000 × 3000 JPEG, made at the start) in the rounded images of the
// photo grids and covers: ten 200 × 200 tiles as a photo playlist shows them, against the
// reference of the same run, ten plain Image items with sourceSize set to the tile size. Each set
// is shown by a process of its own, which reports its resident memory once every picture is in
// and painted. Then one rounded tile cycles through twenty photos: the highest of its figures
// after the fifth photo is set against the one after the fifth. Targets: the ten rounded tiles
// within 1.3 times the plain items, and the cycling tile within 1.05 times its fifth photo (flat).

#include "support/ResidentMemory.h"
#include "support/Screens.h"
#include "ui/desktop/QuickRenderer.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace TestSupport;

namespace {

constexpr int kTiles = 10;
constexpr int kCyclePhotos = 20;
// The photo after which the cycling tile's memory is the reference: the caches are warm then.
constexpr int kSettledPhoto = 5;
constexpr double kTargetTiles = 1.3;
constexpr double kTargetCycle = 1.05;

// A photo's worth of detail: gradients and rings, so that the JPEG is as large as a camera's.
bool MakePhotos(const QString& folder)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 160, 60));
    painter.fillRect(photo.rect(), sky);
    for (int ring = 0; ring < 400; ++ring) {
        painter.setPen(QPen(QColor::fromHsv(ring * 7 % 360, 200, 220), 3 + ring % 5));
        painter.drawEllipse(QPoint(ring * 97 % 4000, ring * 61 % 3000), 40 + ring % 300, 30 + ring % 200);
    }
    painter.end();
    if (!photo.save(folder + "/photo1.jpg", "JPG", 90))
        return false;
    for (int number = 2; number <= kCyclePhotos; ++number) {
        if (!QFile::exists(QString("%1/photo%2.jpg").arg(folder).arg(number))
            && !QFile::copy(folder + "/photo1.jpg", QString("%1/photo%2.jpg").arg(folder).arg(number)))
            return false;
    }
    return true;
}

QStringList PhotoUrls(const QString& folder, int count)
{
    QStringList urls;
    for (int number = 1; number <= count; ++number)
        urls << QUrl::fromLocalFile(QString("%1/photo%2.jpg").arg(folder).arg(number)).toString();
    return urls;
}

// The pictures below `root` that show their photo: the plain Image items, or the image part of
// each rounded image, both named "image".
int ReadyPictures(QQuickItem* root)
{
    int ready = 0;
    // Image.Ready
    if (root->objectName() == "image" && root->property("status").toInt() == 1)
        ++ready;
    for (QQuickItem* child : root->childItems())
        ready += ReadyPictures(child);
    return ready;
}

const char* const kPlainGrid = R"(
import QtQuick 2.15
Grid {
    columns: 5
    spacing: 8
    Repeater {
        model: photos
        Image {
            objectName: "image"
            width: 200; height: 200
            sourceSize: Qt.size(200, 200)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            source: modelData
        }
    }
})";

const char* const kRoundedGrid = R"(
import QtQuick 2.15
import "qrc:/ui_kit/view_delegates"
Grid {
    columns: 5
    spacing: 8
    Repeater {
        model: photos
        RoundedImage {
            width: 200; height: 200
            radius: height / 8
            source: modelData
            placeholderSource: UiKit.playlistPlaceholderImageSource
        }
    }
})";

// A process of its own: shows `document` with `photos` in a quick widget as the program's
// screens are shown, and prints "resident <MB>" each time the photos are all in and painted; in
// the mode "cycle", once for each photo, shown one after the other in the one tile.
int Show(const QString& mode, const QString& folder)
{
    UI::Desktop::ChooseQuickRenderer();
    UI::UiKit::GetInstance();
    QQuickWidget view;
    UI::UiKit::GetInstance()->ServeTo(view.engine());
    const bool cycle = mode == "cycle";
    const QStringList photos = PhotoUrls(folder, cycle ? kCyclePhotos : kTiles);
    view.rootContext()->setContextProperty("photos", cycle ? QStringList{photos.first()} : photos);
    QQmlComponent component(view.engine());
    component.setData(mode == "plain" ? kPlainGrid : kRoundedGrid, QUrl("qrc:/bench/rounded_images.qml"));
    view.setContent(component.url(), &component, component.create());
    view.resize(1100, 440);
    view.show();
    const int tiles = cycle ? 1 : kTiles;
    const auto report = [&] {
        if (!QTest::qWaitFor([&] { return ReadyPictures(view.rootObject()) == tiles; }, 20000)
            || !WaitForRendering(&view))
            return false;
        std::printf("resident %.1f\n", ResidentMb());
        std::fflush(stdout);
        return true;
    };
    if (!report())
        return 1;
    if (!cycle)
        return 0;
    QQuickItem* tile = FindItemsOfType(view.rootObject(), "RoundedImage").value(0);
    for (int photo = 1; photo < kCyclePhotos; ++photo) {
        tile->setProperty("source", photos[photo]);
        if (!report())
            return 1;
    }
    return 0;
}

// The resident memory that each report of a process in `mode` gave; empty when it failed.
QList<double> Run(const QString& mode, const QString& folder)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {mode, folder});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        fprintf(stderr, "the %s process failed: %s\n", qPrintable(mode), process.readAllStandardError().constData());
        return {};
    }
    QList<double> figures;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("resident "))
            figures << line.mid(9).toDouble();
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3)
        return Show(arguments[1], arguments[2]);

    const QString folder = QCoreApplication::applicationDirPath() + "/photos";
    if (!QDir().mkpath(folder) || !MakePhotos(folder)) {
        fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    const QList<double> plain = Run("plain", folder);
    const QList<double> rounded = Run("rounded", folder);
    const QList<double> cycle = Run("cycle", folder);
    if (plain.size() != 1 || rounded.size() != 1 || cycle.size() != kCyclePhotos)
        return 1;
    const double tiles = rounded.first() / plain.first();
    const double settled = cycle[kSettledPhoto - 1];
    const double highest = *std::max_element(cycle.begin() + kSettledPhoto, cycle.end());
    const double flat = highest / settled;
    printf("ten 200 x 200 tiles of 4000 x 3000 photos: rounded images %.1f MB resident, plain Image items with "
           "sourceSize %.1f MB, ratio %.2f (target within %.2f)\n",
           rounded.first(), plain.first(), tiles, kTargetTiles);
    printf("one rounded tile through %d photos: %.1f MB after the first, %.1f MB after photo %d, at most %.1f MB after "
           "the later ones, ratio %.3f (target within %.2f)\n",
           kCyclePhotos, cycle.first(), settled, kSettledPhoto, highest, flat, kTargetCycle);
    return tiles <= kTargetTiles && flat <= kTargetCycle ? 0 : 1;
}
