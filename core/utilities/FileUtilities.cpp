/*
 * Hashes a file block by block, so memory use does not grow with the file.
 */
#include "core/utilities/FileUtilities.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace Core::Utilities {

std::string FileUtilities::FileContentsMd5(std::string path)
{
    const qint64 blockSize = 10240;
    QFile file(QString::fromStdString(path));
    qint64 left = file.size();
    if (!file.open(QIODevice::ReadOnly))
        return "";
    QCryptographicHash digest(QCryptographicHash::Md5);
    while (left > 0) {
        // A file of 25000 bytes is read as 10240, 10240 and 4520.
        const QByteArray block = file.read(std::min(blockSize, left));
        // Without this, a read error or a shortened file would loop forever.
        if (block.isEmpty())
            break;
        digest.addData(block);
        left -= block.size();
    }
    return digest.result().toHex().toStdString();
}

} // namespace Core::Utilities
