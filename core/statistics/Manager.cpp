/*
 * Sends play reports to the server and keeps those that could not be sent in the local database,
 * or in memory while the database refuses them. A new report is first written as a row and then
 * sent by itself; rows left behind go out in batches, one attempt at a time. A batch refused as
 * malformed is halved until the bad report stands alone and is dropped. A shared map records which
 * rows a request carries or the server has accepted, so the two paths do not send one row twice.
 * The static state has no lock: calls, answers and timers must share a thread.
 */
#include "core/statistics/Manager.h"

#include "core/database/DbManager.h"
#include "core/networking/JsonConverter.h"
#include "core/networking/ServerConnection.h"
#include "core/utilities/Logger.h"
#include "core/utilities/TestBuildLimits.h"

#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <set>
#include <unordered_set>

namespace Core::Statistics {

using Core::DataBase::DbManager;
using Core::Networking::JsonConverter;
using Core::Networking::ServerConnection;
using Core::Utilities::Logger;
using Core::Utilities::TestBuildLimits;

namespace {

// The most reports in one request of an attempt: 2500 pending reports go out as 1000, 1000 and
// 500.
const size_t kBatchLimit = 1000;

// Days of play of a shop, at a few hundred bytes each.
const qint64 kKeptReportsLimit = 5000;

// Well beyond the transfer time-out of a request and the resolver's time-outs: a step that has
// not answered by then never will (its connection is gone).
const std::chrono::milliseconds kStepDeadline = std::chrono::minutes(2);

const std::string kStoredReportsEntry = "Попытка отправки сохраненных отчётов о проигрывании: ";

// The number is stored next to row ids and compared later: a difference means the tables were
// dropped in between, so the ids no longer name the same rows.
unsigned int CurrentTables()
{
    return DbManager::GetInstance()->TablesGeneration();
}

} // namespace

// An entry marks its row as taken, and Uncarried leaves such rows out. Erasing an entry without
// deleting the row hands the report back to the next attempt.
std::map<unsigned long long, Manager::Delivery> Manager::sDeliveries;
// Incremented before use, so the first id is 1 and 0 is free to mean "no row was written".
unsigned long long Manager::sLastId = 0;
// What is left of the attempt, in sending order. The batch being sent stays at the front until it
// is answered.
std::vector<unsigned long long> Manager::sPendingReports;
// Ids of the batch now with the server, equal to the first entries of sPendingReports.
std::vector<unsigned long long> Manager::sSendingReports;
// A stack of batch sizes, the next one at the back. Empty means that no refused batch is being
// taken apart and kBatchLimit applies.
std::vector<size_t> Manager::sSplitBatches;
bool Manager::sIsSendingInProgress = false;
std::vector<Report> Manager::sKeptReports;
// Set when the first report enters an empty sKeptReports, and valid for the whole list.
unsigned int Manager::sKeptReportsTables = 0;
unsigned long long Manager::sCurrentStep = 0;

// Deliveries and steps draw from this one sequence, so a step's number cannot match a delivery,
// and ArmDeadline can take either kind.
unsigned long long Manager::NextId()
{
    return ++sLastId;
}

unsigned long long Manager::Add(const Report& report, Delivery::State state)
{
    const unsigned long long id = NextId();
    sDeliveries[id] = {report, CurrentTables(), state};
    return id;
}

// Null for an unknown id, 0 included, and for an entry of dropped tables, which is erased on the
// way. The pointer is good until that entry is erased.
Manager::Delivery* Manager::Find(unsigned long long id)
{
    const auto found = sDeliveries.find(id);
    if (found == sDeliveries.end())
        return nullptr;
    if (found->second.tablesGeneration != CurrentTables()) {
        // Signed out and maybe in again meanwhile: its row id names another report now.
        sDeliveries.erase(found);
        return nullptr;
    }
    return &found->second;
}

bool Manager::IsInFlight(unsigned long long id)
{
    const Delivery* delivery = Find(id);
    return delivery && delivery->state == Delivery::State::InFlight;
}

// Deletes the rows of reports that are finished with, whether received or refused for good. Each
// id must be in the map, since at() throws otherwise, and must belong to the current tables:
// callers check with Find or IsInFlight, or run ForgetDroppedTables first.
bool Manager::Accept(const std::vector<unsigned long long>& ids)
{
    std::vector<Report> rows;
    for (unsigned long long id : ids)
        rows.push_back(sDeliveries.at(id).report);
    if (DbManager::GetInstance()->RemoveReports(rows)) {
        for (unsigned long long id : ids)
            sDeliveries.erase(id);
        return true;
    }
    // The entries stay, so the rows still count as carried and are not sent again; DeleteAccepted
    // tries the deletion once more at the next attempt.
    for (unsigned long long id : ids)
        sDeliveries.at(id).state = Delivery::State::Accepted;
    return false;
}

// The ids are collected before the call because Accept erases from the map this loop walks.
void Manager::DeleteAccepted()
{
    std::vector<unsigned long long> accepted;
    for (const auto& [id, delivery] : sDeliveries) {
        if (delivery.state == Delivery::State::Accepted)
            accepted.push_back(id);
    }
    if (accepted.empty())
        return;
    Logger::Log(Accept(accepted) ? "Отправленные отчеты успешно удалены из базы"
                                 : "Ошибка удаления отправленных отчетов из базы!");
}

void Manager::ForgetDroppedTables()
{
    const unsigned int current = CurrentTables();
    for (auto delivery = sDeliveries.begin(); delivery != sDeliveries.end();) {
        if (delivery->second.tablesGeneration != current)
            delivery = sDeliveries.erase(delivery);
        else
            ++delivery;
    }
}

// Compares by row id, so entries of dropped tables must be gone first: an old entry for row 3
// would hide the new row 3.
std::vector<Report> Manager::Uncarried(const std::vector<Report>& stored)
{
    std::set<long long> carried;
    for (const auto& [id, delivery] : sDeliveries)
        carried.insert(delivery.report.rowid);
    std::vector<Report> uncarried;
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(uncarried),
                 [&carried](const Report& report) { return carried.count(report.rowid) == 0; });
    return uncarried;
}

