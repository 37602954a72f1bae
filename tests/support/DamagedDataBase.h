#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Database files for the store's handling of a damaged file, written at "db.sqlite" beside the
// executable.
namespace TestSupport {

// A part of the one entry the store logs when it replaces a damaged file.
extern const QByteArray kDamagedFileMovedAside;

QString DataBasePath();
// The copies of damaged files kept beside the database, oldest first.
QStringList DamagedCopies();
// Removes them; how many there were.
int RemoveDamagedCopies();

// A database with rows in every table, a good many pages long: the sign-in of "login" (password
// "password", token "token"), a configuration of some 60 000 characters and 3000 play reports.
bool WriteStoreWithRows();

// Writes the file of `kind`: "garbage bytes", "cut short" (the store above cut to half its
// length), "zero length" or "sound" (the store above).
bool WriteDataBaseFile(const QString& kind);

// Pages of a table in the database file: its root, and the first and the last page of its rows
// (the root itself when the table fits in one page).
enum class TablePage { Root, FirstRows, LastRows };
// Overwrites that page of `table` with garbage; false when there is no such table.
bool OverwritePage(const QString& table, TablePage page);

} // namespace TestSupport
