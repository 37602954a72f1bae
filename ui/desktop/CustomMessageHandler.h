#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

namespace UI::Desktop {

// Qt's own messages, of every type, as one line on standard output:
// "[yyyy-MM-dd hh:mm:ss.zzz] LIRANO_LOG: <message>". The application log is another channel.
void CustomMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

} // namespace UI::Desktop
