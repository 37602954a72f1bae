#pragma once

#include "core/statistics/Report.h"

#include <vector>

namespace Core::Networking {
class ServerConnection;
} // namespace Core::Networking

namespace Core::Statistics {

// Delivers play reports to the service. A report is sent at once when the server can be reached
// and stored in the database otherwise; the stored reports are freed of duplicates and sent later
// in batches, each deleted from the database once the service has accepted it. One attempt at
// the stored reports runs at a time.
//
// The connection is not owned. A check or request that answers after its connection is gone
// calls nothing; a step of an attempt that has not answered within two minutes is given up, so
// that a lost answer cannot keep the attempt running for the rest of the process.
class Manager {
public:
    Manager() = delete;

    static void TryToSendReport(Core::Networking::ServerConnection* connection, const Report& report);
    static void TryToSendStoredReports(Core::Networking::ServerConnection* connection);
    // Starts an attempt at the stored reports only when one is owed: a report was stored, or an
    // attempt ended before it had sent everything, since the last attempt read the table.
    static void RetryStoredReports(Core::Networking::ServerConnection* connection);

private:
    static void SendReport(Core::Networking::ServerConnection* connection, const Report& report);
    static void SaveReport(const Report& report);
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
};

} // namespace Core::Statistics
