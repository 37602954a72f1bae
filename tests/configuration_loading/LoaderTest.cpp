#include "LoaderTest.h"

#include "Fixtures.h"
#include "core/database/DbManager.h"
#include "core/networking/ServerConnection.h"
#include "core/utilities/PlaybackConfigurationLoader.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"
#include "support/SelfProbe.h"

#include <QSqlQuery>
#include <QtTest>

using Core::Networking::ServerConnection;
using Core::Utilities::PlaybackConfigurationLoader;
using namespace TestSupport;

namespace {

std::unique_ptr<ServerConnection> Connection(const Core::DataTypes::Auth::Server& server)
{
    return std::make_unique<ServerConnection>(server, StandInObject(), kStandInToken);
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

void LoaderTest::sameVersionDownloadsNothing()
{
    QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(5));
    const auto connection = Connection(StandInServer(*service));
    UpdateOutcome outcome;
    const QString before = UpdateTimeNow();
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(*connection, outcome.OnSuccess(), outcome.OnError());
    // The answers come through the event loop, so the test spins it until the call arrives.
    // Comparing the whole list also fails if another kind of call came first.
    QTRY_COMPARE(outcome.calls, QStringList{"unchanged"});
    const QString after = UpdateTimeNow();

    const QStringList expected = {
        Utf8("Начало обновления конфигурации воспроизведения"),
        Utf8("\tЗапрос версии конфигурации воспроизведения из локальной базы данных"),
        Utf8("\tВ локальной базе есть сохраненная конфигурация воспроизведения с версией 5"),
        Utf8("\tНачинаем запрос версии конфигурации с сервера"),
        Utf8("\tПолучена версия конфигурации воспроизведения с сервера: 5"),
        Utf8("\tВерсия сохраненной конфигурации совпадает с версией на сервере"),
        Utf8("\tПроцесс обновления конфигурации окончен"),
    };
    // The whole log is compared, so an added, missing or reordered line fails this test.
    QCOMPARE(LogEntries(), expected);
    QCOMPARE(RequestsEndingWith(*service, "/configuration_v2"), 0);
    VerifyUpdateTimeBetween(outcome.updateTime, before, after);
}

void LoaderTest::otherVersionIsDownloadedAndStored_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("reportedVersion");
    QTest::addColumn<int>("downloadedVersion");
    QTest::newRow("newer version") << true << 6 << 6;
    // What is downloaded is stored, whatever the version request said.
    QTest::newRow("downloaded one carries the stored version") << true << 6 << 5;
    // No version request is made here, so the reported 0 goes unused and the download decides.
    QTest::newRow("nothing stored") << false << 0 << 3;
}

void LoaderTest::otherVersionIsDownloadedAndStored()
{
    QFETCH(bool, stored);
    QFETCH(int, reportedVersion);
    QFETCH(int, downloadedVersion);
    if (stored)
        QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(downloadedVersion));
    // Overrides the version reply alone; the download still serves downloadedVersion. With 5
    // stored, 6 reported and 5 downloaded, the update counts as a change and version 5 is saved
    // again.
    service->SetFaults({{"/playback/version", QJsonObject{{"json", QJsonObject{{"success", true},
                                                                                {"version", reportedVersion}}}}}});
    const auto connection = Connection(StandInServer(*service));
    UpdateOutcome outcome;
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(*connection, outcome.OnSuccess(), outcome.OnError());
    QTRY_COMPARE(outcome.calls, QStringList{"updated"});

    QCOMPARE(StoredVersion(), long(downloadedVersion));
    // With nothing stored there is no version to compare, so the loader goes straight to the
    // download.
    QCOMPARE(RequestsEndingWith(*service, "/playback/version"), stored ? 1 : 0);
    QCOMPARE(RequestsEndingWith(*service, "/configuration_v2"), 1);
    const QStringList log = LogEntries();
    QVERIFY(log.contains(Utf8(stored ? "\tВерсия сохраненной конфигурации НЕ совпадает с версией на сервере"
                                     : "\tВ локальной базе нет сохраненной конфигурации воспроизведения")));
    QVERIFY(log.contains(Utf8("Начинаем загрузку конфигурации воспроизведения с сервера")));
    QVERIFY(log.contains(Utf8("\tКонфигурация воспроизведения успешно получена с сервера (версия %1)")
                             .arg(downloadedVersion)));
    // Saving comes last, after the download lines checked above, and the closing line follows the
    // successful save.
    QCOMPARE(log.mid(log.size() - 3),
             (QStringList{Utf8("\tСохранение конфигурации воспроизведения в локальную базу данных"),
                          Utf8("\tКонфигурация воспроизведения успешно сохранена в локальную базу данных"),
                          Utf8("\tПроцесс обновления конфигурации окончен")}));
}

