#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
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

// What a power cut or a changed byte leaves of a page: "garbage" (as OverwritePage), "cut" (the
// file ends in the middle of the page), "torn" (its first 512 bytes written, the rest zeros),
// "torn inside a row" (written up to two characters into the last text value of the row in the
// middle of the page by row id, the rest zeros: that row keeps its first values, and the rows
// written before it on the page, whose cells lie behind it, read as zeros),
// "repeated rowid" and "rowid 0" (the row id of the cell in the middle of the page changed to
// that of the cell before it, or to 0), "low rowid, then an unreadable cell" (the second cell's
// row id changed to one of the page before, the third cell's values made unreadable), "schema
// row" (the table's row of the schema, on page 1, made unreadable from its root page on; `page`
// does not matter).
bool DamagePage(const QString& table, TablePage page, const QString& damage);
// The pages of rows of `table` in row-id order, each as the first and the last row id on it.
QList<QPair<qint64, qint64>> RowPages(const QString& table);
// Overwrites the pages of rows at these positions (counted from 1, as in RowPages) with garbage.
bool OverwriteRowPages(const QString& table, const QList<int>& positions);
// Makes the root of `table`, the parent of its pages of rows, name itself in place of the pages
// of rows at these positions.
bool LeadRowPagesToRoot(const QString& table, const QList<int>& positions);

} // namespace TestSupport
