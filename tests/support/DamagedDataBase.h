#pragma once

#include <QByteArray>
#include <QString>

// Database files for the store's handling of a damaged file, written at "db.sqlite" beside the
// executable.
namespace TestSupport {

// A part of the one entry the store logs when it moves a damaged file aside.
extern const QByteArray kDamagedFileMovedAside;

QString DataBasePath();
QString DamagedDataBasePath();

// A database with rows in every table, a good many pages long: the sign-in of "login" (password
// "password", token "token"), a configuration and 3000 play reports.
bool WriteStoreWithRows();

// Writes the file of `kind`: "garbage bytes", "cut short" (the store above cut to half its
// length), "zero length" or "sound" (the store above).
bool WriteDataBaseFile(const QString& kind);

} // namespace TestSupport
