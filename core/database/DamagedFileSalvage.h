#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace Core::DataBase {

// Replaces a damaged database file by a fresh one that holds whatever of it still reads, as
// SQLite's own recovery does: the rows that still read of the pages that still read, so that a
// damaged page costs only its own rows, and of those the ones that the schema calls sound, part by
// part. The fresh file is written beside the damaged one first; the damaged file is kept under a
// name of its own, "<name>.damaged.<n>", the last three of them; then the fresh file takes its
// name in one step, so that at no moment is there no file under that name.
class DamagedFileSalvage {
public:
    // A row that read: its cell of a column, by name.
    using Cells = std::function<QVariant(const QString& column)>;

    // A table, its definition, and whether a row that read is what the program wrote (a zeroed
    // or a cut row reads as NULLs or zeros); a table without a rule takes every row.
    struct Table {
        QString name;
        QString create;
        std::function<bool(const Cells&)> sound;
    };

    // What a salvage carries of one or more tables, and what the log calls it. A part of every
    // row carries each sound row of its one table, and `carried` counts them ("%1"); any other
    // part carries the first sound row of each of its tables, only when each has one.
    struct Part {
        QStringList tables;
        bool everyRow = false;
        QString carried;
        QString lost;
    };

    // The tables in the order of their creation, and the parts that a salvage carries.
    struct Schema {
        std::vector<Table> tables;
        std::vector<Part> parts;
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
    static Outcome Replace(const QString& path, const Schema& schema);
    // Reads the damaged file and writes the fresh one beside it; the damaged file is not changed.
    // It may run on any thread, while no other thread writes the file.
    static Written Write(const QString& path, const Schema& schema);
    // Keeps the damaged file under a name of its own and gives its name to the fresh file:
    // Replaced, or NotWritten when that fails. A file not written whole is removed.
    static Outcome PutInPlace(const QString& path, const Written& written);

    // The rows of `table` in the file at `path` that a salvage would carry, in row-id order: the
    // row id first, then the values of `columns`. Nothing when the file cannot be read now.
    static std::optional<std::vector<QVariantList>> ReadableRows(const QString& path, const Table& table,
                                                                 const QStringList& columns);

    // True for SQLite's results of a damaged file or one that is no database; any other failure
    // says nothing about the file itself.
    static bool IsDamage(const QSqlError& error);
};

} // namespace Core::DataBase
