/*
 * Decodes pictures close to the size they are shown at, after refusing oversized ones by their
 * header.
 */
#include "core/utilities/ImageUtils.h"

#include <QImageReader>

namespace Core::Utilities {

bool ImageUtils::IsTooLarge(QImageReader& reader)
{
    // Read from the header only.
    const QSize stored = reader.size();
    // Widened first, since 50000 x 50000 exceeds an int. An unknown size of -1 x -1 gives 1 and
    // passes.
    return qint64(stored.width()) * stored.height() > kLargestPicturePixels;
}

QImage ImageUtils::ReadUpright(QImageReader& reader, const QSize& size, Qt::AspectRatioMode mode)
{
    if (IsTooLarge(reader))
        return {};
    reader.setAutoTransform(true);
    // The decoder scales the picture as stored, before it turns it.
    const bool onItsSide = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // A photo stored as 4000x3000 on its side is fitted as 3000x4000.
    const QSize full = onItsSide ? reader.size().transposed() : reader.size();
    if (!full.isEmpty()) {
        const QSize scaled = full.scaled(size, mode);
        const bool vector = reader.format().startsWith("svg");
        // Raster pictures are only shrunk here; enlarging waits until after the read.
        if (vector || scaled.width() < full.width() || scaled.height() < full.height())
            reader.setScaledSize(onItsSide ? scaled.transposed() : scaled);
    }
    QImage picture = reader.read();
    if (!picture.isNull() && picture.size() != picture.size().scaled(size, mode))
        picture = picture.scaled(size, mode, Qt::SmoothTransformation);
    return picture;
}

} // namespace Core::Utilities
