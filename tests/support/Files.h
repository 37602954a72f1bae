#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The bytes of the file, or nothing when it cannot be read.
QByteArray FileBytes(const QString& path);

// Writes the file, and its folder when there is none; false when it could not be written whole.
bool WriteBytes(const QString& path, const QByteArray& bytes);

// Paths of the files below `directory` (at any depth) whose bytes contain `needle`.
QStringList FilesContaining(const QString& directory, const QByteArray& needle);

} // namespace TestSupport