bool Manager::HasAccepted()
{
    return std::any_of(sDeliveries.begin(), sDeliveries.end(),
                       [](const auto& entry) { return entry.second.state == Delivery::State::Accepted; });
}

void Manager::TryToSendReport(ServerConnection* connection, const Report& report)
{
    Logger::Log("Отправка статистики: проверка доступности сервера");
    if (!connection)
        return;
    // Comes before the test of sKeptReports below, because it first tries to write the kept
    // reports and so leaves that list empty if the database works again.
    RetryStoredReports(connection);
    // Stored before anything can fail or the process can be killed; sent, it is deleted again.
    // Reports still kept mean that the database has just refused them: it is not asked again.
    const unsigned long long id = sKeptReports.empty() ? WriteAhead(report) : 0;
    connection->CheckServerAvailable(
        [connection, report, id] {
            Logger::Log("Отправка статистики: сервер доступен");
            SendReport(connection, report, id);
        },
        [report, id] {
            Logger::Log("Отправка статистики: сервер НЕ доступен");
            KeepStored(report, id);
        });
}

// Returns 0 when the database refuses the row. Otherwise the InFlight entry keeps attempts away
// from the row while its own request runs, and the deadline gives the row up if no answer comes.
unsigned long long Manager::WriteAhead(const Report& report)
{
    Report written = report;
    if (!DbManager::GetInstance()->SaveReport(report, &written.rowid))
        return 0;
    const unsigned long long id = Add(written, Delivery::State::InFlight);
    ArmDeadline(id);
    return id;
}

