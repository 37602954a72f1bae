#pragma once

#include <QStringList>

namespace TestSupport {

// The texts of the entries in the application log, oldest first, without their date and time.
QStringList LogEntries();

// Starts the application log afresh.
void ClearLog();

} // namespace TestSupport
