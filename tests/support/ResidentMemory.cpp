#include "support/ResidentMemory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <malloc.h>

#ifdef __SANITIZE_ADDRESS__
extern "C" void __sanitizer_purge_allocator();
#endif

namespace TestSupport {

double ResidentMb()
{
    // Freed memory that the allocator still holds is not growth. AddressSanitizer's allocator
    // holds it too, kept aside to catch a late use.
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
    const qint64 kb = ResidentKb(QCoreApplication::applicationPid());
    return kb < 0 ? -1 : kb / 1024.0;
}

qint64 ResidentKb(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace TestSupport