// With id 0 there is no row: a success then deletes nothing, and a failure other than a refusal
// has SaveReport store the report. A success also starts an attempt for the stored rows, as the
// server is evidently reachable.
void Manager::SendReport(ServerConnection* connection, const Report& report, unsigned long long id)
{
    connection->SendStatistics(
        {report},
        [connection, report, id] {
            Logger::Log("Успешная отправка статистики по треку: " + std::to_string(report.track_id) + " "
                        + report.type);
            // A process killed after the service got the report and before this deletion sends
            // the report once more after its restart.
            if (IsInFlight(id) && !Accept({id}))
                Logger::Log("Ошибка удаления отправленного отчета из базы");
            TryToSendStoredReports(connection);
        },
        [report, id](std::shared_ptr<Core::DataTypes::NetworkError> error) {
            Logger::Log("Ошибка отправки статистики: " + error->message);
            // Otherwise its row has been left to the attempts, which find it refused.
            if (error->IsMalformedRequestError() && (id == 0 || IsInFlight(id)))
                Drop(report, id);
            else
                KeepStored(report, id);
        });
}

void Manager::KeepStored(const Report& report, unsigned long long id)
{
    if (id == 0) {
        SaveReport(report);
        return;
    }
    // Otherwise its row has been left to the attempts already, or its tables are gone.
    if (!IsInFlight(id))
        return;
    // The row was written before sending, so forgetting the entry is all it takes for the next
    // attempt to pick it up.
    sDeliveries.erase(id);
    Logger::Log("Успешная запись отчета о проигрывании в локальную базу");
}

void Manager::SaveReport(const Report& report)
{
    // Older kept reports go first. If they are refused, the new one is not tried and joins the end
    // of the list.
    const bool saved = WriteKeptReports() && DbManager::GetInstance()->SaveReport(report);
    Logger::Log(saved ? "Успешная запись отчета о проигрывании в локальную базу"
                      : "Ошибка записи отчета о проигрывании в локальную базу");
    if (!saved)
        Keep(report);
}

// When the list is full the new report is lost and the older ones stay: with a limit of 5000, the
// 5001st is logged and discarded.
void Manager::Keep(const Report& report)
{
    const qint64 limit = TestBuildLimits::Limit("PLAYER_KEPT_REPORTS_LIMIT", kKeptReportsLimit);
    if (qint64(sKeptReports.size()) >= limit) {
        Logger::Log("Отчёт о проигрывании потерян: в памяти уже ждут записи в локальную базу "
                    + std::to_string(limit) + " отчётов");
        return;
    }
    if (sKeptReports.empty()) {
        Logger::Log("Локальная база не принимает отчёты о проигрывании: они хранятся в памяти до следующей "
                    "удачной записи в базу и теряются, если плеер закроется раньше");
        sKeptReportsTables = CurrentTables();
    }
    sKeptReports.push_back(report);
}

// True means that nothing is left in memory, also when there was nothing to write. On failure the
// list stays as it was for the next call.
bool Manager::WriteKeptReports()
{
    // Signed out since: they went with their tables.
    if (sKeptReportsTables != CurrentTables())
        sKeptReports.clear();
    if (sKeptReports.empty())
        return true;
    if (!DbManager::GetInstance()->SaveReports(sKeptReports))
        return false;
    Logger::Log("Отчёты о проигрывании, хранившиеся в памяти, записаны в локальную базу: "
                + std::to_string(sKeptReports.size()));
    sKeptReports.clear();
    return true;
}

// Id 0 has no row to delete. If the deletion of a row fails, Accept leaves its entry as Accepted,
// so the refused report is not sent again.
void Manager::Drop(const Report& report, unsigned long long id)
{
    const std::string sent
        = QJsonDocument(JsonConverter::ReportToJson(report)).toJson(QJsonDocument::Compact).toStdString();
    if (id == 0 || Accept({id}))
        Logger::Log("Отчёт о проигрывании отклонён сервером и удалён, так как сервер считает его неправильно "
                    "построенным: " + sent);
    else
        Logger::Log("Отчёт о проигрывании отклонён сервером как неправильно построенный, но удалить его из базы не "
                    "удалось; он будет удалён при следующей отправке отчётов: " + sent);
}

