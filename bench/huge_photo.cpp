// A huge photo in the slideshow: each photo is decoded, at the size a 1920 × 1080 screen shows it,
// by a process of its own, which reports the peak of its resident memory. The reference is the
// same decode of a 1920 × 1080 progressive photo. A 48-megapixel phone photo and a 50-megapixel
// camera photo, progressive (the decoder then holds every coefficient), and the largest picture
// shown stored with the colour at full size, show; a 16000 × 12000 one is refused before it is
// decoded. Targets: the 50-megapixel photo within 8 times the reference, the largest shown within
// 20 times, and the refused one within 1.1 times (refusing costs nothing).

#include "core/utilities/ImageUtils.h"
#include "support/ProgressiveJpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>

#include <cmath>
#include <cstdio>

using Core::Utilities::ImageUtils;
using TestSupport::JpegColours;

namespace {

const QSize kScreen(1920, 1080);

// The peak resident memory of this process in MB.
double PeakMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// A process of its own: decodes `file` as the slideshow does and prints "peak <MB> shown <0|1>".
int Decode(const QString& file)
{
    QImageReader reader(file);
    const QImage picture = ImageUtils::ReadUpright(reader, kScreen, Qt::KeepAspectRatioByExpanding);
    std::printf("peak %.1f shown %d\n", PeakMb(), picture.isNull() ? 0 : 1);
    return 0;
}

struct Outcome {
    double peakMb = -1;
    bool shown = false;
    qint64 ms = 0;
};

Outcome Run(const QString& file)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QCoreApplication::applicationFilePath(), {"decode", file});
    Outcome outcome;
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "decoding %s failed: %s\n", qPrintable(file), process.readAllStandardError().constData());
        return outcome;
    }
    outcome.ms = clock.elapsed();
    const QList<QByteArray> words = process.readAllStandardOutput().trimmed().split(' ');
    if (words.size() == 4) {
        outcome.peakMb = words[1].toDouble();
        outcome.shown = words[3] == "1";
    }
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == "decode")
        return Decode(arguments[2]);

    // The side of the largest square shown.
    const int largest = int(std::sqrt(double(ImageUtils::kLargestPicturePixels)));
    struct Photo {
        const char* name;
        QSize size;
        JpegColours colours;
        bool shows;
        double target;
    };
    const Photo reference{"a 1920 x 1080 photo", kScreen, JpegColours::Colour420, true, 0};
    const Photo photos[] = {
        {"a 48-megapixel phone photo, 8000 x 6000", QSize(8000, 6000), JpegColours::Colour420, true, 8},
        {"a 50-megapixel camera photo, 8688 x 5792", QSize(8688, 5792), JpegColours::Colour420, true, 8},
        {"the largest shown, colour at full size", QSize(largest, largest), JpegColours::Colour444, true, 20},
        {"a 16000 x 12000 photo", QSize(16000, 12000), JpegColours::Colour420, false, 1.1},
    };
    const auto write = [](const Photo& photo) {
        const QString file = QString("%1x%2-%3.jpg").arg(photo.size.width()).arg(photo.size.height()).arg(int(photo.colours));
        return TestSupport::WriteProgressiveJpeg(file, photo.size, photo.colours) ? file : QString();
    };
    const QString referenceFile = write(reference);
    const Outcome base = Run(referenceFile);
    if (referenceFile.isEmpty() || base.peakMb <= 0 || !base.shown)
        return 1;
    std::printf("reference, %s (progressive): peak %.1f MB, %lld ms\n", reference.name, base.peakMb, base.ms);
    bool met = true;
    for (const Photo& photo : photos) {
        const QString file = write(photo);
        const Outcome outcome = Run(file);
        if (file.isEmpty() || outcome.peakMb <= 0)
            return 1;
        const double ratio = outcome.peakMb / base.peakMb;
        const bool ok = outcome.shown == photo.shows && ratio <= photo.target;
        met = met && ok;
        std::printf("%s (progressive): %s, peak %.1f MB (%.1f MB above the reference), %lld ms, ratio %.2f "
                    "(target: %s, within %.2f)%s\n",
                    photo.name, outcome.shown ? "shown" : "refused", outcome.peakMb, outcome.peakMb - base.peakMb,
                    outcome.ms, ratio, photo.shows ? "shown" : "refused", photo.target, ok ? "" : " MISSED");
    }
    return met ? 0 : 1;
}