// The rows differ in where the update breaks: at the version request, at the download, or at a
// server that cannot be reached. A failed version request leaves the stored configuration in use
// and reads as "unchanged" unless the user asked; a failed download is an error even when the user
// did not ask.
void LoaderTest::failures_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("failing"); // path suffix whose requests fail
    QTest::addColumn<bool>("refused");    // no server listens at all
    QTest::addColumn<bool>("asked");      // an update the user asked for
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("logged");
    QTest::newRow("stored, version request fails") << true << "/playback/version" << false << false << "unchanged"
        << Utf8("\tОшибка при получении версии конфигурации воспроизведения с сервера: Ошибка на сервере");
    QTest::newRow("stored, server unreachable") << true << "" << true << false << "unchanged"
        << Utf8("\tИспользуем локальную конфигурации воспроизведения, завершение процесса обновления конфигурации");
    // The user hears that the update failed; the stored configuration stays all the same.
    QTest::newRow("stored, version request fails, asked by the user")
        << true << "/playback/version" << false << true << "error"
        << Utf8("\tОшибка при получении версии конфигурации воспроизведения с сервера: Ошибка на сервере");
    QTest::newRow("stored, server unreachable, asked by the user") << true << "" << true << true << "error"
        << Utf8("\tИспользуем локальную конфигурации воспроизведения, завершение процесса обновления конфигурации");
    QTest::newRow("stored, download fails") << true << "/configuration_v2" << false << false << "error"
        << Utf8("\tОшибка получения конфигурации воспроизведения с сервера, вызов обработчика ошибки");
    QTest::newRow("nothing stored, server unreachable") << false << "" << true << false << "error"
        << Utf8("\tОшибка получения конфигурации воспроизведения с сервера, вызов обработчика ошибки");
}

void LoaderTest::failures()
{
    QFETCH(bool, stored);
    QFETCH(QString, failing);
    QFETCH(bool, refused);
    QFETCH(bool, asked);
    QFETCH(QString, result);
    QFETCH(QString, logged);
    if (stored)
        QVERIFY(StoreConfiguration(5));
    // The version differs, so that a stored configuration is downloaded again.
    ServeConfiguration(*service, ConfigurationJson(6));
    if (!failing.isEmpty())
        service->SetFaults({{failing, QJsonObject{{"api_error", 500000}}}});
    const auto connection = Connection(refused ? RefusingServer() : StandInServer(*service));
    UpdateOutcome outcome;
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(
        *connection, outcome.OnSuccess(), outcome.OnError(),
        asked ? PlaybackConfigurationLoader::VersionFailure::Error : PlaybackConfigurationLoader::VersionFailure::Unchanged);
    QTRY_COMPARE(outcome.calls, QStringList{result});

    QVERIFY2(LogEntries().contains(logged), qPrintable(LogEntries().join('\n')));
    // No failure may touch the database: version 5 stays, or there is still nothing and the helper
    // gives -1.
    QCOMPARE(StoredVersion(), stored ? 5L : -1L);
    if (result == "error") {
        QVERIFY(outcome.error);
        QVERIFY(!outcome.error->message.empty());
        // Tells a failed request apart from a failed save, which storingFailsWithADataBaseError
        // covers.
        QVERIFY(outcome.error->message != Core::DataTypes::Error::CreateDataBaseError()->message);
        // The log says what goes on playing, and why.
        const QString kept = Utf8("\tИспользуем сохраненную конфигурацию воспроизведения с версией 5: ")
            + QString::fromStdString(outcome.error->message);
        // The line is expected in one case: a stored configuration exists and its replacement
        // could not be downloaded. A failed version request logs its own line, and without a
        // stored configuration there is nothing to keep.
        QCOMPARE(LogEntries().contains(kept), stored && failing == "/configuration_v2");
    }
    if (!stored)
        QCOMPARE(RequestsEndingWith(*service, "/playback/version"), 0);
    // When the version stays unknown, the stored configuration is kept without trying the
    // download.
    if (stored && (refused || failing == "/playback/version"))
        QCOMPARE(RequestsEndingWith(*service, "/configuration_v2"), 0);
}

