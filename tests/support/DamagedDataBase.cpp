/*
 * Writes the player's SQLite database beside the executable and then breaks it in one chosen way.
 * The rows are stored through DbManager; after that the file is treated as raw bytes. The damaging
 * functions find a table's root page in the schema, follow its b-tree down to the pages of rows,
 * and overwrite pages, row ids or child pointers at the offsets computed on the way. Those offsets
 * follow SQLite's file format, where numbers are big-endian and pages count from 1.
 */
#include "support/DamagedDataBase.h"

#include "core/database/DbManager.h"
#include "support/Files.h"
#include "support/LargeConfiguration.h"
#include "support/PlayReports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace TestSupport {

const QByteArray kDamagedFileMovedAside = "повреждённый файл сохранён как db.sqlite.damaged.";

namespace {

// The same size gives the same bytes on each run: 0, 138, 25 and so on, repeating after 251. A
// page overwritten with them starts with 0, which is no b-tree page type.
QByteArray Garbage(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char((i * 7919) % 251);
    return bytes;
}

// The number a kept copy's name ends in; 0 for the one name without a number.
int CopyNumber(const QString& name)
{
    // Split at the dots, "db.sqlite.damaged.12" has "12" as its field 3. Without that field the
    // text is empty and converts to 0.
    return name.section('.', 3).toInt();
}

// Reads at most four bytes without loss: 01 2C gives 1 * 256 + 44 = 300. The cast to quint8 keeps
// a byte above 127 from turning negative.
quint32 BigEndian(const QByteArray& bytes, qint64 at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes[int(at + i)]);
    return value;
}

// Reads SQLite's variable-length integer and moves `at` past it, so calls in a row read
// neighbouring fields. Each byte brings seven bits, and its high bit says that another follows: 81
// 01 gives 1 * 128 + 1 = 129. A ninth byte brings all its eight bits.
quint64 Varint(const QByteArray& bytes, qint64& at)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        const quint8 byte = quint8(bytes[int(at++)]);
        value = value << 7 | (byte & 0x7f);
        if (byte < 0x80)
            return value;
    }
    return value << 8 | quint8(bytes[int(at++)]);
}

