#include "core/database/DamagedFileSalvage.h"

#include "core/utilities/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace Core::DataBase {

using Core::Utilities::Logger;

namespace {

// SQLite's primary result codes for a file that another connection holds.
const int kSqliteBusy = 5;
const int kSqliteLocked = 6;

const int kKeptCopies = 3;

const QStringList kSignInTables = {"server", "playback_object", "user"};
const QString kConfigurationTable = "playback_configuration";
const QString kReportsTable = "reports";

const QString kSourceConnection = "damaged file";
const QString kTargetConnection = "salvaged file";

// What reading a table gave: the row id and the values of the columns asked for, row by row in
// row-id order, and whether every row read.
struct TableRows {
    std::vector<QVariantList> rows;
    bool whole = true;
};

// What the fresh file holds of the damaged one, and what of it is lost.
struct Salvaged {
    bool schemaRead = false;
    bool signInKept = false;
    bool signInLost = false;
    bool configurationKept = false;
    bool configurationLost = false;
    std::optional<size_t> reportsKept;
    bool reportsLost = false;
};

// Where a read stands: at a row, past the last one, or failed. A busy file is no damage: it ends
// the salvage, and the file stays as it is until it can be read.
enum class Step { Row, End, Unreadable, Busy };

Step Failed(const QSqlError& error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == kSqliteBusy || code == kSqliteLocked ? Step::Busy : Step::Unreadable;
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

// The lowest row id above `unreadable` from which the rows read again, into `readable`: steps
// that double until a read succeeds, then halve back to where it begins to succeed. Row ids are
// mapped onto unsigned numbers in their order, so that no step overflows. End when no row id
// above reads.
Step ReadableAbove(QSqlQuery& probe, qint64 unreadable, qint64& readable)
{
    const quint64 signBit = quint64(1) << 63;
    const auto reads = [&probe, signBit](quint64 at) {
        const Step step = RowsFrom(probe, qint64(at ^ signBit));
        return step == Step::End ? Step::Row : step;
    };
    quint64 bad = quint64(unreadable) ^ signBit;
    quint64 good = 0;
    for (quint64 step = 1;; step *= 2) {
        const quint64 at = step > std::numeric_limits<quint64>::max() - bad ? std::numeric_limits<quint64>::max()
                                                                            : bad + step;
        const Step result = reads(at);
        if (result == Step::Busy)
            return result;
        if (result == Step::Row) {
            good = at;
            break;
        }
        if (at == std::numeric_limits<quint64>::max())
            return Step::End;
        bad = at;
    }
    while (good - bad > 1) {
        const quint64 middle = bad + (good - bad) / 2;
        const Step result = reads(middle);
        if (result == Step::Busy)
            return result;
        (result == Step::Row ? good : bad) = middle;
    }
    readable = qint64(good ^ signBit);
    return Step::Row;
}

// The rows of `table` that still read. Where a read fails, it goes on from the lowest row id above
// the failure that reads again, so that a damaged page costs only its own rows. Nothing when the
// file is busy.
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
        return Failed(error) == Step::Busy ? std::nullopt : std::optional<TableRows>(read);
    }
    const qint64 last = std::numeric_limits<qint64>::max();
    qint64 from = std::numeric_limits<qint64>::min();
    for (;;) {
        std::optional<qint64> lastRead;
        Step step = RowsFrom(rows, from);
        for (; step == Step::Row; step = NextRow(rows)) {
            lastRead = rows.value(0).toLongLong();
            QVariantList values;
            for (int column = 0; column <= columns.size(); ++column)
                values << rows.value(column);
            read.rows.push_back(values);
        }
        // Nothing can follow the highest row id.
        if (step == Step::Unreadable && lastRead == last)
            step = Step::End;
        if (step != Step::Unreadable)
            return step == Step::End ? std::optional<TableRows>(read) : std::nullopt;
        read.whole = false;
        // The next row failed. When its row id still reads, only its own values are lost (a
        // damaged page of a long value); else the page of rows it begins is.
        const qint64 failed = lastRead ? *lastRead + 1 : from;
        step = RowsFrom(probe, failed);
        if (step == Step::Row) {
            const qint64 rowid = probe.value(0).toLongLong();
            if (rowid == last)
                return read;
            from = rowid + 1;
            continue;
        }
        if (step == Step::Unreadable)
            step = ReadableAbove(probe, failed, from);
        if (step != Step::Row)
            return step == Step::End ? std::optional<TableRows>(read) : std::nullopt;
    }
}

