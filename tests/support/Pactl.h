#pragma once

#include <QString>
#include <QStringList>

namespace TestSupport {

// Runs pactl against the session's sound server; its output, or an empty text when it fails.
QString Pactl(const QStringList& arguments);

} // namespace TestSupport