void Manager::TryToSendStoredReports(ServerConnection* connection)
{
    WriteKeptReports();
    if (sIsSendingInProgress) {
        Logger::Log("Попытка отправки сохраненных отчётов прервана: уже идет отправка");
        return;
    }
    if (!connection)
        return;
    std::vector<Report> stored;
    if (!DbManager::GetInstance()->SavedReports(stored))
        return;
    StartAttempt(connection, stored);
}

// Runs before each new report, so unlike TryToSendStoredReports it stays silent unless there is a
// row to send or an accepted one still to delete.
void Manager::RetryStoredReports(ServerConnection* connection)
{
    WriteKeptReports();
    if (sIsSendingInProgress || !connection)
        return;
    std::vector<Report> stored;
    if (!DbManager::GetInstance()->SavedReports(stored))
        return;
    ForgetDroppedTables();
    if (Uncarried(stored).empty() && !HasAccepted())
        return;
    StartAttempt(connection, stored);
}

void Manager::StartAttempt(ServerConnection* connection, const std::vector<Report>& stored)
{
    ForgetDroppedTables();
    // A report goes out once: the rows that a request carries wait for its answer, and those
    // the service has accepted are only deleted.
    const std::vector<Report> uncarried = Uncarried(stored);
    // Must follow Uncarried. The list was read earlier and still holds the accepted rows; with
    // their entries already erased, they would look unsent and go out a second time.
    DeleteAccepted();

    if (uncarried.empty()) {
        Logger::Log(kStoredReportsEntry + "Сохраненных отчетов нет.");
        return;
    }
    std::string entry = kStoredReportsEntry + "Сохраненных отчетов: " + std::to_string(uncarried.size()) + " ";
    std::unordered_set<Report> unique;
    std::vector<Report> duplicates;
    // Of equal reports the first row is sent and the others are deleted: three equal rows leave
    // one to send and two to remove.
    for (const Report& report : uncarried) {
        if (!unique.insert(report).second)
            duplicates.push_back(report);
    }
    entry += "из них уникальных: " + std::to_string(unique.size()) + ", ";
    if (duplicates.empty()) {
        Logger::Log(entry + "дубликатов нет");
    } else {
        Logger::Log(entry + "дубликатов: " + std::to_string(duplicates.size()));
        Logger::Log(DbManager::GetInstance()->RemoveReports(duplicates) ? "Успешное удаление дубликатов"
                                                                        : "Ошибка при удаление дубликатов");
    }

    for (const Report& report : unique)
        sPendingReports.push_back(Add(report, Delivery::State::Stored));
    // The flag and the step are set before the request, since IsCurrentStep needs both to let the
    // answer through.
    sIsSendingInProgress = true;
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
            EndAttempt();
        });
}

// Needs at least one pending report, because the answers look at the front of the batch. Sizes on
// the stack add up to no more than what is pending, as they divide a batch taken from its front.
void Manager::SendStoredReports(ServerConnection* connection)
{
    size_t count = std::min(sPendingReports.size(), kBatchLimit);
    if (!sSplitBatches.empty())
        count = sSplitBatches.back();
    else if (sPendingReports.size() > kBatchLimit)
        Logger::Log("Количество отчетов к отправке больше чем установленный лимит, отправляем первые: "
                    + std::to_string(kBatchLimit) + " отчетов");
    sSendingReports.assign(sPendingReports.begin(), sPendingReports.begin() + count);
    std::vector<Report> batch;
    for (unsigned long long id : sSendingReports) {
        Delivery& delivery = sDeliveries.at(id);
        delivery.state = Delivery::State::InFlight;
        batch.push_back(delivery.report);
    }

    const unsigned long long step = StartStep();
    connection->SendStatistics(
        batch,
        [connection, step] {
            if (!IsCurrentStep(step))
                return;
            Logger::Log("Успешная отправка отчетов о проигрывании на сервер, удаление отправленных отчетов из базы");
            // The whole attempt was read from one set of tables.
            if (!Find(sSendingReports.front())) {
                Logger::Log("Отправленные отчеты не удалены: база данных была очищена");
                EndAttempt();
                return;
            }
            Logger::Log(Accept(sSendingReports) ? "Отправленные отчеты успешно удалены из базы"
                                                : "Ошибка удаления отправленных отчетов из базы!");
            // Done even when the deletion failed: EndAttempt erases the entries of pending
            // reports, and losing an Accepted entry would send its row again.
            sPendingReports.erase(sPendingReports.begin(), sPendingReports.begin() + sSendingReports.size());
            sSendingReports.clear();
            if (!sSplitBatches.empty())
                sSplitBatches.pop_back();
            SendNextBatchOrEnd(connection);
        },
        [connection, step](std::shared_ptr<Core::DataTypes::NetworkError> error) {
            if (!IsCurrentStep(step))
                return;
            // As for an accepted batch, its row ids must still name its reports.
            if (error->IsMalformedRequestError() && Find(sSendingReports.front())) {
                SplitRefusedBatch(connection);
                return;
            }
            Logger::Log("Ошибка отправки отчетов о проигрывании на сервер");
            EndAttempt();
        });
}