// The stored configuration is of use only as the whole document that the player wrote.
bool IsWholeConfiguration(const QVariant& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toString().toUtf8(), &error);
    return error.error == QJsonParseError::NoError && document.object().value("configuration").isObject();
}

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

// Of the tables read, by name, the rows to keep: the sign-in only whole (the server, the object and
// the user row), the configuration only as a whole document, and every report that read.
std::vector<Row> RowsToKeep(std::map<QString, TableRows>& read, Salvaged& salvaged)
{
    std::vector<Row> rows;
    const auto present = [&read](const QString& table) { return read.count(table) > 0; };
    if (std::all_of(kSignInTables.begin(), kSignInTables.end(), present)) {
        salvaged.signInKept = std::all_of(kSignInTables.begin(), kSignInTables.end(),
                                          [&read](const QString& table) { return !read[table].rows.empty(); });
        for (const QString& table : kSignInTables) {
            if (salvaged.signInKept)
                rows.emplace_back(table, read[table].rows.front());
            else
                salvaged.signInLost = salvaged.signInLost || !read[table].whole || !read[table].rows.empty();
        }
    }
    if (present(kConfigurationTable)) {
        const TableRows& configurations = read[kConfigurationTable];
        const auto whole = std::find_if(configurations.rows.begin(), configurations.rows.end(),
                                        [](const QVariantList& row) { return IsWholeConfiguration(row.at(1)); });
        salvaged.configurationKept = whole != configurations.rows.end();
        salvaged.configurationLost = !salvaged.configurationKept && (!configurations.whole || !configurations.rows.empty());
        if (salvaged.configurationKept)
            rows.emplace_back(kConfigurationTable, *whole);
    }
    if (present(kReportsTable)) {
        salvaged.reportsKept = read[kReportsTable].rows.size();
        salvaged.reportsLost = !read[kReportsTable].whole;
        for (const QVariantList& report : read[kReportsTable].rows)
            rows.emplace_back(kReportsTable, report);
    }
    return rows;
}

// Creates in `target` each of `tables` that the source's schema names and copies into it what
// reads and is whole. Nothing when the file is busy or the copy cannot be written.
std::optional<Salvaged> Copy(const QSqlDatabase& source, QSqlDatabase& target,
                             const std::vector<DamagedFileSalvage::Table>& tables)
{
    Salvaged salvaged;
    QStringList names;
    {
        QSqlQuery schema(source);
        // SQLite then reads a file cut short up to where it ends, instead of refusing all of it.
        schema.exec("PRAGMA writable_schema = ON;");
        Step step = schema.exec("SELECT name FROM sqlite_master WHERE type = 'table';") ? NextRow(schema)
                                                                                        : Failed(schema.lastError());
        for (; step == Step::Row; step = NextRow(schema))
            names << schema.value(0).toString();
        if (step == Step::Busy)
            return std::nullopt;
        salvaged.schemaRead = step == Step::End;
    }
    if (!salvaged.schemaRead)
        names.clear();

    std::map<QString, QStringList> columns;
    std::map<QString, TableRows> read;
    for (const auto& table : tables) {
        if (!names.contains(table.name))
            continue;
        QSqlQuery create(target);
        if (!create.exec(table.create))
            return std::nullopt;
        const QSqlRecord record = target.record(table.name);
        for (int field = 0; field < record.count(); ++field)
            columns[table.name] << record.fieldName(field);
        const std::optional<TableRows> rows = ReadRows(source, table.name, columns[table.name]);
        if (!rows)
            return std::nullopt;
        read[table.name] = *rows;
    }

    if (!target.transaction())
        return std::nullopt;
    for (const auto& [table, values] : RowsToKeep(read, salvaged)) {
        // Under their own row ids: the statistics remove the reports they sent by those.
        if (!Insert(target, table, QStringList{"rowid"} + columns[table], values)) {
            target.rollback();
            return std::nullopt;
        }
    }
    if (!target.commit())
        return std::nullopt;
    return salvaged;
}