// The root page of `table` and the page size, read through a connection of its own.
bool TableRoot(const QString& table, int& root, int& pageSize)
{
    root = 0;
    {
        // The connection and its query live in this inner block because Qt wants both gone before
        // removeDatabase is called.
        QSqlDatabase connection = QSqlDatabase::addDatabase("QSQLITE", "damage");
        connection.setDatabaseName(DataBasePath());
        if (connection.open()) {
            QSqlQuery query(connection);
            query.prepare("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?;");
            query.addBindValue(table);
            if (query.exec() && query.next())
                root = query.value(0).toInt();
            if (query.exec("PRAGMA page_size;") && query.next())
                pageSize = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("damage");
    return root > 0;
}

// The database file as it stands and the pages of one table in it.
struct TablePages {
    QByteArray bytes;
    int pageSize = 0;
    int root = 0;
    // Its pages of rows in row-id order; the root alone when the table fits in one page.
    QList<int> rows;

    // Pages count from 1, so with pages of 4096 bytes page 3 starts at 8192.
    qint64 Start(int number) const { return qint64(number - 1) * pageSize; }
    // Page 1 starts with the 100 bytes of the file header, and its b-tree header comes after them.
    qint64 Header(int number) const { return Start(number) + (number == 1 ? 100 : 0); }
};

// Down the b-tree from page `number`: an interior page (type 5) names its children in the cells
// its cell pointers lead to, and its last child after its header.
void CollectRowPages(TablePages& pages, int number)
{
    const qint64 header = pages.Header(number);
    // A number below 1 or a page that reaches past the end of the file ends this branch, so
    // nothing is read outside the bytes.
    if (number < 1 || pages.bytes.size() < pages.Start(number) + pages.pageSize)
        return;
    // Whatever is not an interior page is taken for a page of rows, without looking further at its
    // type.
    if (pages.bytes.at(int(header)) != 5) {
        pages.rows << number;
        return;
    }
    const int cells = int(BigEndian(pages.bytes, header + 3, 2));
    for (int cell = 0; cell < cells; ++cell) {
        // The header of an interior page has 12 bytes, followed by cell pointers of two bytes
        // each. They count from the start of the page, on page 1 too, hence Start and not Header
        // below.
        const qint64 pointer = header + 12 + 2 * cell;
        CollectRowPages(pages, int(BigEndian(pages.bytes, pages.Start(number) + BigEndian(pages.bytes, pointer, 2), 4)));
    }
    // The last child holds the highest row ids, so visiting it after the cells keeps `rows` in
    // row-id order.
    CollectRowPages(pages, int(BigEndian(pages.bytes, header + 8, 4)));
}

// Reads the file only after the connection of TableRoot is closed. `pages` has to come in fresh,
// since the pages found are appended to its rows.
bool ReadTablePages(const QString& table, TablePages& pages)
{
    if (!TableRoot(table, pages.root, pages.pageSize))
        return false;
    pages.bytes = FileBytes(DataBasePath());
    CollectRowPages(pages, pages.root);
    return !pages.rows.isEmpty();
}

// In a table of a single page all three choices name the root. The list of rows must not be empty,
// which ReadTablePages makes sure of.
int PageNumber(const TablePages& pages, TablePage page)
{
    return page == TablePage::Root ? pages.root : page == TablePage::FirstRows ? pages.rows.first() : pages.rows.last();
}

// Where each cell of a page of rows keeps its row id: the offset in the file and the length of
// its varint.
QList<QPair<qint64, int>> RowidsOfCells(const TablePages& pages, int number)
{
    QList<QPair<qint64, int>> rowids;
    const qint64 header = pages.Header(number);
    const int cells = int(BigEndian(pages.bytes, header + 3, 2));
    for (int cell = 0; cell < cells; ++cell) {
        // The header of a page of rows has 8 bytes, four fewer than an interior one, because it
        // names no last child.
        qint64 at = pages.Start(number) + BigEndian(pages.bytes, header + 8 + 2 * cell, 2);
        // The first varint of a cell is the size of its record and is only skipped; the row id
        // comes next.
        Varint(pages.bytes, at);
        const qint64 rowid = at;
        Varint(pages.bytes, at);
        rowids << qMakePair(rowid, int(at - rowid));
    }
    return rowids;
}

bool WriteAt(qint64 at, const QByteArray& bytes)
{
    QFile file(DataBasePath());
    // ReadWrite keeps the rest of the file; opening it for writing alone would empty it first.
    return file.open(QIODevice::ReadWrite) && file.seek(at) && file.write(bytes) == bytes.size();
}

// The length of a value of this serial type in a record.
qint64 ValueLength(quint64 type)
{
    static const int fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    // Types 8 and 9 are the constants 0 and 1 and take no bytes. From 12 on the type holds the
    // length, even for a blob and odd for text: 24 is a blob and 25 a text, both of (24 - 12) / 2
    // = 6 bytes.
    return type < 10 ? fixed[type] : qint64(type - 12 - type % 2) / 2;
}

// Where the last text value of the cell whose row id is at `rowid` begins; -1 when it has none.
qint64 LastTextOfCell(const QByteArray& bytes, const QPair<qint64, int>& rowid)
{
    const qint64 record = rowid.first + rowid.second;
    qint64 at = record;
    // A record starts with the length of its header, which counts that varint too. The types of
    // the values fill the rest of the header, and the values follow in the same order, so `at` and
    // `value` move on together.
    const qint64 headerEnd = record + qint64(Varint(bytes, at));
    qint64 value = headerEnd;
    qint64 lastText = -1;
    while (at < headerEnd) {
        const quint64 type = Varint(bytes, at);
        if (type >= 13 && type % 2 == 1)
            lastText = value;
        value += ValueLength(type);
    }
    return lastText;
}

// `rowid` in a varint of `length` bytes: leading bytes of no value pad it.
QByteArray VarintOfLength(quint64 rowid, int length)
{
    QByteArray bytes;
    for (int i = length - 1; i >= 0; --i)
        bytes += char((rowid >> (7 * i)) & 0x7f | (i > 0 ? 0x80 : 0));
    return bytes;
}

// In the schema's row of `table` (type, name, table name, root page, definition), the type of the
// root page is made that of a value longer than the row.
bool DamageSchemaRow(const TablePages& pages, const QString& table)
{
    // The schema starts on page 1, behind the file header; it is read here as one page of rows, so
    // its rows have to fit there.
    const int cells = int(BigEndian(pages.bytes, 100 + 3, 2));
    for (int cell = 0; cell < cells; ++cell) {
        qint64 at = BigEndian(pages.bytes, 100 + 8 + 2 * cell, 2);
        Varint(pages.bytes, at);
        Varint(pages.bytes, at);
        const qint64 header = at;
        const qint64 values = header + qint64(Varint(pages.bytes, at));
        // Text of n bytes has the type 13 + 2n: "table" is stored with type 23, and (23 - 13) / 2
        // gives 5.
        const qint64 typeLength = (qint64(Varint(pages.bytes, at)) - 13) / 2;
        const qint64 nameLength = (qint64(Varint(pages.bytes, at)) - 13) / 2;
        // Skips the type of the table name, so that `at` stands on the type of the root page.
        Varint(pages.bytes, at);
        // The bytes FF 7F read as 127 * 128 + 127 = 16383, the type of a text of (16383 - 13) / 2
        // = 8185 bytes.
        if (pages.bytes.mid(int(values + typeLength), int(nameLength)) == table.toUtf8())
            return WriteAt(at, QByteArray("\xff\x7f", 2));
    }
    return false;
}

} // namespace

QString DataBasePath()
{
    return QCoreApplication::applicationDirPath() + "/db.sqlite";
}

QStringList DamagedCopies()
{
    QStringList copies = QDir(QCoreApplication::applicationDirPath())
                             .entryList({"db.sqlite.damaged", "db.sqlite.damaged.*"}, QDir::Files);
    // A journal beside a kept copy matches the name pattern too, but is not a copy.
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [](const QString& name) { return name.endsWith("-journal"); }),
                 copies.end());
    // Sorted by number, since by name copy 10 would come before copy 9. The one without a number
    // comes first.
    std::sort(copies.begin(), copies.end(),
              [](const QString& a, const QString& b) { return CopyNumber(a) < CopyNumber(b); });
    return copies;
}

