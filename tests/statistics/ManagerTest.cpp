#include "core/database/DbManager.h"
#include "core/networking/ServerConnection.h"
#include "core/statistics/Manager.h"
#include "support/AppLog.h"
#include "support/DamagedDataBase.h"
#include "support/HeldDataBase.h"
#include "support/PlayReports.h"
#include "support/PlayReportsFixture.h"
#include "support/SelfProbe.h"
#include "support/StandInService.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using Core::DataBase::DbManager;
using Core::Networking::ServerConnection;
using Core::Statistics::Manager;
using Core::Statistics::Report;
using namespace TestSupport;

namespace {

// These texts are compared with log entries, so a change of wording in the log has to be made here
// too. This one is also the sign that an attempt has ended with nothing to send, which several
// tests wait for.
const QString kNoStoredReports
    = QString::fromUtf8("Попытка отправки сохраненных отчётов о проигрывании: Сохраненных отчетов нет.");
const QString kAlreadySending = QString::fromUtf8("Попытка отправки сохраненных отчётов прервана: уже идет отправка");
// Logged when the service has accepted a batch; kBatchDeleted follows once its rows are gone.
// After the tables were rebuilt, the first comes without the second.
const QString kBatchSent = QString::fromUtf8(
    "Успешная отправка отчетов о проигрывании на сервер, удаление отправленных отчетов из базы");
const QString kBatchDeleted = QString::fromUtf8("Отправленные отчеты успешно удалены из базы");
// The request itself ended with an error. kGivenUp, by contrast, means that no answer of either
// kind came before the deadline.
const QString kBatchFailed = QString::fromUtf8("Ошибка отправки отчетов о проигрывании на сервер");
// The row is in the table from the start of a send; this entry comes when the send has failed and
// the row stays for later.
const QString kReportStored = QString::fromUtf8("Успешная запись отчета о проигрывании в локальную базу");
const QString kGivenUp = QString::fromUtf8("Попытка отправки сохраненных отчётов прервана: сервер не ответил");
const QString kReportNotStored = QString::fromUtf8("Ошибка записи отчета о проигрывании в локальную базу");
const QString kKeptInMemory = QString::fromUtf8(
    "Локальная база не принимает отчёты о проигрывании: они хранятся в памяти до следующей удачной записи в базу и "
    "теряются, если плеер закроется раньше");
// A beginning only: the number of reports written follows.
const QString kKeptWritten
    = QString::fromUtf8("Отчёты о проигрывании, хранившиеся в памяти, записаны в локальную базу: ");

DbManager* Db()
{
    return DbManager::GetInstance();
}

// The caller owns the connection. Destroying it while an answer is due means that the answer is
// never delivered, which several tests use.
std::unique_ptr<ServerConnection> OnlineConnection(const StandInService& service)
{
    return std::make_unique<ServerConnection>(StandInServer(service), StandInObject(), kStandInToken);
}

std::unique_ptr<ServerConnection> RefusedConnection()
{
    return std::make_unique<ServerConnection>(RefusingServer(), StandInObject(), kStandInToken);
}

int TimesLogged(const QString& text)
{
    // Counts entries equal to the whole text. For a part of an entry the tests use filter() on the
    // entries instead.
    return LogEntries().count(text);
}

bool Logged(const QString& text)
{
    return TimesLogged(text) > 0;
}

QString Compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so equal reports give equal text however they were built.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Every report of the batches, in no particular order, for comparing what was sent with
// what was stored.
QStringList SortedReports(const QList<QJsonArray>& batches)
{
    QStringList reports;
    for (const QJsonArray& batch : batches) {
        for (const auto& report : batch)
            reports << Compact(report.toObject());
    }
    // Sorting hides the order but not repeats: a report sent twice appears twice and the
    // comparison fails.
    reports.sort();
    return reports;
}

QStringList SortedReports(const std::vector<Report>& reports)
{
    // The list type is spelled out to reach the overload for batches, with all the reports as one
    // batch.
    return SortedReports(QList<QJsonArray>{ReportsJson(reports)});
}

// A trigger on the reports table makes every deletion of a report fail while it stands.
bool RefuseDeletions(bool refuse)
{
    const QString name = "refuse_deletions";
    bool done = false;
    {
        // The block ends the database object and the query before removeDatabase(), which needs a
        // connection no longer in use. The connection has a name of its own, so the player's stays
        // untouched, but the trigger lives in the file and holds for both.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(QCoreApplication::applicationDirPath() + "/db.sqlite");
        QSqlQuery query(db);
        // Deleting a row raises ABORT, which undoes the DELETE statement and reports an error to
        // whoever ran it. Dropping a trigger that is not there fails too, so calls have to come in
        // pairs: true, then false.
        done = db.open()
            && query.exec(refuse ? "CREATE TRIGGER keep_reports BEFORE DELETE ON reports "
                                   "BEGIN SELECT RAISE(ABORT, 'kept'); END;"
                                 : "DROP TRIGGER keep_reports;");
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// How many times the report reached the stand-in, in any batch.
int TimesSent(const StandInService& service, const Report& report)
{
    int times = 0;
    for (const QJsonArray& batch : StatisticsBatches(service))
        times += int(std::count(batch.begin(), batch.end(), QJsonValue(ReportJson(report))));
    return times;
}

// A report whose content type a power cut cut to "mu" and zeros: the stand-in refuses, as the
// service does, every batch that holds it as malformed.
Report RefusedReport()
{
    // Track 5000 lies beyond the 2500 distinct reports it is stored with in one test. The length
    // of 5 keeps the three zeros, which a plain C string would lose.
    Report report = MakeReport(5000);
    report.type = std::string("mu\0\0\0", 5);
    return report;
}

QStringList DroppedEntries()
{
    // Matched by a part of the text, because the entry also quotes the report.
    return LogEntries().filter(QString::fromUtf8("отклонён сервером и удалён"));
}

QList<int> BatchSizes(const QList<QJsonArray>& batches)
{
    QList<int> sizes;
    for (const QJsonArray& batch : batches)
        sizes << batch.size();
    return sizes;
}

} // namespace

// The tests that run in this process, at real speed. They take for granted that the table and the
// log are empty at the start; emptyTableSendsNothing, for one, compares the whole log.
class ManagerTest : public PlayReportsFixture {
    Q_OBJECT

private slots:

    void onlineReportIsOnePost_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("music") << "music";
        QTest::newRow("advertising") << "clip";
    }

    void onlineReportIsOnePost()
    {
        QFETCH(QString, type);
        Report report = MakeReport(7);
        report.type = type.toStdString();
        auto connection = OnlineConnection(*service);

        Manager::TryToSendReport(connection.get(), report);

        // This is the last entry of a successful send: an attempt at the stored reports follows it
        // and finds none. Once it is there, the log can be compared as a whole.
        QTRY_VERIFY(Logged(kNoStoredReports));
        QCOMPARE(StatisticsBatches(*service), QList<QJsonArray>{ReportsJson({report})});
        QVERIFY(StoredReports().empty());
        QCOMPARE(LogEntries(), (QStringList{QString::fromUtf8("Отправка статистики: проверка доступности сервера"),
                                            QString::fromUtf8("Отправка статистики: сервер доступен"),
                                            QString::fromUtf8("Успешная отправка статистики по треку: 7 ") + type,
                                            kNoStoredReports}));
    }

    void offlineReportIsStored_data()
    {
        QTest::addColumn<QString>("offline");
        QTest::addColumn<QString>("logged");
        // The three rows fail at different points: no connection for the send, an error in the
        // service's answer, and a check that finds no server at all. The log tells them apart, the
        // stored row does not.
        QTest::newRow("stand-in stopped") << "stopped"
                                          << QString::fromUtf8("Ошибка отправки статистики: Отсутствует связь с сервером");
        QTest::newRow("stand-in refusing") << "refusing"
                                           << QString::fromUtf8("Ошибка отправки статистики: Ошибка на сервере");
        QTest::newRow("no server") << "no server" << QString::fromUtf8("Отправка статистики: сервер НЕ доступен");
    }

    void offlineReportIsStored()
    {
        QFETCH(QString, offline);
        QFETCH(QString, logged);
        std::unique_ptr<ServerConnection> connection;
        if (offline == "stopped") {
            connection = RefusedConnection();
        } else if (offline == "refusing") {
            // Without times the fault stays in force for each statistics request.
            service->SetFaults({{"statistics", QJsonObject{{"api_error", 500000}}}});
            connection = OnlineConnection(*service);
        } else {
            connection = std::make_unique<ServerConnection>();
        }
        const Report report = MakeReport(7, "23:59:58");

        Manager::TryToSendReport(connection.get(), report);

        QTRY_VERIFY(Logged(kReportStored));
        QVERIFY(Logged(logged));
        QCOMPARE(SortedReports(StoredReports()), SortedReports({report}));
    }

    // Another program holds the database for writes while three reports are made. Those that the
    // service does not take wait in memory (as many as the limit lets), and once the file is free
    // the next report or configuration check writes them and sends them, each once; those that the
    // service takes at once are kept nowhere.
    void reportsThatTheDatabaseRefused_data()
    {
        QTest::addColumn<QString>("serviceState");
        QTest::addColumn<QString>("trigger");
        // A limit of 0 leaves the environment variable unset, so the Manager's own limit applies.
        QTest::addColumn<int>("keptLimit");
        QTest::newRow("stand-in stopped, next report") << "stopped" << "next report" << 0;
        QTest::newRow("stand-in refusing, configuration check") << "refusing" << "configuration check" << 0;
        QTest::newRow("stand-in stopped, more than can be kept") << "stopped" << "next report" << 2;
        QTest::newRow("stand-in accepting") << "accepting" << "configuration check" << 0;
    }

    void reportsThatTheDatabaseRefused()
    {
        QFETCH(QString, serviceState);
        QFETCH(QString, trigger);
        QFETCH(int, keptLimit);
        if (keptLimit > 0)
            qputenv("PLAYER_KEPT_REPORTS_LIMIT", QByteArray::number(keptLimit));
        // Runs on a failed check as well, since those return from the function, and keeps the
        // limit out of the later tests.
        const auto unset = qScopeGuard([] { qunsetenv("PLAYER_KEPT_REPORTS_LIMIT"); });
        const bool accepting = serviceState == "accepting";
        if (serviceState == "refusing")
            service->SetFaults({{"statistics", QJsonObject{{"api_error", 500000}}}});
        auto offline = serviceState == "stopped" ? RefusedConnection() : OnlineConnection(*service);
        const std::vector<Report> made = {MakeReport(1), MakeReport(2), MakeReport(3)};
        // Counts the reports that have come to an end, either way: refused by both the service and
        // the database, or accepted by the service.
        const auto answered = [] {
            return TimesLogged(kReportNotStored)
                + LogEntries().filter(QString::fromUtf8("Успешная отправка статистики по треку")).size();
        };
        {
            HeldDataBase held(HeldDataBase::Hold::Writes);
            QVERIFY(held.IsHeld());
            // Not the five seconds of Qt's default.
            Db()->GetDataBase().setConnectOptions("QSQLITE_BUSY_TIMEOUT=100");
            // A write against the held file gives up after 100 ms instead. The guard puts the
            // default back when the block is left.
            const auto restore = qScopeGuard([] { Db()->GetDataBase().setConnectOptions(); });
            for (size_t index = 0; index < made.size(); ++index) {
                Manager::TryToSendReport(offline.get(), made[index]);
                // One report at a time: the next is made when the last has come to its end, so the
                // order in which they are kept is known.
                QTRY_COMPARE(answered(), int(index) + 1);
            }
            QVERIFY(held.Release());
        }

        // What the refusing stand-in received it did not take.
        if (!accepting)
            service->ClearRequests();
        service->SetFaults({});
        auto connection = OnlineConnection(*service);
        // Marks where the log stood before the trigger. With the service accepting, nothing waits
        // and the configuration check must add no entry; further down, only entries after this
        // point are searched for the end of the last attempt.
        const QStringList before = LogEntries();
        const Report next = MakeReport(4);
        if (trigger == "next report")
            Manager::TryToSendReport(connection.get(), next);
        else
            Manager::RetryStoredReports(connection.get());
        if (accepting)
            QCOMPARE(LogEntries(), before);
        // None are kept when the service took them, two with a limit of 2, and otherwise all
        // three.
        const int kept = accepting ? 0 : keptLimit > 0 ? keptLimit : int(made.size());
        // With a limit of 2 this becomes 1, 1, 0: the first two reports are kept and the third is
        // lost. When the service accepted them it becomes 1, 1, 1, as those requests were not
        // cleared.
        QList<int> arrivals;
        for (size_t index = 0; index < made.size(); ++index)
            arrivals << (accepting || int(index) < kept ? 1 : 0);
        const auto arrived = [&] {
            QList<int> times;
            for (const Report& report : made)
                times << TimesSent(*service, report);
            return times;
        };
        // The lambda is evaluated again on each try. Comparing counts, not presence, also catches
        // a report sent twice.
        QTRY_COMPARE(arrived(), arrivals);
        QTRY_VERIFY(StoredReports().empty());
        QTRY_COMPARE(TimesSent(*service, next), trigger == "next report" ? 1 : 0);

        // Nothing is left to send: neither rows nor kept reports.
        Manager::TryToSendStoredReports(connection.get());
        QTRY_VERIFY(LogEntries().mid(before.size()).contains(kNoStoredReports));
        QCOMPARE(arrived(), arrivals);
        // The warning comes once for the three refused reports, not once for each.
        QCOMPARE(TimesLogged(kKeptInMemory), accepting ? 0 : 1);
        QCOMPARE(LogEntries().filter(kKeptWritten).size(), accepting ? 0 : 1);
        if (!accepting)
            QVERIFY(Logged(kKeptWritten + QString::number(kept)));
        QCOMPARE(LogEntries().filter(QString::fromUtf8("Отчёт о проигрывании потерян")).size(),
                 accepting ? 0 : int(made.size()) - kept);
    }

    // A report is in the table from before its server check until the service has accepted it;
    // an attempt at the stored reports meanwhile leaves it to its own send.
    void reportIsStoredUntilAccepted_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    void reportIsStoredUntilAccepted()
    {
        QFETCH(bool, accepted);
        // Only the first statistics request is slow; the later ones are answered at once and so
        // overtake it.
        QJsonObject slowAnswer{{"delay_ms", 1000}, {"times", 1}};
        if (!accepted)
            slowAnswer["api_error"] = 500000;
        service->SetFaults({{"statistics", slowAnswer}});
        auto connection = OnlineConnection(*service);
        const Report report = MakeReport(2);

        Manager::TryToSendReport(connection.get(), report);
        // This row has no send of its own, unlike that of the report before it, so an attempt may
        // take it.
        const Report stored = MakeReport(1);
        QVERIFY(Db()->SaveReport(stored));
        // No event loop has run yet, so the report's row was written inside the call itself.
        QCOMPARE(SortedReports(StoredReports()), SortedReports({stored, report}));
        QTRY_COMPARE(StatisticsBatches(*service).size(), 1);

        // The next report gets through at once and starts an attempt at the stored reports.
        const Report next = MakeReport(3);
        Manager::TryToSendReport(connection.get(), next);
        QTRY_VERIFY(Logged(kBatchDeleted) && Logged(QString::fromUtf8("Успешная отправка статистики по треку: 3 music")));
        const QString reportSent = QString::fromUtf8("Успешная отправка статистики по треку: 2 music");
        // Guards the test's own timing: if the slow answer were already in, the checks that follow
        // would prove nothing.
        QVERIFY2(!Logged(reportSent) && !Logged(kReportStored), "the first report was answered too early");
        QVERIFY(StatisticsBatches(*service).contains(ReportsJson({stored})));
        QCOMPARE(SortedReports(StoredReports()), SortedReports({report}));

        QTRY_VERIFY(Logged(accepted ? reportSent : kReportStored));
        QCOMPARE(SortedReports(StoredReports()), accepted ? QStringList() : SortedReports({report}));
        // Three batches of one report each: the report's own, the stored one's and the next
        // report's.
        QCOMPARE(BatchSizes(StatisticsBatches(*service)), (QList<int>{1, 1, 1}));
        QCOMPARE(SortedReports(StatisticsBatches(*service)), SortedReports({stored, report, next}));
    }

    // Each report keeps its own callbacks: neither is lost or sent twice.
    void twoReportsInOneTurn_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }

    void twoReportsInOneTurn()
    {
        QFETCH(bool, online);
        auto connection = online ? OnlineConnection(*service) : RefusedConnection();
        const Report first = MakeReport(1);
        const Report second = MakeReport(2);

        // No event loop runs between the calls, so both sends are open at the same time.
        Manager::TryToSendReport(connection.get(), first);
        Manager::TryToSendReport(connection.get(), second);

        if (online) {
            // Each accepted report starts an attempt at the stored ones. If the other's attempt is
            // still going, the entry is a different one, so the two are counted together.
            QTRY_COMPARE(TimesLogged(kNoStoredReports) + TimesLogged(kAlreadySending), 2);
            QCOMPARE(BatchSizes(StatisticsBatches(*service)), (QList<int>{1, 1}));
            QCOMPARE(SortedReports(StatisticsBatches(*service)), SortedReports({first, second}));
            QVERIFY(StoredReports().empty());
        } else {
            QTRY_COMPARE(TimesLogged(kReportStored), 2);
            QCOMPARE(SortedReports(StoredReports()), SortedReports({first, second}));
        }
    }

    // The service accepted the report, but its row could not be deleted: the attempts leave it
    // out, and one deletes the row once that works again.
    void acceptedReportIsNotSentAgain()
    {
        QVERIFY(RefuseDeletions(true));
        auto connection = OnlineConnection(*service);
        const Report report = MakeReport(1);

        Manager::TryToSendReport(connection.get(), report);
        // The row is still in the table, yet the attempt finds nothing: a report known to be
        // accepted is left out.
        QTRY_VERIFY(Logged(kNoStoredReports));
        QVERIFY(Logged(QString::fromUtf8("Ошибка удаления отправленного отчета из базы")));
        QCOMPARE(SortedReports(StoredReports()), SortedReports({report}));
        Manager::TryToSendStoredReports(connection.get());
        QCOMPARE(TimesLogged(kNoStoredReports), 2);

        QVERIFY(RefuseDeletions(false));
        // The retry has no report to send, but still deletes the row, and does so before it
        // returns.
        Manager::RetryStoredReports(connection.get());
        QVERIFY(Logged(kBatchDeleted));
        QVERIFY(StoredReports().empty());
        // Time for a request that should not be there to arrive.
        QTest::qWait(100);
        QCOMPARE(StatisticsBatches(*service), QList<QJsonArray>{ReportsJson({report})});
    }

