#include "core/statistics/Manager.h"

#include "core/database/DbManager.h"
#include "core/networking/ServerConnection.h"
#include "core/utilities/Logger.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <tuple>
#include <unordered_set>

namespace Core::Statistics {

using Core::DataBase::DbManager;
using Core::Networking::ServerConnection;
using Core::Utilities::Logger;

namespace {

const size_t kBatchLimit = 1000;

// Well beyond the transfer time-out of a request and the resolver's time-outs: a step that has
// not answered by then never will (its connection is gone).
const std::chrono::milliseconds kStepDeadline = std::chrono::minutes(2);

const std::string kStoredReportsEntry = "Попытка отправки сохраненных отчётов о проигрывании: ";

} // namespace

std::vector<Report> Manager::sPendingReports;
std::vector<Report> Manager::sSendingReports;
bool Manager::sIsSendingInProgress = false;
bool Manager::sRetryNeeded = false;
unsigned long long Manager::sCurrentStep = 0;
unsigned int Manager::sTablesGeneration = 0;
std::set<Manager::WrittenRow> Manager::sRowsInFlight;

void Manager::TryToSendReport(ServerConnection* connection, const Report& report)
{
    Logger::Log("Отправка статистики: проверка доступности сервера");
    if (!connection)
        return;
    RetryStoredReports(connection);
    // Stored before anything can fail or the process can be killed; sent, it is deleted again.
    const WrittenRow row = WriteAhead(report);
    connection->CheckServerAvailable(
        [connection, report, row] {
            Logger::Log("Отправка статистики: сервер доступен");
            SendReport(connection, report, row);
        },
        [report, row] {
            Logger::Log("Отправка статистики: сервер НЕ доступен");
            KeepStored(report, row);
        });
}

Manager::WrittenRow Manager::WriteAhead(const Report& report)
{
    DbManager* db = DbManager::GetInstance();
    WrittenRow row;
    if (!db->SaveReport(report, &row.rowid))
        return WrittenRow();
    row.tablesGeneration = db->TablesGeneration();
    sRowsInFlight.insert(row);
    // An answer that has not come by then never will (its connection is gone): the row is left
    // to the stored-report attempts.
    QTimer::singleShot(kStepDeadline, [row] {
        if (sRowsInFlight.erase(row) > 0 && IsInCurrentTables(row))
            sRetryNeeded = true;
    });
    return row;
}

void Manager::SendReport(ServerConnection* connection, const Report& report, const WrittenRow& row)
{
    connection->SendStatistics(
        {report},
        [connection, report, row] {
            Logger::Log("Успешная отправка статистики по треку: " + std::to_string(report.track_id) + " "
                        + report.type);
            // A process killed after the service got the report and before this deletion sends
            // the report once more after its restart.
            if (sRowsInFlight.erase(row) > 0 && IsInCurrentTables(row)) {
                Report written = report;
                written.rowid = row.rowid;
                if (!DbManager::GetInstance()->RemoveReports({written}))
                    Logger::Log("Ошибка удаления отправленного отчета из базы");
            }
            TryToSendStoredReports(connection);
        },
        [report, row](std::shared_ptr<Core::DataTypes::NetworkError> error) {
            Logger::Log("Ошибка отправки статистики: " + error->message);
            KeepStored(report, row);
        });
}

void Manager::KeepStored(const Report& report, const WrittenRow& row)
{
    sRowsInFlight.erase(row);
    if (!IsInCurrentTables(row)) {
        SaveReport(report);
        return;
    }
    sRetryNeeded = true;
    Logger::Log("Успешная запись отчета о проигрывании в локальную базу");
}

void Manager::SaveReport(const Report& report)
{
    if (!DbManager::GetInstance()->SaveReport(report)) {
        Logger::Log("Ошибка записи отчета о проигрывании в локальную базу");
        return;
    }
    sRetryNeeded = true;
    Logger::Log("Успешная запись отчета о проигрывании в локальную базу");
}

bool Manager::IsInCurrentTables(const WrittenRow& row)
{
    return row.rowid != 0 && row.tablesGeneration == DbManager::GetInstance()->TablesGeneration();
}

bool Manager::WrittenRow::operator<(const WrittenRow& other) const
{
    return std::tie(tablesGeneration, rowid) < std::tie(other.tablesGeneration, other.rowid);
}

void Manager::TryToSendStoredReports(ServerConnection* connection)
{
    if (sIsSendingInProgress) {
        Logger::Log("Попытка отправки сохраненных отчётов прервана: уже идет отправка");
        return;
    }
    if (!connection)
        return;
    DbManager* db = DbManager::GetInstance();
    std::vector<Report> stored;
    if (!db->SavedReports(stored))
        return;
    sRetryNeeded = false;
    // A report whose own send is under way is not sent a second time.
    const unsigned int generation = db->TablesGeneration();
    stored.erase(std::remove_if(stored.begin(), stored.end(),
                                [generation](const Report& report) {
                                    return sRowsInFlight.count({generation, report.rowid}) > 0;
                                }),
                 stored.end());

    if (stored.empty()) {
        Logger::Log(kStoredReportsEntry + "Сохраненных отчетов нет.");
        return;
    }
    std::string entry = kStoredReportsEntry + "Сохраненных отчетов: " + std::to_string(stored.size()) + " ";
    std::unordered_set<Report> unique;
    std::vector<Report> duplicates;
    for (const Report& report : stored) {
        if (!unique.insert(report).second)
            duplicates.push_back(report);
    }
    entry += "из них уникальных: " + std::to_string(unique.size()) + ", ";
    if (duplicates.empty()) {
        Logger::Log(entry + "дубликатов нет");
    } else {
        Logger::Log(entry + "дубликатов: " + std::to_string(duplicates.size()));
        Logger::Log(db->RemoveReports(duplicates) ? "Успешное удаление дубликатов"
                                                  : "Ошибка при удаление дубликатов");
    }

    sPendingReports.assign(unique.begin(), unique.end());
    sIsSendingInProgress = true;
    sTablesGeneration = db->TablesGeneration();
    const unsigned long long step = StartStep();
    connection->CheckServerAvailable(
        [connection, step] {
            if (!IsCurrentStep(step))
                return;
            Logger::Log(kStoredReportsEntry + "сервер доступен");
            SendStoredReports(connection);
        },
        [step] {
            if (!IsCurrentStep(step))
                return;
            Logger::Log(kStoredReportsEntry + "сервер НЕ доступен");
            EndAttempt(false);
        });
}

void Manager::RetryStoredReports(ServerConnection* connection)
{
    if (sRetryNeeded && !sIsSendingInProgress)
        TryToSendStoredReports(connection);
}

void Manager::SendStoredReports(ServerConnection* connection)
{
    if (sPendingReports.size() > kBatchLimit)
        Logger::Log("Количество отчетов к отправке больше чем установленный лимит, отправляем первые: "
                    + std::to_string(kBatchLimit) + " отчетов");
    const size_t count = std::min(sPendingReports.size(), kBatchLimit);
    sSendingReports.assign(sPendingReports.begin(), sPendingReports.begin() + count);

    const unsigned long long step = StartStep();
    connection->SendStatistics(
        sSendingReports,
        [connection, step] {
            if (!IsCurrentStep(step))
                return;
            Logger::Log("Успешная отправка отчетов о проигрывании на сервер, удаление отправленных отчетов из базы");
            DbManager* db = DbManager::GetInstance();
            if (db->TablesGeneration() != sTablesGeneration) {
                // Signed out and maybe in again meanwhile: these row ids are not ours any more.
                Logger::Log("Отправленные отчеты не удалены: база данных была очищена");
                EndAttempt(false);
                return;
            }
            if (db->RemoveReports(sSendingReports)) {
                Logger::Log("Отправленные отчеты успешно удалены из базы");
            } else {
                Logger::Log("Ошибка удаления отправленных отчетов из базы!");
                sRetryNeeded = true;
            }
            sPendingReports.erase(sPendingReports.begin(), sPendingReports.begin() + sSendingReports.size());
            sSendingReports.clear();
            if (sPendingReports.empty())
                EndAttempt(true);
            else
                SendStoredReports(connection);
        },
        [step](std::shared_ptr<Core::DataTypes::NetworkError>) {
            if (!IsCurrentStep(step))
                return;
            Logger::Log("Ошибка отправки отчетов о проигрывании на сервер");
            EndAttempt(false);
        });
}

unsigned long long Manager::StartStep()
{
    const unsigned long long step = ++sCurrentStep;
    QTimer::singleShot(kStepDeadline, [step] {
        if (!IsCurrentStep(step))
            return;
        Logger::Log("Попытка отправки сохраненных отчётов прервана: сервер не ответил");
        EndAttempt(false);
    });
    return step;
}

bool Manager::IsCurrentStep(unsigned long long step)
{
    return sIsSendingInProgress && step == sCurrentStep;
}

void Manager::EndAttempt(bool everythingSent)
{
    sIsSendingInProgress = false;
    sPendingReports.clear();
    sSendingReports.clear();
    if (!everythingSent)
        sRetryNeeded = true;
}

} // namespace Core::Statistics
