/*
 * Puts a JPEG together from its marker segments, without an encoder: headers and tables are
 * gathered in memory, then each component gets a scan header and a run of zero bits. As the only
 * Huffman code is one bit long, the picture data is plain zero bytes, written from one buffer. A
 * failed write ends it with false and leaves the partly written file behind.
 */
#include "ProgressiveJpeg.h"

#include <QByteArray>
#include <QFile>

#include <vector>

namespace TestSupport {

namespace {

void Append16(QByteArray& bytes, int value)
{
    bytes.append(char((value >> 8) & 0xff));
    bytes.append(char(value & 0xff));
}

// A marker segment: the marker, its length and its contents.
void AppendSegment(QByteArray& bytes, unsigned char marker, const QByteArray& contents)
{
    bytes.append(char(0xff));
    bytes.append(char(marker));
    // The length counts its own two bytes but not the marker: 14 bytes of contents give 16.
    Append16(bytes, contents.size() + 2);
    bytes.append(contents);
}

int CeilDiv(int value, int divisor)
{
    return (value + divisor - 1) / divisor;
}

} // namespace

bool WriteProgressiveJpeg(const QString& path, const QSize& size, JpegColours colours)
{
    struct Component {
        int id;
        int sampling;
    };
    const int luma = colours == JpegColours::Colour420 ? 2 : 1;
    std::vector<Component> components{{1, luma}};
    if (colours != JpegColours::Grey)
        components.insert(components.end(), {{2, 1}, {3, 1}});

    QByteArray head("\xff\xd8", 2);
    AppendSegment(head, 0xe0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    // One quantization table of ones.
    AppendSegment(head, 0xdb, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame(1, char(8));
    Append16(frame, size.height());
    Append16(frame, size.width());
    frame.append(char(components.size()));
    for (const Component& component : components) {
        frame.append(char(component.id));
        // Horizontal factor in the high four bits, vertical in the low four: 2 gives 0x22.
        frame.append(char(component.sampling << 4 | component.sampling));
        frame.append('\0');
    }
    AppendSegment(head, 0xc2, frame);
    // A DC table with a single code, the one-bit 0, for a difference of 0.
    QByteArray table(1, '\0');
    // The number of one-bit codes, then those of the 15 longer lengths, then the value of the one
    // code.
    table.append(char(1));
    table.append(QByteArray(15, '\0'));
    table.append('\0');
    AppendSegment(head, 0xc4, table);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return false;
    // One DC scan a component; every block repeats the first one's DC of 0 (mid grey).
    const QByteArray zeros(1 << 20, '\0');
    for (const Component& component : components) {
        QByteArray scan;
        scan.append(char(1));
        scan.append(char(component.id));
        // DC table 0, first and last coefficient 0, and no bits held back for a later scan.
        scan.append(QByteArray(4, '\0'));
        QByteArray marker;
        AppendSegment(marker, 0xda, scan);
        if (file.write(marker) != marker.size())
            return false;
        // A scan of one component holds just the blocks that cover its own samples. At 100x50 in
        // 4:2:0, luma has 13 x 7 = 91 blocks and each colour 7 x 4 = 28.
        const qint64 blocks = qint64(CeilDiv(CeilDiv(size.width() * component.sampling, luma), 8))
            * CeilDiv(CeilDiv(size.height() * component.sampling, luma), 8);
        // Eight blocks fill a byte: 91 blocks make 11 whole bytes, and the 3 left over end up as
        // the byte 0x1f, three zeros and five ones.
        for (qint64 left = blocks / 8; left > 0; left -= zeros.size()) {
            const qint64 chunk = qMin<qint64>(left, zeros.size());
            if (file.write(zeros.constData(), chunk) != chunk)
                return false;
        }
        // The last bits, padded with ones.
        if (blocks % 8 != 0 && !file.putChar(char(0xff >> (blocks % 8))))
            return false;
    }
    return file.write("\xff\xd9", 2) == 2 && file.flush();
}

} // namespace TestSupport
