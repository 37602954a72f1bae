#pragma once

#include "core/statistics/Report.h"

#include <map>
#include <vector>

namespace Core::Networking {
class ServerConnection;
} // namespace Core::Networking

namespace Core::Statistics {

// Delivers play reports to the service. A report is written to the database, then sent at once
// when the server can be reached and deleted again once the service has accepted it; otherwise it
// stays stored. The stored reports are freed of duplicates and sent later in batches, each deleted
// from the database once the service has accepted it. One attempt at the stored reports runs at a
// time, and it leaves out the reports that a request carries or that the service has accepted.
// The service refuses a batch as malformed when one report of it is: such a batch is sent again in
// halves, and halves of those, until each refused report stands alone. A report refused alone,
// and one sent at once that is refused, is logged whole and deleted, since it would be refused
// each time; any other failure keeps the reports for a later attempt. A report that the database
// refused and the service did not take either is kept in memory, up to a limit, and written at
// the next write of a report or attempt at the stored reports; it is lost if the process ends first.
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
    // Starts an attempt at the stored reports only when one is owed: the table holds a row that
    // no request carries, or an accepted report whose row is still to be deleted.
    static void RetryStoredReports(Core::Networking::ServerConnection* connection);

private:
    // The life of one report whose row this process wrote or read, until the row is deleted.
    // It is known by an id that is never given out again in this process: SQLite gives the row
    // id of a deleted row to the next row written.
    struct Delivery {
        enum class State {
            Stored,   // in the table, waiting for a batch of the running attempt
            InFlight, // a request carrying it is under way
            Accepted, // the service has it; its row is still to be deleted
        };
        Report report; // its rowid names its row
        unsigned int tablesGeneration = 0;
        State state = State::Stored;
    };

    static unsigned long long NextId();
    static unsigned long long Add(const Report& report, Delivery::State state);
    // The delivery while its row is in the current tables; null once it is over.
    static Delivery* Find(unsigned long long id);
    static bool IsInFlight(unsigned long long id);
    // Deletes the rows of the deliveries, which ends them; when that fails they stay accepted.
    static bool Accept(const std::vector<unsigned long long>& ids);
    static void DeleteAccepted();
    static void ForgetDroppedTables();
    // The rows that no delivery carries and that the service has not accepted.
    static std::vector<Report> Uncarried(const std::vector<Report>& stored);
    static bool HasAccepted();

    // The id of the written delivery, 0 when the report could not be written.
    static unsigned long long WriteAhead(const Report& report);
    static void SendReport(Core::Networking::ServerConnection* connection, const Report& report,
                           unsigned long long id);
    // The report could not be sent: its row waits for the stored-report attempts, or the report
    // is saved now when it has none.
    static void KeepStored(const Report& report, unsigned long long id);
    // Writes the kept reports first; a database that refuses them would refuse this one too.
    static void SaveReport(const Report& report);
    // The report could not be written: it waits in memory, unless too many wait already.
    static void Keep(const Report& report);
    // True when no report is kept any more.
    static bool WriteKeptReports();
    // The service refused the report as malformed: its row, if it has one (`id` not 0), is deleted
    // and the log keeps the report. A row that cannot be deleted now is deleted, not sent, later.
    static void Drop(const Report& report, unsigned long long id);

    static void StartAttempt(Core::Networking::ServerConnection* connection, const std::vector<Report>& stored);
    static void SendStoredReports(Core::Networking::ServerConnection* connection);
    static void SendNextBatchOrEnd(Core::Networking::ServerConnection* connection);
    // The batch under way was refused as malformed: its halves go next, or it is dropped when it
    // is one report.
    static void SplitRefusedBatch(Core::Networking::ServerConnection* connection);
    // Numbers the next step of the running attempt and arms its deadline. Only the answers of
    // the current step of a running attempt are acted on.
    static unsigned long long StartStep();
    static bool IsCurrentStep(unsigned long long step);
    // A step or an own send unanswered after two minutes.
    static void ArmDeadline(unsigned long long id);
    // The rows that were not deleted stay in the table for a later attempt.
    static void EndAttempt();

    static std::map<unsigned long long, Delivery> sDeliveries;
    static unsigned long long sLastId;
    // The deliveries of the running attempt that are not accepted yet, in sending order, and
    // those of the batch under way (the first of them).
    static std::vector<unsigned long long> sPendingReports;
    static std::vector<unsigned long long> sSendingReports;
    // The sizes of the parts that refused batches were split into and that are still to be sent,
    // the next one last; each is sent on its own.
    static std::vector<size_t> sSplitBatches;
    static bool sIsSendingInProgress;
    // The reports neither written nor sent, oldest first, and the tables they belong to.
    static std::vector<Report> sKeptReports;
    static unsigned int sKeptReportsTables;
    static unsigned long long sCurrentStep;
};

} // namespace Core::Statistics
