#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestSupport {

// Paths of the files below `directory` (at any depth) whose bytes contain `needle`.
QStringList FilesContaining(const QString& directory, const QByteArray& needle);

} // namespace TestSupport
