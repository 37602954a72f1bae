/*
 * Turns a Qt message into local 8-bit text and flushes it at once, so a later crash cannot lose it
 * in the buffer.
 */
#include "ui/desktop/CustomMessageHandler.h"

#include <QDateTime>

#include <cstdio>

namespace UI::Desktop {

void CustomMessageHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const QString time = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz");
    // Both values go in with one arg() call, so a "%1" inside the message itself stays untouched.
    const QByteArray line = QString("[%1] LIRANO_LOG: %2").arg(time, message).toLocal8Bit();
    fprintf(stdout, "%s\n", line.constData());
    fflush(stdout);
}

} // namespace UI::Desktop
