/*
 * Paints an upright picture, turns it to the way it is stored and splices an orientation tag into
 * the encoded JPEG, so that a reader that obeys the tag gets the upright picture back. The
 * encoding is done in memory because the tag has to be inserted before the file is written. A test
 * then compares shown pixels with PhonePhotoQuarter through NearColour.
 */
#include "support/PhonePhoto.h"

#include "support/Files.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTransform>

namespace TestSupport {

const QSize kPhonePhotoUpright(300, 400);

QColor PhonePhotoQuarter(Qt::Corner corner)
{
    switch (corner) {
    case Qt::TopLeftCorner:
        return QColor(220, 30, 30);
    case Qt::TopRightCorner:
        return QColor(30, 180, 30);
    case Qt::BottomLeftCorner:
        return QColor(30, 30, 220);
    case Qt::BottomRightCorner:
        return QColor(230, 210, 20);
    }
    return {};
}

bool WritePhonePhoto(const QString& path, int orientation)
{
    const int width = kPhonePhotoUpright.width(), height = kPhonePhotoUpright.height();
    QImage upright(kPhonePhotoUpright, QImage::Format_RGB32);
    QPainter painter(&upright);
    painter.fillRect(0, 0, width / 2, height / 2, PhonePhotoQuarter(Qt::TopLeftCorner));
    painter.fillRect(width / 2, 0, width / 2, height / 2, PhonePhotoQuarter(Qt::TopRightCorner));
    painter.fillRect(0, height / 2, width / 2, height / 2, PhonePhotoQuarter(Qt::BottomLeftCorner));
    painter.fillRect(width / 2, height / 2, width / 2, height / 2, PhonePhotoQuarter(Qt::BottomRightCorner));
    // A square crop cuts an eighth off the top and the bottom; the bands lie within it.
    const int band = height * 9 / 80;
    // For the height of 400 a band is 400 * 9 / 80 = 45 rows, within the 50 that a centred 300 by
    // 300 crop removes at each end.
    painter.fillRect(0, 0, width, band, Qt::white);
    painter.fillRect(0, height - band, width, band, Qt::white);
    painter.end();

    // The turn that the tag asks for, undone (clockwise degrees).
    int undo = 0;
    // Orientation 6 asks for a quarter turn clockwise, so the picture is stored turned by -90 and
    // becomes 400 wide and 300 high. Values other than 3, 6 and 8 leave it as painted.
    if (orientation == 3)
        undo = 180;
    else if (orientation == 6)
        undo = -90;
    else if (orientation == 8)
        undo = 90;
    const QImage stored = upright.transformed(QTransform().rotate(undo));

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!stored.save(&buffer, "JPEG", 95))
        return false;
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, tag 0x0112 (SHORT, count 1).
    QByteArray exif = QByteArray::fromHex("ffe10022" "457869660000" "4d4d002a00000008" "0001"
                                          "011200030000000100000000" "00000000");
    // The entry's value starts at byte 28, after 10 bytes of segment head, 8 of TIFF header, 2 of
    // entry count and 8 of tag, type and count. Big-endian order puts its low byte at 29.
    exif[29] = static_cast<char>(orientation);
    // Offset 2 is just behind the JPEG's start marker, which must stay first.
    jpeg.insert(2, exif);
    return WriteBytes(path, jpeg);
}

bool NearColour(const QColor& shown, const QColor& expected)
{
    // The quarters differ from each other by far more than this in at least one channel, so they
    // cannot be confused.
    return qAbs(shown.red() - expected.red()) < 24 && qAbs(shown.green() - expected.green()) < 24
        && qAbs(shown.blue() - expected.blue()) < 24;
}

} // namespace TestSupport
