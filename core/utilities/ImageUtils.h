#pragma once

#include <QImage>
#include <QSize>
#include <Qt>

class QImageReader;

namespace Core::Utilities {

class ImageUtils {
public:
    ImageUtils() = delete;

    // The picture of `reader`, turned upright as a phone's EXIF tag says and scaled to `size` as
    // `mode` says of its upright size. The decoders of JPEG and PNG shrink it as they read, so a
    // camera's photo is never held whole, and a drawing renders at that size; a format that
    // cannot tell its size before decoding is scaled once it is read. Null when it does not
    // decode (the reader tells why).
    static QImage ReadUpright(QImageReader& reader, const QSize& size, Qt::AspectRatioMode mode);
};

} // namespace Core::Utilities
