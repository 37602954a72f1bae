#include "support/ResidentMemory.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace TestSupport {

double ResidentMb()
{
    // Freed memory that the allocator still holds is not growth.
    malloc_trim(0);
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

} // namespace TestSupport