int RemoveDamagedCopies()
{
    const QStringList copies = DamagedCopies();
    for (const QString& copy : copies)
        QFile::remove(QCoreApplication::applicationDirPath() + "/" + copy);
    // Counts the copies found, whether or not each could be removed.
    return copies.size();
}

bool WriteStoreWithRows()
{
    Core::DataTypes::Auth::Server server;
    server.id = 3;
    server.url = "http://127.0.0.1:1/api/player/legacy/v1/";
    Core::DataTypes::Auth::PlaybackObject object;
    object.id = 42;
    object.code = "shop-with-rows";
    LargeConfigurationShape shape;
    shape.days = 2;
    shape.tracksPerMusicPlaylist = 80;
    shape.videoTracks = 40;
    shape.photoTracks = 40;
    shape.adBlocksPerDay = 10;
    shape.adTracks = 10;
    auto* db = Core::DataBase::DbManager::GetInstance();
    // The order matters: the empty database comes first, then the sign-in, then the configuration,
    // and the first failure ends the chain.
    if (!db->InitEmptyDataBase() || !db->SaveAuthData(object, server, "login", "password", "token")
        || !db->SavePlaybackConfiguration(LargeConfiguration(shape)))
        return false;
    StoreDistinctReports(3000);
    return true;
}

// Garbage and an empty file are written directly, without a store. Any other kind starts from a
// store with rows, and a kind not named here leaves that store whole.
bool WriteDataBaseFile(const QString& kind)
{
    if (kind == "garbage bytes")
        return WriteBytes(DataBasePath(), Garbage(20000));
    if (kind == "zero length")
        return WriteBytes(DataBasePath(), QByteArray());
    if (!WriteStoreWithRows())
        return false;
    return kind != "cut short" || QFile(DataBasePath()).resize(QFileInfo(DataBasePath()).size() / 2);
}

bool OverwritePage(const QString& table, TablePage page)
{
    return DamagePage(table, page, "garbage");
}