void LoaderTest::storingFailsWithADataBaseError()
{
    QSqlDatabase& db = Core::DataBase::DbManager::GetInstance()->GetDataBase();
    QVERIFY(db.open());
    // Takes away the table the save writes to, so the download succeeds and the failure arises at
    // the last step.
    QVERIFY(QSqlQuery(db).exec("DROP TABLE playback_configuration;"));
    db.close();
    ServeConfiguration(*service, ConfigurationJson(6));
    const auto connection = Connection(StandInServer(*service));
    UpdateOutcome outcome;
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(*connection, outcome.OnSuccess(), outcome.OnError());
    QTRY_COMPARE(outcome.calls, QStringList{"error"});

    QCOMPARE(QString::fromStdString(outcome.error->message),
             QString::fromStdString(Core::DataTypes::Error::CreateDataBaseError()->message));
    QCOMPARE(LogEntries().last(), Utf8("\tОшибка при сохранении конфигурации воспроизведения в локальную базу "
                                       "данных, вызов обработчика ошибки"));
}

void LoaderTest::connectionWithoutServerAnswersAtOnce_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("result");
    QTest::newRow("stored") << true << "unchanged";
    QTest::newRow("nothing stored") << false << "error";
}

void LoaderTest::connectionWithoutServerAnswersAtOnce()
{
    QFETCH(bool, stored);
    QFETCH(QString, result);
    if (stored)
        QVERIFY(StoreConfiguration(5));
    // Built without a server, so no request can be sent.
    ServerConnection connection;
    UpdateOutcome outcome;
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(connection, outcome.OnSuccess(), outcome.OnError());
    // Compared without waiting: the callback has to run before UpdatePlaybackConfiguration
    // returns.
    QCOMPARE(outcome.calls, QStringList{result});
    if (outcome.error)
        QCOMPARE(QString::fromStdString(outcome.error->message), QString::fromUtf8("Сервер не выбран"));
}

void LoaderTest::answerAfterTheConnectionIsGoneCallsNothing()
{
    QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(6));
    service->SetFaults({{"/configuration_v2", QJsonObject{{"delay_ms", 300}}}});
    auto connection = Connection(StandInServer(*service));
    UpdateOutcome outcome;
    PlaybackConfigurationLoader::UpdatePlaybackConfiguration(*connection, outcome.OnSuccess(), outcome.OnError());
    // Waits until the download is under way, so that the connection goes away between request and
    // answer.
    QTRY_COMPARE(RequestsEndingWith(*service, "/configuration_v2"), 1);
    connection.reset();
    // Twice the 300 ms delay, time enough for a late answer to be handled if anything still
    // listened.
    QTest::qWait(600);
    QVERIFY(outcome.calls.isEmpty());
    // Version 6 was on its way; it must not be saved either.
    QCOMPARE(StoredVersion(), 5L);
}

// 9:05:30 on 17 December 2026, in a probe of its own.
void LoaderTest::updateTimeOfTheClock()
{
    const ProbeRun run = RunProbe("updateTime", "2026-12-17 09:05:30");
    // The checks run in the probe, so the exit code carries their result and the output becomes
    // the failure message.
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}
