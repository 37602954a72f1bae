#pragma once

#include <QSize>
#include <QString>

namespace TestSupport {

// How the picture stores its colours: grey, or YCbCr with the colour at half the size each way
// (as phones and most cameras store a photo) or at full size.
enum class JpegColours { Grey, Colour420, Colour444 };

// Writes a plain mid-grey progressive JPEG of `size` in a moment, however large: it holds only its
// DC scans, a bit a block. Decoding it costs what any progressive JPEG of that size costs (the
// decoder keeps every coefficient of the picture). False when it could not be written.
bool WriteProgressiveJpeg(const QString& path, const QSize& size, JpegColours colours = JpegColours::Grey);

} // namespace TestSupport
