#include "core/database/DamagedFileSalvage.h"

#include "core/utilities/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace Core::DataBase {

using Core::Utilities::Logger;
using Schema = DamagedFileSalvage::Schema;
using Table = DamagedFileSalvage::Table;

namespace {

// SQLite's primary result codes for a damaged file and one that is no database, and its generic
// one (a table or column that it does not know, among others).
const int kSqliteError = 1;
const int kSqliteCorrupt = 11;
const int kSqliteNotADatabase = 26;

const int kKeptCopies = 3;

// Connections are named per thread: the rows of a damaged file are read on the caller's thread
// while its salvage may be written on another.
QString ConnectionName(const char* name)
{
    return QStringLiteral("%1 %2").arg(name).arg(quintptr(QThread::currentThreadId()));
}

// What reading a table gave: the row id and the values of the columns asked for, row by row in
// row-id order, and whether every row read.
struct TableRows {
    std::vector<QVariantList> rows;
    bool whole = true;
};

// What the fresh file holds of the damaged one, and what of it is lost, by the names of the parts.
struct Salvaged {
    bool schemaRead = false;
    QStringList carried;
    QStringList lost;
};

// Where a read stands: at a row, past the last one, at damage, or stopped by anything else (a
// busy file, an I/O error, no memory), which ends the salvage: the file stays as it is until it
// can be read.
enum class Step { Row, End, Unreadable, Stopped };

Step Failed(const QSqlError& error)
{
    return DamagedFileSalvage::IsDamage(error) ? Step::Unreadable : Step::Stopped;
}

Step NextRow(QSqlQuery& query)
{
    if (query.next())
        return Step::Row;
    return query.lastError().isValid() ? Failed(query.lastError()) : Step::End;
}

// Runs the prepared `query`, whose one parameter is the lowest row id it asks for.
Step RowsFrom(QSqlQuery& query, qint64 rowid)
{
    query.bindValue(0, rowid);
    return query.exec() ? NextRow(query) : Failed(query.lastError());
}

quint32 BigEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// SQLite's variable-length integer at `at`; a damaged one may run to the end of the bytes.
qint64 Varint(const QByteArray& bytes, int at)
{
    quint64 value = 0;
    for (int i = 0; i < 8 && at + i < bytes.size(); ++i) {
        const quint8 byte = quint8(bytes.at(at + i));
        value = value << 7 | (byte & 0x7f);
        if (byte < 0x80)
            return qint64(value);
    }
    return at + 8 < bytes.size() ? qint64(value << 8 | quint8(bytes.at(at + 8))) : qint64(value);
}

// Adds the row ids at which the pages of rows under page `number` begin, as its interior pages
// (type 5) name them: each cell holds a child page and the highest row id under it. A damaged
// page may name one already walked, and lead round in circles: each page is walked once.
void CollectPageStarts(QFile& file, int pageSize, quint32 number, std::set<quint32>& walked, std::set<qint64>& starts)
{
    if (number < 2 || !walked.insert(number).second || !file.seek(qint64(number - 1) * pageSize))
        return;
    const QByteArray page = file.read(pageSize);
    if (page.size() < pageSize || page.at(0) != 5)
        return;
    const int cells = int(BigEndian(page, 3, 2));
    for (int cell = 0; cell < cells && 12 + 2 * cell + 2 <= pageSize; ++cell) {
        const int at = int(BigEndian(page, 12 + 2 * cell, 2));
        if (at + 5 > pageSize)
            continue;
        CollectPageStarts(file, pageSize, BigEndian(page, at, 4), walked, starts);
        starts.insert(Varint(page, at + 4) + 1);
    }
    CollectPageStarts(file, pageSize, BigEndian(page, 8, 4), walked, starts);
}

// The row ids at which the pages of rows of `table` begin. SQLite reads no page that its
// interior pages do not lead to, so a read from each of these finds every page that still reads,
// however damaged the pages between them are; none where the damage hides the table's root.
// Nothing when the file does not read for a passing reason.
std::optional<std::set<qint64>> PageStarts(const QSqlDatabase& source, const QString& table)
{
    QSqlQuery pageSize(source);
    QSqlQuery root(source);
    root.prepare("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?;");
    root.addBindValue(table);
    const Step sizeRead = pageSize.exec("PRAGMA page_size;") ? NextRow(pageSize) : Failed(pageSize.lastError());
    const Step rootRead = root.exec() ? NextRow(root) : Failed(root.lastError());
    if (sizeRead == Step::Stopped || rootRead == Step::Stopped)
        return std::nullopt;
    std::set<qint64> starts;
    if (sizeRead != Step::Row || rootRead != Step::Row)
        return starts;
    QFile file(source.databaseName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::set<quint32> walked;
    CollectPageStarts(file, pageSize.value(0).toInt(), root.value(0).toUInt(), walked, starts);
    return starts;
}

// The lowest of `starts` above `unreadable` from which the rows read again, into `readable`.
Step ReadableAbove(QSqlQuery& probe, const std::set<qint64>& starts, qint64 unreadable, qint64& readable)
{
    for (auto start = starts.upper_bound(unreadable); start != starts.end(); ++start) {
        const Step step = RowsFrom(probe, *start);
        if (step != Step::Unreadable) {
            readable = *start;
            return step;
        }
    }
    return Step::End;
}

// The rows of `table` that still read. Where a read fails, it goes on from the next page of rows
// that reads again, so that a damaged page costs only its own rows. Nothing when the read stopped.
std::optional<TableRows> ReadRows(const QSqlDatabase& source, const QString& table, const QStringList& columns)
{
    TableRows read;
    QSqlQuery rows(source);
    QSqlQuery probe(source);
    const bool prepared =
        rows.prepare(QString("SELECT rowid, %1 FROM %2 WHERE rowid >= ? ORDER BY rowid;").arg(columns.join(", "), table))
        && probe.prepare(QString("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1;").arg(table));
    if (!prepared) {
        read.whole = false;
        const QSqlError error = rows.lastError().isValid() ? rows.lastError() : probe.lastError();
        // The schema names the table, but SQLite, which skipped its damaged row, does not know it.
        const bool unknown = (error.nativeErrorCode().toInt() & 0xff) == kSqliteError;
        return Failed(error) == Step::Stopped && !unknown ? std::nullopt : std::optional<TableRows>(read);
    }
    const qint64 last = std::numeric_limits<qint64>::max();
    qint64 from = std::numeric_limits<qint64>::min();
    // The highest row id read so far; each read goes on above it, so that no row is read twice.
    std::optional<qint64> highest;
    std::optional<std::set<qint64>> starts;
    for (;;) {
        Step step = RowsFrom(rows, from);
        for (; step == Step::Row; step = NextRow(rows)) {
            const qint64 rowid = rows.value(0).toLongLong();
            highest = std::max(highest.value_or(rowid), rowid);
            QVariantList values;
            for (int column = 0; column <= columns.size(); ++column)
                values << rows.value(column);
            read.rows.push_back(values);
        }
        // Nothing can follow the highest row id.
        if (step == Step::Unreadable && highest == last)
            step = Step::End;
        if (step != Step::Unreadable)
            return step == Step::End ? std::optional<TableRows>(read) : std::nullopt;
        read.whole = false;
        // The next row failed. When its row id still reads, only its own values are lost (a
        // damaged page of a long value); else the page of rows it begins is. A row id read from
        // a damaged page may be any number: a page that begins below it is read still.
        const qint64 failed = highest ? std::max(from, *highest + 1) : from;
        const qint64 before = from;
        if (!starts)
            starts = PageStarts(source, table);
        if (!starts)
            return std::nullopt;
        const auto nextPage = starts->upper_bound(failed);
        step = RowsFrom(probe, failed);
        if (step == Step::Row) {
            const qint64 rowid = probe.value(0).toLongLong();
            if (nextPage != starts->end() && *nextPage <= rowid)
                from = *nextPage;
            else if (rowid == last)
                return read;
            else
                from = rowid + 1;
        } else if (step == Step::Unreadable) {
            step = ReadableAbove(probe, *starts, failed, from);
        }
        if (step != Step::Row)
            return step == Step::End ? std::optional<TableRows>(read) : std::nullopt;
        // A damaged page led the probe back below where the read stood: the rest would be read
        // again and again.
        if (from <= before)
            return read;
    }
}

// The longest run of the rows, in the order read, whose row ids rise: a row id that damage
// changed reads out of its order, and only its own row is dropped. Of rows with one row id, the
// first read stays.
std::vector<QVariantList> InRisingOrder(const std::vector<QVariantList>& rows)
{
    const size_t none = rows.size();
    const auto rowid = [&rows](size_t row) { return rows[row].front().toLongLong(); };
    // The row that ends the best run of each length so far, and the row before each in its run.
    std::vector<size_t> ends;
    std::vector<size_t> before(rows.size(), none);
    for (size_t row = 0; row < rows.size(); ++row) {
        const auto end = std::lower_bound(ends.begin(), ends.end(), rowid(row),
                                          [&rowid](size_t end, qint64 id) { return rowid(end) < id; });
        if (end != ends.end() && rowid(*end) == rowid(row))
            continue;
        before[row] = end == ends.begin() ? none : *(end - 1);
        if (end == ends.end())
            ends.push_back(row);
        else
            *end = row;
    }
    std::vector<QVariantList> kept;
    for (size_t row = ends.empty() ? none : ends.back(); row != none; row = before[row])
        kept.push_back(rows[row]);
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// The rows of a table that read which can be carried: sound, with rising row ids.
TableRows Usable(const Table& table, const QStringList& columns, const TableRows& read)
{
    std::vector<QVariantList> sound;
    std::copy_if(read.rows.begin(), read.rows.end(), std::back_inserter(sound), [&](const QVariantList& values) {
        return !table.sound || table.sound([&columns, &values](const QString& column) {
            return values.value(columns.indexOf(column) + 1);
        });
    });
    TableRows usable;
    usable.rows = InRisingOrder(sound);
    usable.whole = read.whole && usable.rows.size() == read.rows.size();
    return usable;
}

// Each row carried has a row id of its own, in rising order, so a failure is one of writing.
bool Insert(const QSqlDatabase& target, const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList parameters;
    for (int column = 0; column < columns.size(); ++column)
        parameters << "?";
    QSqlQuery query(target);
    if (!query.prepare(QString("INSERT INTO %1 (%2) VALUES (%3);").arg(table, columns.join(", "), parameters.join(", "))))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

using Row = std::pair<QString, QVariantList>;

// Of the tables read, by name, the rows that the parts keep.
std::vector<Row> RowsToKeep(const std::vector<DamagedFileSalvage::Part>& parts, std::map<QString, TableRows>& read,
                            Salvaged& salvaged)
{
    std::vector<Row> rows;
    for (const DamagedFileSalvage::Part& part : parts) {
        if (!std::all_of(part.tables.begin(), part.tables.end(), [&read](const QString& table) { return read.count(table) > 0; }))
            continue;
        if (part.everyRow) {
            const TableRows& table = read[part.tables.front()];
            salvaged.carried << part.carried.arg(table.rows.size());
            if (!table.whole)
                salvaged.lost << part.lost;
            for (const QVariantList& row : table.rows)
                rows.emplace_back(part.tables.front(), row);
            continue;
        }
        const bool kept = std::all_of(part.tables.begin(), part.tables.end(),
                                      [&read](const QString& table) { return !read[table].rows.empty(); });
        if (kept)
            salvaged.carried << part.carried;
        else if (std::any_of(part.tables.begin(), part.tables.end(),
                             [&read](const QString& table) { return !read[table].whole || !read[table].rows.empty(); }))
            salvaged.lost << part.lost;
        for (const QString& table : part.tables) {
            if (kept)
                rows.emplace_back(table, read[table].rows.front());
        }
    }
    return rows;
}

// Creates in `target` each table of `schema` that the source's schema names and copies into it
// what reads and is whole. A file whose schema is damaged gives only the fresh file without tables.
DamagedFileSalvage::Outcome Copy(const QSqlDatabase& source, QSqlDatabase& target, const Schema& schema,
                                 Salvaged& salvaged)
{
    using Outcome = DamagedFileSalvage::Outcome;
    QStringList names;
    {
        QSqlQuery schema(source);
        // SQLite then reads a file cut short up to where it ends, instead of refusing all of it.
        schema.exec("PRAGMA writable_schema = ON;");
        Step step = schema.exec("SELECT name FROM sqlite_master WHERE type = 'table';") ? NextRow(schema)
                                                                                        : Failed(schema.lastError());
        for (; step == Step::Row; step = NextRow(schema))
            names << schema.value(0).toString();
        if (step == Step::Stopped)
            return Outcome::Stopped;
        salvaged.schemaRead = step == Step::End;
    }
    if (!salvaged.schemaRead)
        names.clear();

    std::map<QString, QStringList> columns;
    std::map<QString, TableRows> read;
    for (const Table& table : schema.tables) {
        if (!names.contains(table.name))
            continue;
        QSqlQuery create(target);
        if (!create.exec(table.create))
            return Outcome::NotWritten;
        const QSqlRecord record = target.record(table.name);
        for (int field = 0; field < record.count(); ++field)
            columns[table.name] << record.fieldName(field);
        const std::optional<TableRows> rows = ReadRows(source, table.name, columns[table.name]);
        if (!rows)
            return Outcome::Stopped;
        read[table.name] = Usable(table, columns[table.name], *rows);
    }

    if (!target.transaction())
        return Outcome::NotWritten;
    for (const auto& [table, values] : RowsToKeep(schema.parts, read, salvaged)) {
        // Under their own row ids, by which the program may name them.
        if (!Insert(target, table, QStringList{"rowid"} + columns[table], values)) {
            target.rollback();
            return Outcome::NotWritten;
        }
    }
    return target.commit() ? Outcome::Replaced : Outcome::NotWritten;
}

// Calls `read` with a read-only connection to the damaged file at `path`, so that the file is kept
// as it was found; not when it does not open for a passing reason. A file that SQLite cannot even
// open as a database gives what it gives: nothing.
void WithSource(const QString& path, const std::function<void(const QSqlDatabase&)>& read)
{
    const QString name = ConnectionName("damaged file");
    {
        QSqlDatabase source = QSqlDatabase::addDatabase("QSQLITE", name);
        source.setDatabaseName(path);
        source.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (source.open() || DamagedFileSalvage::IsDamage(source.lastError()))
            read(source);
        source.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Writes the salvage of the damaged file at `path` into a fresh file at `salvagePath`.
DamagedFileSalvage::Outcome Salvage(const QString& path, const QString& salvagePath, const Schema& schema,
                                    Salvaged& salvaged)
{
    DamagedFileSalvage::Outcome outcome = DamagedFileSalvage::Outcome::Stopped;
    WithSource(path, [&](const QSqlDatabase& source) {
        const QString name = ConnectionName("salvaged file");
        {
            QSqlDatabase target = QSqlDatabase::addDatabase("QSQLITE", name);
            target.setDatabaseName(salvagePath);
            outcome = target.open() ? Copy(source, target, schema, salvaged) : DamagedFileSalvage::Outcome::NotWritten;
            target.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    return outcome;
}

// The kept copies of damaged files beside `path` by their numbers; the one name without a number,
// which an older player gave, counts as 0.
std::map<int, QString> KeptCopies(const QString& path)
{
    const QFileInfo file(path);
    const QString prefix = file.fileName() + ".damaged";
    std::map<int, QString> copies;
    for (const QString& name : file.dir().entryList({prefix, prefix + ".*"}, QDir::Files)) {
        bool numbered = false;
        const int number = name.mid(prefix.size() + 1).toInt(&numbered);
        if (name == prefix || (numbered && number > 0))
            copies[numbered ? number : 0] = file.dir().filePath(name);
    }
    return copies;
}

QString KeptCopyName(const QString& path)
{
    const std::map<int, QString> copies = KeptCopies(path);
    return QStringLiteral("%1.damaged.%2").arg(path).arg(copies.empty() ? 1 : copies.rbegin()->first + 1);
}

// A second name of the damaged file; a copy where the file system has no such names.
bool Keep(const QString& path, const QString& kept)
{
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0
        || QFile::copy(path, kept);
}

void RemoveOldestCopies(const QString& path)
{
    std::map<int, QString> copies = KeptCopies(path);
    while (copies.size() > kKeptCopies) {
        QFile::remove(copies.begin()->second);
        QFile::remove(copies.begin()->second + "-journal");
        copies.erase(copies.begin());
    }
}

QString Carried(const Salvaged& salvaged)
{
    return salvaged.carried.isEmpty() ? "ничего" : salvaged.carried.join(", ");
}

QString Lost(const Salvaged& salvaged)
{
    QStringList lost;
    if (!salvaged.schemaRead)
        lost << "всё, что в нём было (файл не читается как база данных)";
    lost << salvaged.lost;
    return lost.isEmpty() ? "ничего" : lost.join(", ");
}

QString SalvagePath(const QString& path)
{
    return path + ".salvage";
}

void RemoveSalvage(const QString& path)
{
    QFile::remove(SalvagePath(path));
    QFile::remove(SalvagePath(path) + "-journal");
}

} // namespace

DamagedFileSalvage::Outcome DamagedFileSalvage::Replace(const QString& path, const Schema& schema)
{
    return PutInPlace(path, Write(path, schema));
}

DamagedFileSalvage::Written DamagedFileSalvage::Write(const QString& path, const Schema& schema)
{
    // Left by a salvage that a crash or a full disk ended, or one that was not put in place.
    RemoveSalvage(path);
    Salvaged salvaged;
    Written written;
    written.outcome = Salvage(path, SalvagePath(path), schema, salvaged);
    if (written.outcome != Outcome::Replaced)
        RemoveSalvage(path);
    written.carried = Carried(salvaged);
    written.lost = Lost(salvaged);
    return written;
}

DamagedFileSalvage::Outcome DamagedFileSalvage::PutInPlace(const QString& path, const Written& written)
{
    if (written.outcome != Outcome::Replaced)
        return written.outcome;
    const QString copy = KeptCopyName(path);
    // The damaged file's journal goes with its copy: played back into the new file, it would
    // damage that one too. The new file takes the name last, in one step.
    const bool replaced = Keep(path, copy)
        && (!QFile::exists(path + "-journal") || QFile::rename(path + "-journal", copy + "-journal"))
        && std::rename(QFile::encodeName(SalvagePath(path)).constData(), QFile::encodeName(path).constData()) == 0;
    RemoveOldestCopies(path);
    if (!replaced) {
        RemoveSalvage(path);
        return Outcome::NotWritten;
    }
    Logger::Log(QStringLiteral("Файл базы данных повреждён и заменён новым, повреждённый файл сохранён как %1. "
                               "Перенесено в новый файл: %2. Потеряно: %3")
                    .arg(QFileInfo(copy).fileName(), written.carried, written.lost)
                    .toStdString());
    return Outcome::Replaced;
}

std::optional<std::vector<QVariantList>> DamagedFileSalvage::ReadableRows(const QString& path, const Table& table,
                                                                          const QStringList& columns)
{
    std::optional<std::vector<QVariantList>> rows;
    WithSource(path, [&](const QSqlDatabase& source) {
        if (const std::optional<TableRows> read = ReadRows(source, table.name, columns))
            rows = Usable(table, columns, *read).rows;
    });
    return rows;
}

bool DamagedFileSalvage::IsDamage(const QSqlError& error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

} // namespace Core::DataBase