// Reads the file, works out the offsets for the named damage and writes there; false when the
// table or enough rows cannot be found. A name not handled on the way reaches the last line, where
// the middle row gets the id of the row before it.
bool DamagePage(const QString& table, TablePage page, const QString& damage)
{
    TablePages pages;
    if (!ReadTablePages(table, pages))
        return false;
    // This damage lies in the schema on page 1, so `page` has no effect on it.
    if (damage == "schema row")
        return DamageSchemaRow(pages, table);
    const int number = PageNumber(pages, page);
    const qint64 start = pages.Start(number);
    if (damage == "garbage")
        return WriteAt(start, Garbage(pages.pageSize));
    // The file ends halfway through the page, so the pages after it are gone as well.
    if (damage == "cut")
        return QFile(DataBasePath()).resize(start + pages.pageSize / 2);
    // The first 512 bytes stay, with the page header among them, and the rest turns to zeros: 3584
    // bytes in a page of 4096.
    if (damage == "torn")
        return WriteAt(start + 512, QByteArray(pages.pageSize - 512, '\0'));
    // From here on the page is read as one of rows, so `page` has to name such a page.
    const QList<QPair<qint64, int>> rowids = RowidsOfCells(pages, number);
    if (damage == "low rowid, then an unreadable cell") {
        if (rowids.size() < 3)
            return false;
        // Varint moves the offset it is given, so it gets a copy. With a first row id of 10 the
        // second row gets 7, which breaks the ascending order.
        qint64 first = rowids[0].first;
        // A record header longer than the whole record.
        return WriteAt(rowids[1].first, VarintOfLength(Varint(pages.bytes, first) - 3, rowids[1].second))
            && WriteAt(rowids[2].first + rowids[2].second, QByteArray(1, char(0x7f)));
    }
    // With fewer than two rows the middle one has no row before it, and the damage cannot be done.
    const int middle = rowids.size() / 2;
    if (middle == 0)
        return false;
    if (damage == "torn inside a row") {
        const qint64 text = LastTextOfCell(pages.bytes, rowids[middle]);
        const qint64 end = start + pages.pageSize;
        // The text keeps its first two bytes; everything from there to the end of the page becomes
        // zeros, including other rows stored there.
        return text >= 0 && WriteAt(text + 2, QByteArray(int(end - text - 2), '\0'));
    }
    qint64 before = rowids[middle - 1].first;
    const quint64 rowid = damage == "rowid 0" ? 0 : Varint(pages.bytes, before);
    // Of rows 11, 12, 13 and 14 the middle one is 13; it gets the id 12 a second time, or 0 for
    // "rowid 0".
    return WriteAt(rowids[middle].first, VarintOfLength(rowid, rowids[middle].second));
}

// Gives the first and last row id of each page of rows, in table order, which tells a test the
// rows lost with a page. A page without cells adds no range.
QList<QPair<qint64, qint64>> RowPages(const QString& table)
{
    TablePages pages;
    QList<QPair<qint64, qint64>> ranges;
    if (!ReadTablePages(table, pages))
        return ranges;
    for (int number : pages.rows) {
        const QList<QPair<qint64, int>> rowids = RowidsOfCells(pages, number);
        if (rowids.isEmpty())
            continue;
        qint64 first = rowids.first().first;
        qint64 last = rowids.last().first;
        ranges << qMakePair(qint64(Varint(pages.bytes, first)), qint64(Varint(pages.bytes, last)));
    }
    return ranges;
}

// Positions count from 1 in the row-id order of the pages. They are handled one by one, so pages
// before a position out of range are already overwritten when false is returned.
bool OverwriteRowPages(const QString& table, const QList<int>& positions)
{
    TablePages pages;
    if (!ReadTablePages(table, pages))
        return false;
    for (int position : positions) {
        if (position < 1 || position > pages.rows.size() || !WriteAt(pages.Start(pages.rows[position - 1]), Garbage(pages.pageSize)))
            return false;
    }
    return true;
}

// Makes the tree loop: the pointer to each chosen page of rows is replaced by the root's own
// number, so a reader going down arrives at the root again. The pages have to hang directly under
// the root; with a level in between the pointer is not found and the result is false.
bool LeadRowPagesToRoot(const QString& table, const QList<int>& positions)
{
    TablePages pages;
    if (!ReadTablePages(table, pages))
        return false;
    const qint64 header = pages.Header(pages.root);
    // Where the root names each child: in its cells, and its last child after its header.
    QList<qint64> children;
    for (int cell = 0; cell < int(BigEndian(pages.bytes, header + 3, 2)); ++cell)
        children << pages.Start(pages.root) + BigEndian(pages.bytes, header + 12 + 2 * cell, 2);
    children << header + 8;
    QByteArray root(4, '\0');
    // Writes the number big-endian, as child pointers are stored: page 300 becomes 00 00 01 2C.
    for (int i = 0; i < 4; ++i)
        root[i] = char(pages.root >> (8 * (3 - i)));
    for (int position : positions) {
        if (position < 1 || position > pages.rows.size())
            return false;
        // Compares with the bytes read at the start, so pointers already changed in this call do
        // not disturb the search for the next one.
        const auto child = std::find_if(children.begin(), children.end(), [&](qint64 at) {
            return int(BigEndian(pages.bytes, at, 4)) == pages.rows[position - 1];
        });
        if (child == children.end() || !WriteAt(*child, root))
            return false;
    }
    return true;
}

} // namespace TestSupport
