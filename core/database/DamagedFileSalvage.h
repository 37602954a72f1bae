#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace Core::DataBase {

// Replaces a damaged database file by a fresh one that holds whatever of it still reads, as
// SQLite's own recovery does: the sign-in (only whole), the stored configuration (only as whole
// JSON) and every play report that reads, so that a damaged page costs only its own rows. The
// fresh file is written beside the damaged one first; the damaged file is kept under a name of
// its own, "<name>.damaged.<n>", the last three of them; then the fresh file takes its name in one
// step, so that at no moment is there no file under that name.
class DamagedFileSalvage {
public:
    // One of the player's tables and its definition.
    struct Table {
        QString name;
        QString create;
    };

    // Replaced: logged once, with what was carried over and what was lost. Stopped: the file
    // was busy or did not read for a passing reason (an I/O error, no memory), and stays as it
    // is. NotWritten: the fresh file could not be written whole (a full disk), and the damaged
    // one stays as it is.
    enum class Outcome { Replaced, Stopped, NotWritten };

    // A fresh file written beside the damaged one, and what the log is to say of it once it is
    // in place. Replaced: it is ready to take the damaged file's place.
    struct Written {
        Outcome outcome = Outcome::Stopped;
        QString carried;
        QString lost;
    };

    DamagedFileSalvage() = delete;

    // Write, then PutInPlace.
    static Outcome Replace(const QString& path, const std::vector<Table>& tables);
    // Reads the damaged file and writes the fresh one beside it; the damaged file is not changed.
    // It may run on any thread, while no other thread writes the file.
    static Written Write(const QString& path, const std::vector<Table>& tables);
    // Keeps the damaged file under a name of its own and gives its name to the fresh file:
    // Replaced, or NotWritten when that fails. A file not written whole is removed.
    static Outcome PutInPlace(const QString& path, const Written& written);

    // The rows of `table` in the file at `path` that a salvage would carry, in row-id order: the
    // row id first, then the values of `columns`. Nothing when the file cannot be read now.
    static std::optional<std::vector<QVariantList>> ReadableRows(const QString& path, const QString& table,
                                                                 const QStringList& columns);

    // True for SQLite's results of a damaged file or one that is no database; any other failure
    // says nothing about the file itself.
    static bool IsDamage(const QSqlError& error);
};

} // namespace Core::DataBase
