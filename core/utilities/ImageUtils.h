#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <Qt>

class QImageReader;

namespace Core::Utilities {

class ImageUtils {
public:
    ImageUtils() = delete;

    // The largest picture decoded, in pixels. A progressive JPEG is held whole while it decodes,
    // whatever size is shown (two bytes a pixel for each colour stored at full size), so a
    // picture of some hundred megapixels would take the player's memory. A 48-megapixel phone
    // photo and a camera's of 61 megapixels are below it.
    static constexpr qint64 kLargestPicturePixels = 64'000'000;
    // The largest picture download read: well above a camera's largest JPEG.
    static constexpr qint64 kLargestPictureBytes = 64 * 1024 * 1024;

    // Whether the picture of `reader` is above the largest decoded, as its header says.
    static bool IsTooLarge(QImageReader& reader);

    // The picture of `reader`, turned upright as a phone's EXIF tag says and scaled to `size` as
    // `mode` says of its upright size. The decoders of JPEG and PNG shrink it as they read, so a
    // camera's photo is not held whole (but for the coefficients of a progressive JPEG), and a
    // drawing renders at that size; a format that cannot tell its size before decoding is scaled
    // once it is read. Null when it does not decode (the reader tells why) or is too large, and
    // then it is not decoded at all.
    static QImage ReadUpright(QImageReader& reader, const QSize& size, Qt::AspectRatioMode mode);
};

} // namespace Core::Utilities
