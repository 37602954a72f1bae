#pragma once

#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "core/statistics/Report.h"
#include "support/StandInService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <string>
#include <vector>

// Play reports on both sides: in the reports table and as the stand-in service received them.
namespace TestSupport {

// A stand-in state that knows one playback object with its token.
const std::string kStandInObjectCode = "shop-1";
const std::string kStandInToken = "tok-1";
QJsonObject StandInState();

Core::DataTypes::Auth::Server StandInServer(const StandInService& service);
// A server on 127.0.0.1 whose port nobody listens on: every request is refused.
Core::DataTypes::Auth::Server RefusingServer();
Core::DataTypes::Auth::PlaybackObject StandInObject();

// A music report of shop 900 at volume 70 on 05.03.2026.
Core::Statistics::Report MakeReport(int trackId, const std::string& time = "10:15:05");

// A report as the statistics request carries it.
QJsonObject ReportJson(const Core::Statistics::Report& report);
QJsonArray ReportsJson(const std::vector<Core::Statistics::Report>& reports);

// The bodies of the statistics requests the stand-in received, oldest first.
QList<QJsonArray> StatisticsBatches(const StandInService& service);

// The reports table as the player reads it; empty when it cannot be read.
std::vector<Core::Statistics::Report> StoredReports();
// Stores reports of the tracks 1 to `count`, all different, in one transaction.
void StoreDistinctReports(int count);

} // namespace TestSupport
