#pragma once

#include "core/statistics/Report.h"

#include <set>
#include <vector>

namespace Core::Networking {
class ServerConnection;
} // namespace Core::Networking

namespace Core::Statistics {

// Delivers play reports to the service. A report is written to the database, then sent at once
// when the server can be reached and deleted again once the service has accepted it; otherwise it
// stays stored. The stored reports are freed of duplicates and sent later in batches, each deleted
// from the database once the service has accepted it. One attempt at the stored reports runs at a
// time, and it leaves out the reports whose own send is still under way.
//
// The connection is not owned. A check or request that answers after its connection is gone
// calls nothing; a step of an attempt that has not answered within two minutes is given up, so
// that a lost answer cannot keep the attempt running for the rest of the process, and a report
// whose own send has not been answered by then is left to the stored-report attempts.
class Manager {
public:
    Manager() = delete;

    static void TryToSendReport(Core::Networking::ServerConnection* connection, const Report& report);
    static void TryToSendStoredReports(Core::Networking::ServerConnection* connection);
    // Starts an attempt at the stored reports only when one is owed: a report was stored, or an
    // attempt ended before it had sent everything, since the last attempt read the table.
    static void RetryStoredReports(Core::Networking::ServerConnection* connection);

private:
    // The row a report was written to before its own send: the tables it went into and its row
    // id, 0 when the write failed.
    struct WrittenRow {
        unsigned int tablesGeneration = 0;
        long long rowid = 0;
        bool operator<(const WrittenRow& other) const;
    };

    static WrittenRow WriteAhead(const Report& report);
    static void SendReport(Core::Networking::ServerConnection* connection, const Report& report,
                           const WrittenRow& row);
    // The report could not be sent: its written row waits for the stored-report attempts, or the
    // report is saved now when it has none.
    static void KeepStored(const Report& report, const WrittenRow& row);
    static void SaveReport(const Report& report);
    static bool IsInCurrentTables(const WrittenRow& row);
    static void SendStoredReports(Core::Networking::ServerConnection* connection);

    // Numbers the next step of the running attempt and arms its deadline. Only the answers of
    // the current step of a running attempt are acted on.
    static unsigned long long StartStep();
    static bool IsCurrentStep(unsigned long long step);
    // The rows that were not deleted stay in the table for a later attempt.
    static void EndAttempt(bool everythingSent);

    static std::vector<Report> sPendingReports;
    static std::vector<Report> sSendingReports;
    static bool sIsSendingInProgress;
    static bool sRetryNeeded;
    static unsigned long long sCurrentStep;
    // The tables the running attempt read its row ids from.
    static unsigned int sTablesGeneration;
    // The rows of the reports whose own send waits for its answer.
    static std::set<WrittenRow> sRowsInFlight;
};

} // namespace Core::Statistics