void Manager::SendNextBatchOrEnd(ServerConnection* connection)
{
    if (sPendingReports.empty())
        EndAttempt();
    else
        SendStoredReports(connection);
}

// Halves the batch, rounding the first part up so that neither is empty. A refused batch of 5
// leaves the stack 2, 3; if the 3 is refused too, its size is popped and the stack becomes 2, 1,
// 2. The first part is pushed last because it matches the front of sPendingReports.
void Manager::SplitRefusedBatch(ServerConnection* connection)
{
    const size_t count = sSendingReports.size();
    if (!sSplitBatches.empty())
        sSplitBatches.pop_back();
    if (count == 1) {
        const unsigned long long id = sSendingReports.front();
        // A copy, because Accept, called from Drop, erases the entry that holds the report.
        const Report refused = sDeliveries.at(id).report;
        Drop(refused, id);
        sPendingReports.erase(sPendingReports.begin());
    } else {
        const size_t first = (count + 1) / 2;
        Logger::Log("Сервер отклонил пакет из " + std::to_string(count)
                    + " отчетов о проигрывании как неправильно построенный, пакет отправляется по частям: "
                    + std::to_string(first) + " и " + std::to_string(count - first) + " отчетов");
        sSplitBatches.push_back(count - first);
        sSplitBatches.push_back(first);
    }
    sSendingReports.clear();
    SendNextBatchOrEnd(connection);
}

// A new step replaces the former one, whose late answer or deadline then no longer matches.
unsigned long long Manager::StartStep()
{
    sCurrentStep = NextId();
    ArmDeadline(sCurrentStep);
    return sCurrentStep;
}

bool Manager::IsCurrentStep(unsigned long long step)
{
    return sIsSendingInProgress && step == sCurrentStep;
}

// The timer is not cancelled when an answer arrives; it checks on firing whether its id still
// matters. It needs a running event loop in the calling thread.
void Manager::ArmDeadline(unsigned long long id)
{
    QTimer::singleShot(kStepDeadline, [id] {
        if (IsCurrentStep(id)) {
            Logger::Log("Попытка отправки сохраненных отчётов прервана: сервер не ответил");
            EndAttempt();
            return;
        }
        // An own send that has not been answered by now never will: its row is left to the
        // stored-report attempts.
        if (IsInFlight(id))
            sDeliveries.erase(id);
    });
}

// Rows of reports still pending stay in the database, and without their entries the next attempt
// reads them as unsent. Clearing the flag also makes answers still under way count for nothing.
void Manager::EndAttempt()
{
    sIsSendingInProgress = false;
    for (unsigned long long id : sPendingReports)
        sDeliveries.erase(id);
    sPendingReports.clear();
    sSendingReports.clear();
    sSplitBatches.clear();
}

} // namespace Core::Statistics
