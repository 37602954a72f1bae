#include "support/PlayReports.h"

#include "core/database/DbManager.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QTcpServer>
#include <QVariant>

namespace TestSupport {

using Core::DataBase::DbManager;
using Core::Statistics::Report;

namespace {

void InsertReport(const Report& report)
{
    // Uses the default database connection, which has to be open already; StoreDistinctReports
    // opens the database before it calls this.
    QSqlQuery query;
    query.prepare("INSERT INTO reports (track_id, shop_id, date, time, type, volume) "
                  "VALUES (?, ?, ?, ?, ?, ?);");
    // The placeholders are positional, so the values must be bound in the order of the column
    // list.
    query.addBindValue(report.track_id);
    query.addBindValue(report.shop_id);
    query.addBindValue(QString::fromStdString(report.date));
    query.addBindValue(QString::fromStdString(report.time));
    query.addBindValue(QString::fromStdString(report.type));
    query.addBindValue(report.volume);
    query.exec();
}

} // namespace

QJsonObject StandInState()
{
    const QJsonObject object{{"token", QString::fromStdString(kStandInToken)}};
    // The object's code is a key here, not a field: {"objects": {"shop-1": {"token": "tok-1"}}}.
    return {{"objects", QJsonObject{{QString::fromStdString(kStandInObjectCode), object}}}};
}

Core::DataTypes::Auth::Server StandInServer(const StandInService& service)
{
    Core::DataTypes::Auth::Server server;
    server.id = 1;
    server.name = "stand-in";
    server.url = service.BaseUrl().toStdString();
    return server;
}

Core::DataTypes::Auth::Server RefusingServer()
{
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    // The system picks a free port because none was given. It must be read before close(), after
    // which the listener reports port 0.
    const quint16 port = listener.serverPort();
    listener.close();
    Core::DataTypes::Auth::Server server;
    server.url = "http://127.0.0.1:" + std::to_string(port) + "/api/player/legacy/v1/";
    return server;
}

Core::DataTypes::Auth::PlaybackObject StandInObject()
{
    Core::DataTypes::Auth::PlaybackObject object;
    object.id = 7;
    object.name = "Кафе";
    object.code = kStandInObjectCode;
    return object;
}

Report MakeReport(int trackId, const std::string& time)
{
    Report report;
    report.volume = 70;
    report.type = "music";
    report.time = time;
    report.date = "05.03.2026";
    report.track_id = trackId;
    report.shop_id = 900;
    return report;
}

QJsonObject ReportJson(const Report& report)
{
    return {{"volume", report.volume},
            {"type", QString::fromStdString(report.type)},
            {"time", QString::fromStdString(report.time)},
            {"date", QString::fromStdString(report.date)},
            {"track_id", report.track_id},
            {"shop_id", report.shop_id}};
}

QJsonArray ReportsJson(const std::vector<Report>& reports)
{
    // Keeps the order of the reports, which matters because JSON arrays are equal only when their
    // order is too.
    QJsonArray array;
    for (const Report& report : reports)
        array.append(ReportJson(report));
    return array;
}

QList<QJsonArray> StatisticsBatches(const StandInService& service)
{
    QList<QJsonArray> batches;
    for (const auto& request : service.Requests()) {
        // Each matching request adds one batch. A body that is not a JSON array adds an empty one,
        // so the number of batches still equals the number of requests.
        if (request.method == "POST" && request.Path().endsWith("/statistics"))
            batches << QJsonDocument::fromJson(request.body).array();
    }
    return batches;
}

std::vector<Report> StoredReports()
{
    std::vector<Report> reports;
    DbManager::GetInstance()->SavedReports(reports);
    return reports;
}

void StoreDistinctReports(int count)
{
    QSqlDatabase& db = DbManager::GetInstance()->GetDataBase();
    db.open();
    // One transaction for the whole loop avoids a separate commit for each row, which would be
    // slow for a large count.
    db.transaction();
    // Only the track id differs between the rows: a count of 3 stores tracks 1, 2 and 3, and a
    // count of 0 stores none.
    for (int trackId = 1; trackId <= count; ++trackId)
        InsertReport(MakeReport(trackId));
    db.commit();
    db.close();
}

} // namespace TestSupport