    void storedReportsGoInBatches_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<int>>("batches");
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("exactly the limit") << 1000 << QList<int>{1000};
        // The row beyond the limit goes in a second batch of one, sent by the same attempt.
        QTest::newRow("one above the limit") << 1001 << QList<int>{1000, 1};
    }

    void storedReportsGoInBatches()
    {
        QFETCH(int, stored);
        QFETCH(QList<int>, batches);
        StoreDistinctReports(stored);
        const std::vector<Report> reports = StoredReports();
        QCOMPARE(int(reports.size()), stored);
        auto connection = OnlineConnection(*service);

        Manager::TryToSendStoredReports(connection.get());

        QTRY_COMPARE(TimesLogged(kBatchDeleted), batches.size());
        QVERIFY(StoredReports().empty());
        QCOMPARE(BatchSizes(StatisticsBatches(*service)), batches);
        QCOMPARE(SortedReports(StatisticsBatches(*service)), SortedReports(reports));
        // Logged for each batch but the last one: never for 1000 reports, once for 1001.
        const QString limit = QString::fromUtf8(
            "Количество отчетов к отправке больше чем установленный лимит, отправляем первые: 1000 отчетов");
        QCOMPARE(TimesLogged(limit), batches.size() - 1);
        QVERIFY(LogEntries().contains(QString::fromUtf8("Попытка отправки сохраненных отчётов о проигрывании: "
                                                        "Сохраненных отчетов: %1 из них уникальных: %1, "
                                                        "дубликатов нет")
                                          .arg(stored)));
    }

    void failedBatchKeepsItsRows()
    {
        StoreDistinctReports(2500);
        const std::vector<Report> reports = StoredReports();
        // The first batch is accepted, the second refused, and whatever comes later is accepted
        // again.
        service->SetFaults({{"statistics", QJsonObject{{"api_error", 500000}, {"skip", 1}, {"times", 1}}}});
        auto connection = OnlineConnection(*service);

        Manager::TryToSendStoredReports(connection.get());

        QTRY_VERIFY(Logged(kBatchFailed));
        const QList<QJsonArray> sent = StatisticsBatches(*service);
        QCOMPARE(BatchSizes(sent), (QList<int>{1000, 1000}));
        QCOMPARE(TimesLogged(kBatchDeleted), 1);
        // What must remain is the stored reports less the first batch, 2500 less 1000: the refused
        // thousand and the 500 that this attempt never sent.
        QStringList kept = SortedReports(reports);
        for (const QString& report : SortedReports({sent.first()}))
            kept.removeOne(report);
        QCOMPARE(SortedReports(StoredReports()), kept);

        // The attempt is over: the next one sends the rest.
        service->ClearRequests();
        Manager::TryToSendStoredReports(connection.get());
        QVERIFY(!Logged(kAlreadySending));
        QTRY_VERIFY(StoredReports().empty());
        QCOMPARE(BatchSizes(StatisticsBatches(*service)), (QList<int>{1000, 500}));
        QCOMPARE(SortedReports(StatisticsBatches(*service)), kept);
    }

    // The service refuses as malformed every batch that holds one bad report: the batches are
    // halved until it stands alone, and it alone is dropped.
    void refusedReportLeavesTheOthers()
    {
        StoreDistinctReports(2500);
        const std::vector<Report> reports = StoredReports();
        const Report refused = RefusedReport();
        QVERIFY(Db()->SaveReport(refused));
        auto connection = OnlineConnection(*service);

        Manager::TryToSendStoredReports(connection.get());

        // Halving takes many requests one after another, more than the usual five seconds of
        // QTRY_VERIFY may cover.
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().empty(), 30000);
        // Ten halvings are enough for a batch of 1000, as 2 to the power of 10 is 1024.
        const QList<QJsonArray> batches = StatisticsBatches(*service);
        QList<QJsonArray> accepted;
        std::copy_if(batches.begin(), batches.end(), std::back_inserter(accepted),
                     [&refused](const QJsonArray& batch) { return !batch.contains(ReportJson(refused)); });
        QCOMPARE(SortedReports(accepted), SortedReports(reports));
        // Three batches of at most 1000, and two for each of the ten halvings of the refused one.
        QVERIFY2(batches.size() <= 3 + 2 * 10 + 2, qPrintable(QString::number(batches.size())));
        QCOMPARE(DroppedEntries().size(), 1);
        QVERIFY2(DroppedEntries().first().contains(Compact(ReportJson(refused))), qPrintable(DroppedEntries().first()));
        // A refusal as malformed is not a failed batch: the attempt goes on with the halves
        // instead of ending.
        QVERIFY(!Logged(kBatchFailed));
    }

    // A report sent at once that the service refuses as malformed is not kept for later.
    void refusedReportIsNotStored()
    {
        auto connection = OnlineConnection(*service);

        Manager::TryToSendReport(connection.get(), RefusedReport());

        QTRY_COMPARE(DroppedEntries().size(), 1);
        QVERIFY(DroppedEntries().first().contains(Compact(ReportJson(RefusedReport()))));
        QVERIFY(StoredReports().empty());
        QVERIFY(!Logged(kReportStored));
        // If the report had been kept anywhere, this would send it a second time.
        Manager::RetryStoredReports(connection.get());
        QTest::qWait(100);
        QCOMPARE(StatisticsBatches(*service).size(), 1);
    }

    // A power cut tore the reports' last page inside a row, and the next start salvages the file:
    // that row, its type cut to "mu" and its volume 0, is no report the player writes and is lost
    // with the zeroed rows, and every report carried reaches the service, whole and once.
    void reportsOfATornPageAreSent()
    {
        StoreDistinctReports(2500);
        // The row ids of the page's first and last row. Tracks are numbered like the rows here,
        // which lets the ids be compared with tracks further down.
        const QPair<qint64, qint64> lastPage = RowPages("reports").last();
        // The row in the middle: a page with rows 2461 to 2500 has 40, and 2461 + 20 gives row
        // 2481.
        const int tornRow = int(lastPage.first + (lastPage.second - lastPage.first + 1) / 2);
        QVERIFY(DamagePage("reports", TablePage::LastRows, "torn inside a row"));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("STAND_IN_URL", service->BaseUrl());
        const ProbeRun run = RunProbeIn("sendStoredReportsAtStart", environment, QString(), 60);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);

        QVERIFY(StoredReports().empty());
        QList<int> tracks;
        for (const QJsonArray& batch : StatisticsBatches(*service)) {
            for (const auto& sent : batch) {
                const int track = sent.toObject().value("track_id").toInt();
                // Rebuilds the report from its track number, so a report changed in one of its
                // fields by the salvage is noticed.
                QCOMPARE(Compact(sent.toObject()), Compact(ReportJson(MakeReport(track))));
                tracks << track;
            }
        }
        // In a sorted list a track sent twice stands next to itself.
        std::sort(tracks.begin(), tracks.end());
        QVERIFY(std::adjacent_find(tracks.begin(), tracks.end()) == tracks.end());
        QVERIFY(!tracks.contains(tornRow));
        // Rows on earlier pages must all have been sent. How many rows of the torn page were saved
        // is left open; the total is compared with the number in the log.
        QList<int> beforeTheTornPage;
        for (int track = 1; track < lastPage.first; ++track)
            beforeTheTornPage << track;
        QCOMPARE(tracks.mid(0, beforeTheTornPage.size()), beforeTheTornPage);
        const QStringList salvage = LogEntries().filter(QString::fromUtf8(kDamagedFileMovedAside));
        QCOMPARE(salvage.size(), 1);
        QVERIFY2(salvage.first().contains(QString::fromUtf8("отчётов о проигрывании: %1").arg(tracks.size())),
                 qPrintable(salvage.first()));
        // The part of the entry after this word tells what was lost, and reports must be among it.
        QVERIFY(salvage.first().section(QString::fromUtf8("Потеряно: "), 1).contains(QString::fromUtf8("отчёты")));
        QVERIFY(DroppedEntries().isEmpty());
        RemoveDamagedCopies();
    }

    void duplicatesCollapse_data()
    {
        QTest::addColumn<QString>("secondTime");
        QTest::addColumn<int>("secondVolume");
        QTest::addColumn<bool>("duplicate");
        // Seconds do not count when reports are compared, but the minute and the volume do:
        // 10:15:05 and 10:15:59 collapse into one, 10:16:05 stays a report of its own.
        QTest::newRow("identical") << "10:15:05" << 70 << true;
        QTest::newRow("seconds differ") << "10:15:59" << 70 << true;
        QTest::newRow("next minute") << "10:16:05" << 70 << false;
        QTest::newRow("volume differs") << "10:15:05" << 71 << false;
    }

    void duplicatesCollapse()
    {
        QFETCH(QString, secondTime);
        QFETCH(int, secondVolume);
        QFETCH(bool, duplicate);
        const Report first = MakeReport(5);
        Report second = MakeReport(5, secondTime.toStdString());
        second.volume = secondVolume;
        QVERIFY(Db()->SaveReport(first));
        QVERIFY(Db()->SaveReport(second));
        auto connection = OnlineConnection(*service);

        Manager::TryToSendStoredReports(connection.get());

        QTRY_VERIFY(Logged(kBatchDeleted));
        const QString entry = QString::fromUtf8("Попытка отправки сохраненных отчётов о проигрывании: "
                                                "Сохраненных отчетов: 2 из них уникальных: ");
        if (duplicate) {
            QVERIFY(Logged(entry + QString::fromUtf8("1, дубликатов: 1")));
            QVERIFY(Logged(QString::fromUtf8("Успешное удаление дубликатов")));
            // The report that remains is the first one stored, with its own seconds.
            QCOMPARE(StatisticsBatches(*service), QList<QJsonArray>{ReportsJson({first})});
        } else {
            QVERIFY(Logged(entry + QString::fromUtf8("2, дубликатов нет")));
            QCOMPARE(SortedReports(StatisticsBatches(*service)), SortedReports({first, second}));
        }
        QVERIFY(StoredReports().empty());
    }

    void emptyTableSendsNothing()
    {
        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        // The second attempt is not turned away as already under way, so the first one was over
        // when its call returned.
        Manager::TryToSendStoredReports(connection.get());
        QCOMPARE(LogEntries(), (QStringList{kNoStoredReports, kNoStoredReports}));
        QTest::qWait(100);
        QVERIFY(service->Requests().empty());
    }

    void unreachableServerEndsTheAttempt()
    {
        const Report report = MakeReport(3);
        QVERIFY(Db()->SaveReport(report));
        // Without a server the attempt ends inside the call, which is why its entry is checked
        // without waiting.
        ServerConnection withoutServer;

        Manager::TryToSendStoredReports(&withoutServer);
        QVERIFY(Logged(QString::fromUtf8("Попытка отправки сохраненных отчётов о проигрывании: сервер НЕ доступен")));

        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        // The failed attempt has given up its place, or this one would have been turned away.
        QVERIFY(!Logged(kAlreadySending));
        QTRY_VERIFY(StoredReports().empty());
        QCOMPARE(StatisticsBatches(*service), QList<QJsonArray>{ReportsJson({report})});
    }

    // A report that arrives while a batch is under way is sent or stored once, and a stored one
    // goes out with the next attempt.
    void reportDuringAFlush_data()
    {
        QTest::addColumn<bool>("reportGetsThrough");
        QTest::newRow("report sent") << true;
        QTest::newRow("report stored") << false;
    }

    void reportDuringAFlush()
    {
        QFETCH(bool, reportGetsThrough);
        const std::vector<Report> stored = {MakeReport(1), MakeReport(2)};
        for (const Report& report : stored)
            QVERIFY(Db()->SaveReport(report));
        // The half second keeps the batch open long enough for the report to come in between.
        service->SetFaults({{"statistics", QJsonObject{{"delay_ms", 500}, {"times", 1}}}});
        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        QTRY_COMPARE(StatisticsBatches(*service).size(), 1);

        const Report report = MakeReport(9);
        auto reportConnection = reportGetsThrough ? OnlineConnection(*service) : RefusedConnection();
        Manager::TryToSendReport(reportConnection.get(), report);

        QTRY_VERIFY(Logged(kBatchDeleted));
        if (reportGetsThrough) {
            // The accepted report starts an attempt of its own, which gives way to the one under
            // way.
            QTRY_VERIFY(Logged(kAlreadySending));
            QCOMPARE(SortedReports({StatisticsBatches(*service).first()}), SortedReports(stored));
            QCOMPARE(StatisticsBatches(*service).last(), ReportsJson({report}));
            QVERIFY(StoredReports().empty());
            // Nothing is left to retry, and then the retry stays silent, unlike
            // TryToSendStoredReports, which logs that it found nothing.
            Manager::RetryStoredReports(connection.get());
            QVERIFY(!Logged(kNoStoredReports));
            return;
        }
        QTRY_VERIFY(Logged(kReportStored));
        QCOMPARE(SortedReports(StoredReports()), SortedReports({report}));

        Manager::RetryStoredReports(connection.get());
        QTRY_VERIFY(StoredReports().empty());
        QCOMPARE(StatisticsBatches(*service).last(), ReportsJson({report}));
    }

    // Signed out and in again while a batch was under way: the new tables number their rows
    // from 1 again, and the late acceptance must not delete them.
    void acceptedBatchAfterTheTablesWereRebuilt()
    {
        for (int trackId = 1; trackId <= 3; ++trackId)
            QVERIFY(Db()->SaveReport(MakeReport(trackId)));
        service->SetFaults({{"statistics", QJsonObject{{"delay_ms", 500}, {"times", 1}}}});
        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        QTRY_COMPARE(StatisticsBatches(*service).size(), 1);

        QVERIFY(Db()->InitEmptyDataBase());
        const std::vector<Report> fresh = {MakeReport(21), MakeReport(22)};
        for (const Report& report : fresh)
            QVERIFY(Db()->SaveReport(report));
        // Row 1 now names another report than the row 1 that the open batch was built from.
        QCOMPARE(StoredReports().front().rowid, 1LL);

        // The acceptance arrives, but since the tables are not the ones the batch came from, its
        // rows are not deleted.
        QTRY_VERIFY(Logged(kBatchSent));
        QVERIFY(!Logged(kBatchDeleted));
        QCOMPARE(SortedReports(StoredReports()), SortedReports(fresh));

        // The fresh rows go out with the next attempt.
        Manager::RetryStoredReports(connection.get());
        QTRY_VERIFY(StoredReports().empty());
        QCOMPARE(SortedReports({StatisticsBatches(*service).last()}), SortedReports(fresh));
    }

    // A damaged page loses the last rows while a batch that holds them is under way: a report
    // written after the salvage must not take one of their row ids, or the batch's removal
    // deletes it unsent.
    void reportAfterTheRowsInFlightWereLost()
    {
        StoreDistinctReports(500);
        service->SetFaults({{"statistics", QJsonObject{{"delay_ms", 500}, {"times", 1}}}});
        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        QTRY_COMPARE(StatisticsBatches(*service).size(), 1);
        QCOMPARE(StatisticsBatches(*service).first().size(), 500);

        QVERIFY(OverwritePage("reports", TablePage::LastRows));
        // Track 9000 is not among the 500 stored reports, so TimesSent cannot confuse it with one
        // of them.
        const Report report = MakeReport(9000);
        auto refused = RefusedConnection();
        Manager::TryToSendReport(refused.get(), report);
        QTRY_VERIFY(Logged(kReportStored));
        QTRY_VERIFY(Logged(kBatchDeleted));

        Manager::RetryStoredReports(connection.get());
        // Had the new row taken the id of a lost one, the removal of the batch would have deleted
        // it and the count would stay at 0.
        QTRY_COMPARE(TimesSent(*service, report), 1);
        QTRY_VERIFY(StoredReports().empty());
    }

    // Stored reports wait for the service to come back, then the next configuration check or
    // the next report sends them: the attempt starts with the report, before it is known whether
    // the report itself gets through.
    void storedReportsAreRetried_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("trigger");
        for (const char* failure : {"batch refused", "server unreachable", "report stored"}) {
            for (const char* trigger : {"configuration check", "next report"})
                QTest::addRow("%s, %s", failure, trigger) << failure << trigger;
        }
    }

    void storedReportsAreRetried()
    {
        QFETCH(QString, failure);
        QFETCH(QString, trigger);
        const Report waiting = MakeReport(1);
        // Each branch leaves the same single report waiting after another kind of failure, and
        // that failure is over before the retry begins.
        if (failure == "report stored") {
            auto refused = RefusedConnection();
            Manager::TryToSendReport(refused.get(), waiting);
            QTRY_VERIFY(Logged(kReportStored));
        } else if (failure == "batch refused") {
            QVERIFY(Db()->SaveReport(waiting));
            service->SetFaults({{"statistics", QJsonObject{{"api_error", 500000}, {"times", 1}}}});
            auto connection = OnlineConnection(*service);
            Manager::TryToSendStoredReports(connection.get());
            QTRY_VERIFY(Logged(kBatchFailed));
        } else {
            QVERIFY(Db()->SaveReport(waiting));
            ServerConnection withoutServer;
            Manager::TryToSendStoredReports(&withoutServer);
        }
        service->ClearRequests();
        ClearLog();

        auto connection = OnlineConnection(*service);
        const Report next = MakeReport(2);
        std::vector<Report> sent = {waiting};
        if (trigger == "configuration check") {
            Manager::RetryStoredReports(connection.get());
        } else {
            Manager::TryToSendReport(connection.get(), next);
            sent.push_back(next);
        }
        // Checked without waiting, because the attempt starts inside the call. The count is 1 with
        // either trigger, as the next report is left to its own send.
        QVERIFY(Logged(QString::fromUtf8("Попытка отправки сохраненных отчётов о проигрывании: "
                                         "Сохраненных отчетов: 1 из них уникальных: 1, дубликатов нет")));

        QTRY_VERIFY(Logged(kBatchDeleted));
        QTRY_COMPARE(SortedReports(StatisticsBatches(*service)), SortedReports(sent));
        QVERIFY(StoredReports().empty());
    }

    void nothingToRetryAfterACompleteAttempt()
    {
        QVERIFY(Db()->SaveReport(MakeReport(1)));
        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        QTRY_VERIFY(Logged(kBatchDeleted));
        const QStringList logged = LogEntries();

        Manager::RetryStoredReports(connection.get());
        QCOMPARE(LogEntries(), logged);
    }

    // The connection is gone before its check or request answers: the answer calls nothing, and
    // the report stays stored.
    void lateAnswersOfADestroyedConnection_data()
    {
        QTest::addColumn<bool>("requestSent");
        QTest::newRow("check in flight") << false;
        QTest::newRow("request in flight") << true;
    }

    void lateAnswersOfADestroyedConnection()
    {
        QFETCH(bool, requestSent);
        service->SetFaults({{"statistics", QJsonObject{{"delay_ms", 300}}}});
        auto connection = OnlineConnection(*service);
        Manager::TryToSendReport(connection.get(), MakeReport(4));
        // In the other case the connection goes before the event loop has run, so the check cannot
        // have been answered.
        if (requestSent)
            QTRY_COMPARE(StatisticsBatches(*service).size(), 1);

        connection.reset();
        // Twice the delay of the answer, so a late one would have come by now.
        QTest::qWait(600);

        // The entries end where the connection did: after the check was started, or after it had
        // succeeded.
        const QStringList expected = requestSent
            ? QStringList{QString::fromUtf8("Отправка статистики: проверка доступности сервера"),
                          QString::fromUtf8("Отправка статистики: сервер доступен")}
            : QStringList{QString::fromUtf8("Отправка статистики: проверка доступности сервера")};
        QCOMPARE(LogEntries(), expected);
        QCOMPARE(SortedReports(StoredReports()), SortedReports({MakeReport(4)}));
        QCOMPARE(StatisticsBatches(*service).size(), requestSent ? 1 : 0);
    }

    // Under a clock a hundred times as fast: the two-minute deadline of a step.
    void stepThatNeverAnswers_data()
    {
        QTest::addColumn<QString>("probe");
        // Each name is that of a test function in DeadlineProbes, which the child process runs.
        QTest::newRow("check of a destroyed connection") << "checkOfADestroyedConnection";
        QTest::newRow("batch of a destroyed connection") << "batchOfADestroyedConnection";
        QTest::newRow("stalled batch of a live connection") << "stalledBatchOfALiveConnection";
        QTest::newRow("report of a destroyed connection") << "reportOfADestroyedConnection";
    }

    void stepThatNeverAnswers()
    {
        QFETCH(QString, probe);
        const ProbeRun run = RunSpedUpProbe(probe, 100);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    // Under a clock ten times as fast: the request's time-out of 30 s passes in 3 s.
    void lostAnswerIsSentAgain()
    {
        const ProbeRun run = RunSpedUpProbe("lostAnswerIsSentAgain", 10);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    // Under a clock five times as fast: the two minutes of a deadline pass in 24 s.
    void reportTakingTheRowOfAnAcceptedOne()
    {
        const ProbeRun run = RunSpedUpProbe("rowOfAnAcceptedReportTakenAgain", 5);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

// Run as a probe whose first operation on the database meets the file the test left, as at a
// start of the player.
class StartProbes : public QObject {
    Q_OBJECT

private slots:
    void sendStoredReportsAtStart()
    {
        Core::DataTypes::Auth::Server server;
        server.url = qEnvironmentVariable("STAND_IN_URL").toStdString();
        ServerConnection connection(server, StandInObject(), kStandInToken);

        Manager::TryToSendStoredReports(&connection);

        // The wait also keeps the connection alive until the answers are in.
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().empty(), 10000);
    }
};

// Run as probes under a sped-up clock, where two minutes pass in a little more than a second.
class DeadlineProbes : public PlayReportsFixture {
    Q_OBJECT

private slots:

    void checkOfADestroyedConnection()
    {
        const Report report = MakeReport(1);
        QVERIFY(Db()->SaveReport(report));
        // Like the time-outs further down, this runs on the fast clock: at a hundredfold speed,
        // 120000 here are 1.2 seconds of real time.
        QElapsedTimer clock;
        clock.start();
        auto lost = OnlineConnection(*service);
        Manager::TryToSendStoredReports(lost.get());
        // No event loop has run, so the attempt is left waiting for a check that cannot answer.
        lost.reset();

        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        // The first attempt still counts as under way, though its connection is gone.
        QVERIFY(Logged(kAlreadySending));
        QTRY_VERIFY_WITH_TIMEOUT(Logged(kGivenUp), 600000);
        // The deadline is 120 s; the range allows five seconds less and a minute more.
        QVERIFY2(clock.elapsed() >= 115000 && clock.elapsed() < 180000, qPrintable(QString::number(clock.elapsed())));

        Manager::TryToSendStoredReports(connection.get());
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().empty(), 60000);
        // One batch: the lost attempt never got as far as sending.
        QCOMPARE(StatisticsBatches(*service), QList<QJsonArray>{ReportsJson({report})});
    }

    void batchOfADestroyedConnection()
    {
        const Report report = MakeReport(1);
        QVERIFY(Db()->SaveReport(report));
        // The first statistics request is received but not answered.
        service->SetFaults({{"statistics", QJsonObject{{"stall", true}, {"times", 1}}}});
        auto lost = OnlineConnection(*service);
        Manager::TryToSendStoredReports(lost.get());
        // Waits for the request to arrive, so that it is the batch, not the check, that loses its
        // connection.
        QTRY_COMPARE_WITH_TIMEOUT(StatisticsBatches(*service).size(), 1, 60000);
        lost.reset();

        QTRY_VERIFY_WITH_TIMEOUT(Logged(kGivenUp), 600000);
        QVERIFY(!Logged(kBatchFailed));
        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().empty(), 60000);
        // The lost attempt did deliver its batch, so the report arrives a second time.
        QCOMPARE(StatisticsBatches(*service).size(), 2);
        QCOMPARE(StatisticsBatches(*service).last(), ReportsJson({report}));
    }

    // The report waits for its own answer, and once that is overdue the stored-report attempts
    // send it.
    void reportOfADestroyedConnection()
    {
        const Report report = MakeReport(1);
        QElapsedTimer clock;
        clock.start();
        auto lost = OnlineConnection(*service);
        Manager::TryToSendReport(lost.get(), report);
        lost.reset();

        auto connection = OnlineConnection(*service);
        // The row exists but is reserved for its own send until the deadline.
        Manager::TryToSendStoredReports(connection.get());
        QVERIFY(Logged(kNoStoredReports));
        // Asks again on each try, as repeated configuration checks would, until one of them may
        // take the overdue report.
        const auto retried = [&] {
            Manager::RetryStoredReports(connection.get());
            return Logged(kBatchDeleted);
        };
        QTRY_VERIFY_WITH_TIMEOUT(retried(), 600000);
        QVERIFY2(clock.elapsed() >= 115000 && clock.elapsed() < 180000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(StoredReports().empty());
        // Received once, since the connection was lost before the report was sent.
        QCOMPARE(StatisticsBatches(*service), QList<QJsonArray>{ReportsJson({report})});
    }

    // Report 1 is accepted and its row deleted, so SQLite gives report 2, written 100 s after
    // report 1, the same row id. Report 2 is answered 25 s later (within the request's time-out
    // of 30 s), after the deadline of report 1 has passed: the stand-in receives it once.
    void rowOfAnAcceptedReportTakenAgain()
    {
        const QString secondSent = QString::fromUtf8("Успешная отправка статистики по треку: 2 music");
        // Real milliseconds: the stand-in keeps real time, and the clock here runs five times
        // as fast.
        service->SetFaults({{"statistics", QJsonObject{{"skip", 1}, {"delay_ms", 5000}, {"times", 1}}}});
        auto connection = OnlineConnection(*service);
        QElapsedTimer clock;
        clock.start();
        const Report first = MakeReport(1);
        Manager::TryToSendReport(connection.get(), first);
        QCOMPARE(StoredReports().front().rowid, 1LL);
        QTRY_VERIFY_WITH_TIMEOUT(Logged(kNoStoredReports), 60000);
        QVERIFY(StoredReports().empty());

        // The answer to report 2 is held for 5000 real milliseconds, which are 25 s on this clock,
        // so it comes at about 125 s.
        QTest::qWait(int(100000 - clock.elapsed()));
        const Report second = MakeReport(2);
        Manager::TryToSendReport(connection.get(), second);
        QCOMPARE(StoredReports().front().rowid, 1LL);
        QTRY_VERIFY_WITH_TIMEOUT(Logged(secondSent), 600000);
        // Guards the test's own timing: an answer before 120 s would not have crossed the deadline
        // of report 1.
        QVERIFY2(clock.elapsed() > 120000, qPrintable(QString::number(clock.elapsed())));
        // Ten more seconds let a second sending of report 2 show itself.
        QTest::qWait(10000);

        QCOMPARE(StatisticsBatches(*service), (QList<QJsonArray>{ReportsJson({first}), ReportsJson({second})}));
        QVERIFY(StoredReports().empty());
    }

    // The service has recorded the report, but its answer is lost: with no report id in the
    // protocol, the report is sent again once the request is over (at least once), and never
    // while it is still open, whatever asks for the stored reports meanwhile.
    void lostAnswerIsSentAgain_data()
    {
        QTest::addColumn<bool>("ownSend");
        QTest::addColumn<QJsonObject>("fault");
        // Two ways to send and two ways to lose the answer give four rows. A stalled request stays
        // open until it times out; a dropped one ends at once.
        for (bool ownSend : {true, false}) {
            const char* path = ownSend ? "own send" : "stored batch";
            QTest::addRow("%s, answer stalls", path) << ownSend << QJsonObject{{"stall", true}, {"times", 1}};
            QTest::addRow("%s, connection closed before the answer", path)
                << ownSend << QJsonObject{{"drop_after", 0}, {"times", 1}};
        }
    }

    void lostAnswerIsSentAgain()
    {
        QFETCH(bool, ownSend);
        QFETCH(QJsonObject, fault);
        service->SetFaults({{"statistics", fault}});
        auto connection = OnlineConnection(*service);
        const Report lost = MakeReport(1);
        if (ownSend) {
            Manager::TryToSendReport(connection.get(), lost);
        } else {
            QVERIFY(Db()->SaveReport(lost));
            Manager::TryToSendStoredReports(connection.get());
        }
        QTRY_COMPARE_WITH_TIMEOUT(TimesSent(*service, lost), 1, 60000);

        if (fault.contains("stall")) {
            // Every path that sends reports, while the request is open: another report of its
            // own, the next attempts, and the flush of a user environment built meanwhile.
            const Report next = MakeReport(2);
            Manager::TryToSendReport(connection.get(), next);
            Manager::TryToSendStoredReports(connection.get());
            Manager::RetryStoredReports(connection.get());
            auto another = OnlineConnection(*service);
            Manager::TryToSendStoredReports(another.get());
            Manager::RetryStoredReports(another.get());
            QTRY_VERIFY_WITH_TIMEOUT(Logged(QString::fromUtf8("Успешная отправка статистики по треку: 2 music")), 60000);
            Manager::RetryStoredReports(connection.get());
            // Still once, although two connections have asked for the stored reports: a report in
            // an open request is held back whichever connection asks.
            QCOMPARE(TimesSent(*service, lost), 1);
            QCOMPARE(TimesSent(*service, next), 1);
        }
        const QString failed = ownSend ? QString::fromUtf8("Ошибка отправки статистики: Отсутствует связь с сервером")
                                       : kBatchFailed;
        QTRY_VERIFY_WITH_TIMEOUT(Logged(failed), 600000);
        // The failure by itself sends nothing; the row waits until someone asks for it.
        QCOMPARE(TimesSent(*service, lost), 1);
        QCOMPARE(SortedReports(StoredReports()), SortedReports({lost}));

        Manager::RetryStoredReports(connection.get());
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().empty(), 60000);
        // Once before the lost answer and once on the retry.
        QCOMPARE(TimesSent(*service, lost), 2);
    }

    // The request's own time-out ends it long before the deadline.
    void stalledBatchOfALiveConnection()
    {
        QVERIFY(Db()->SaveReport(MakeReport(1)));
        service->SetFaults({{"statistics", QJsonObject{{"stall", true}, {"times", 1}}}});
        auto connection = OnlineConnection(*service);
        Manager::TryToSendStoredReports(connection.get());

        // A request error ends the attempt after 30 s, so the 120 s deadline is never reached and
        // no giving up is logged.
        QTRY_VERIFY_WITH_TIMEOUT(Logged(kBatchFailed), 600000);
        QVERIFY(!Logged(kGivenUp));
        QCOMPARE(StoredReports().size(), size_t(1));
        Manager::TryToSendStoredReports(connection.get());
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().empty(), 60000);
    }
};

// Runs one of three classes. The child processes are this same program, told apart by the probe's
// name, which is empty in an ordinary run. The start probe is asked for first, because any other
// name falls through to DeadlineProbes; its class does without the fixture, so that its first use
// of the database meets the file as it was left.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (ProbeName() == "sendStoredReportsAtStart") {
        StartProbes probes;
        return ExecProbeTest(&probes);
    }
    if (!ProbeName().isEmpty()) {
        DeadlineProbes probes;
        return ExecProbeTest(&probes);
    }
    ManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ManagerTest.moc"
