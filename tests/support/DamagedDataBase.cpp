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
    return name.section('.', 3).toInt();
}

quint32 BigEndian32(const QByteArray& bytes, qint64 at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | quint8(bytes[int(at + i)]);
    return value;
}

// The root page of `table` and the page size, read through a connection of its own.
bool TableRoot(const QString& table, int& root, int& pageSize)
{
    root = 0;
    {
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

} // namespace

QString DataBasePath()
{
    return QCoreApplication::applicationDirPath() + "/db.sqlite";
}

QStringList DamagedCopies()
{
    QStringList copies = QDir(QCoreApplication::applicationDirPath())
                             .entryList({"db.sqlite.damaged", "db.sqlite.damaged.*"}, QDir::Files);
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [](const QString& name) { return name.endsWith("-journal"); }),
                 copies.end());
    std::sort(copies.begin(), copies.end(),
              [](const QString& a, const QString& b) { return CopyNumber(a) < CopyNumber(b); });
    return copies;
}

int RemoveDamagedCopies()
{
    const QStringList copies = DamagedCopies();
    for (const QString& copy : copies)
        QFile::remove(QCoreApplication::applicationDirPath() + "/" + copy);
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
    if (!db->InitEmptyDataBase() || !db->SaveAuthData(object, server, "login", "password", "token")
        || !db->SavePlaybackConfiguration(LargeConfiguration(shape)))
        return false;
    StoreDistinctReports(3000);
    return true;
}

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
    int number = 0;
    int pageSize = 0;
    if (!TableRoot(table, number, pageSize))
        return false;
    QFile file(DataBasePath());
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    // Down the b-tree: an interior page (type 5) names its children in the cells its cell
    // pointers lead to, and its last child after its header.
    while (page != TablePage::Root) {
        const qint64 start = qint64(number - 1) * pageSize;
        const qint64 header = start + (number == 1 ? 100 : 0);
        if (bytes.size() < start + pageSize)
            return false;
        if (bytes[int(header)] != 5)
            break;
        if (page == TablePage::LastRows) {
            number = int(BigEndian32(bytes, header + 8));
        } else {
            const int firstCell = quint8(bytes[int(header + 12)]) << 8 | quint8(bytes[int(header + 13)]);
            number = int(BigEndian32(bytes, start + firstCell));
        }
    }
    return file.seek(qint64(number - 1) * pageSize) && file.write(Garbage(pageSize)) == pageSize;
}

} // namespace TestSupport