// Writes the salvage of the damaged file at `path` into a fresh file at `salvagePath`.
std::optional<Salvaged> Salvage(const QString& path, const QString& salvagePath,
                                const std::vector<DamagedFileSalvage::Table>& tables)
{
    std::optional<Salvaged> salvaged;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase("QSQLITE", kSourceConnection);
        source.setDatabaseName(path);
        // The damaged file is kept as it was found.
        source.setConnectOptions("QSQLITE_OPEN_READONLY");
        QSqlDatabase target = QSqlDatabase::addDatabase("QSQLITE", kTargetConnection);
        target.setDatabaseName(salvagePath);
        // A file that SQLite cannot even open gives nothing.
        source.open();
        if (target.open())
            salvaged = Copy(source, target, tables);
        source.close();
        target.close();
    }
    QSqlDatabase::removeDatabase(kSourceConnection);
    QSqlDatabase::removeDatabase(kTargetConnection);
    return salvaged;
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

QString LogEntry(const Salvaged& salvaged, const QString& kept)
{
    QStringList carried;
    if (salvaged.signInKept)
        carried << "сохранённый вход";
    if (salvaged.configurationKept)
        carried << "сохранённая конфигурация";
    if (salvaged.reportsKept)
        carried << QStringLiteral("отчётов о проигрывании: %1").arg(*salvaged.reportsKept);
    QStringList lost;
    if (!salvaged.schemaRead)
        lost << "всё, что в нём было (файл не читается как база данных)";
    if (salvaged.signInLost)
        lost << "сохранённый вход";
    if (salvaged.configurationLost)
        lost << "сохранённая конфигурация";
    if (salvaged.reportsLost)
        lost << "отчёты о проигрывании с нечитаемых страниц файла";
    return QStringLiteral("Файл базы данных повреждён и заменён новым, повреждённый файл сохранён как %1. "
                          "Перенесено в новый файл: %2. Потеряно: %3")
        .arg(QFileInfo(kept).fileName(), carried.isEmpty() ? "ничего" : carried.join(", "),
             lost.isEmpty() ? "ничего" : lost.join(", "));
}

} // namespace

bool DamagedFileSalvage::Replace(const QString& path, const std::vector<Table>& tables)
{
    const QString salvagePath = path + ".salvage";
    // Left by a salvage that a crash or a full disk ended.
    QFile::remove(salvagePath);
    QFile::remove(salvagePath + "-journal");
    const std::optional<Salvaged> salvaged = Salvage(path, salvagePath, tables);
    const QString copy = KeptCopyName(path);
    // The damaged file's journal goes with its copy: played back into the new file, it would
    // damage that one too. The new file takes the name last, in one step.
    const bool replaced = salvaged && Keep(path, copy)
        && (!QFile::exists(path + "-journal") || QFile::rename(path + "-journal", copy + "-journal"))
        && std::rename(QFile::encodeName(salvagePath).constData(), QFile::encodeName(path).constData()) == 0;
    RemoveOldestCopies(path);
    if (!replaced) {
        QFile::remove(salvagePath);
        QFile::remove(salvagePath + "-journal");
        Logger::Log("Файл базы данных повреждён, но записать то, что из него читается, в новый файл не удалось; "
                    "файл оставлен как есть");
        return false;
    }
    Logger::Log(LogEntry(*salvaged, copy).toStdString());
    return true;
}

} // namespace Core::DataBase
