#include "support/DamagedDataBase.h"

#include "core/database/DbManager.h"
#include "support/Files.h"
#include "support/PlayReports.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace TestSupport {

const QByteArray kDamagedFileMovedAside = "перенесён в db.sqlite.damaged";

QString DataBasePath()
{
    return QCoreApplication::applicationDirPath() + "/db.sqlite";
}

QString DamagedDataBasePath()
{
    return DataBasePath() + ".damaged";
}

bool WriteStoreWithRows()
{
    Core::DataTypes::Auth::Server server;
    server.id = 3;
    server.url = "http://127.0.0.1:1/api/player/legacy/v1/";
    Core::DataTypes::Auth::PlaybackObject object;
    object.id = 42;
    object.code = "shop-with-rows";
    auto* db = Core::DataBase::DbManager::GetInstance();
    if (!db->InitEmptyDataBase() || !db->SaveAuthData(object, server, "login", "password", "token")
        || !db->SavePlaybackConfiguration({}))
        return false;
    StoreDistinctReports(3000);
    return true;
}

bool WriteDataBaseFile(const QString& kind)
{
    if (kind == "garbage bytes") {
        QByteArray bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += char((i * 7919) % 251);
        return WriteBytes(DataBasePath(), bytes);
    }
    if (kind == "zero length")
        return WriteBytes(DataBasePath(), QByteArray());
    if (!WriteStoreWithRows())
        return false;
    return kind != "cut short" || QFile(DataBasePath()).resize(QFileInfo(DataBasePath()).size() / 2);
}

} // namespace TestSupport
