/*
 * Tests DbManager on a real SQLite file and the system's credential store: round trips, refused
 * writes, files held by others and the salvage of damaged ones. init() clears file, damaged copies
 * and secrets before each test row. What needs a process of its own, such as a first operation, a
 * full disk or a missing secret service, is a slot of DbManagerProbes: a test prepares the file,
 * passes expectations in environment variables and starts a probe, which main() runs instead of
 * the tests. Sql() looks at the file past DbManager, so results do not rest on its own reads.
 */
#include "core/database/CredentialStore.h"
#include "core/database/DbManager.h"
#include "core/networking/JsonConverter.h"
#include "support/AppLog.h"
#include "support/DamagedDataBase.h"
#include "support/Files.h"
#include "support/HeldDataBase.h"
#include "support/NoSecretService.h"
#include "support/PlayReports.h"
#include "support/SelfProbe.h"
#include "support/StoredSecrets.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

using Core::DataBase::CredentialStore;
using Core::DataBase::DbManager;
using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;
using namespace Core::DataTypes::Playback;
using Core::Statistics::Report;
using TestSupport::DataBasePath;
using TestSupport::kDamagedFileMovedAside;
using TestSupport::LogText;
using TestSupport::TablePage;
using TestSupport::WriteDataBaseFile;
using TestSupport::WriteStoreWithRows;
using Entry = CredentialStore::Entry;
using ReadResult = CredentialStore::ReadResult;

using Operation = std::function<bool()>;
// Operation, TablePage and Hold are columns of test tables, and addColumn and QFETCH accept a type
// only once it is declared as a metatype.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(TestSupport::TablePage)
Q_DECLARE_METATYPE(TestSupport::HeldDataBase::Hold)

namespace {

const char kPasswordVariable[] = "TEST_PASSWORD";
const char kTokenVariable[] = "TEST_TOKEN";

DbManager* Db()
{
    return DbManager::GetInstance();
}

// The test looks at the file through a connection of its own, opened per call.
QList<QVariantList> Sql(const QString& statement)
{
    // The inner block ends the life of the query and of the connection handle before the
    // connection is closed below. A query still open could keep a read lock on the file, which
    // would get in the way of the DbManager call that follows.
    QList<QVariantList> rows;
    {
        // The connection is registered once under its name and reused afterwards. Passing false
        // keeps database() from opening it by itself, because the file name is only set below.
        QSqlDatabase connection = QSqlDatabase::contains("inspect")
            ? QSqlDatabase::database("inspect", false)
            : QSqlDatabase::addDatabase("QSQLITE", "inspect");
        connection.setDatabaseName(DataBasePath());
        // QVERIFY returns from the function without a value, which a helper with a result cannot
        // do; qFatal ends the program instead. A statement that fails here is a mistake in the
        // test and not a result to check.
        if (!connection.open())
            qFatal("cannot open the database file");
        QSqlQuery query(connection);
        if (!query.exec(statement))
            qFatal("statement failed: %s", qPrintable(statement));
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows << row;
        }
    }
    // Closing frees the file between calls. DbManager may move it aside and put a new one in its
    // place, and a connection left open would go on seeing the old file.
    QSqlDatabase::database("inspect", false).close();
    return rows;
}

// The text is put into the statement as it stands, so a caller can add a condition: "reports WHERE
// rowid = 10" counts that row alone.
int RowCount(const QString& table)
{
    return Sql("SELECT count(*) FROM " + table).first().first().toInt();
}

QString AppPath(const QString& name)
{
    return QCoreApplication::applicationDirPath() + "/" + name;
}

// DbManager::MoveClearTextSecrets, waited for (at most 15 s; false when no answer came).
bool MovedClearTextSecrets()
{
    // The answer is shared with the callback because the callback may come after the wait has
    // ended, when a local variable would be gone. The optional tells "no answer yet" from the
    // answer false.
    const auto answer = std::make_shared<std::optional<bool>>();
    Db()->MoveClearTextSecrets([answer](bool moved) { *answer = moved; });
    // qWaitFor keeps the event loop running, so an answer delivered through it can arrive. The
    // value is read only after the wait succeeded: && stops at a timeout, when the optional is
    // still empty.
    return QTest::qWaitFor([answer] { return answer->has_value(); }, 15000) && **answer;
}

// A new UUID on each call makes the value one of its kind, so that finding it in a file can only
// come from the present test and not from an earlier run.
std::string Unique(const std::string& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Ties references to the members, so that == compares two records field by field. The record must
// live as long as the tuple, which holds when both are used in one expression. A field added to
// the record is left out of the comparisons until it is listed here, in this overload or in the
// ones below.
auto Fields(const Server& s)
{
    return std::tie(s.id, s.name, s.url, s.email, s.phone, s.privacy_policy_url, s.landing_url,
                    s.is_primary, s.phone_country_code, s.phone_symbol_len);
}

auto Fields(const PlaybackObject& o)
{
    return std::tie(o.id, o.name, o.address, o.code, o.contract_number, o.image, o.logo,
                    o.disable_player_control, o.organization_name);
}

// Stricter than the equality of Report itself, which passes over the seconds and the row id: a
// stored report has to come back with both of them exact.
auto Fields(const Report& r)
{
    return std::tie(r.volume, r.type, r.time, r.date, r.track_id, r.shop_id, r.rowid);
}

// The given text goes into the text fields set here, so one awkward value tries several columns at
// once. The primary flag, the country code and the symbol count stay at their defaults: the server
// table has no columns for them.
Server MakeServer(const std::string& text)
{
    Server server;
    server.id = 3;
    server.name = "Регион " + text;
    server.url = "https://127.0.0.1:8443/api/player/" + text;
    server.email = text + "@example.org";
    server.phone = "+7 (800) " + text;
    server.privacy_policy_url = "https://127.0.0.1/privacy?" + text;
    server.landing_url = "https://127.0.0.1/" + text;
    return server;
}

PlaybackObject MakeObject(const std::string& text)
{
    PlaybackObject object;
    object.id = 42;
    object.name = "Кафе " + text;
    object.address = "ул. Ленина, 1; " + text;
    object.code = "obj-" + text;
    object.contract_number = "№ 17/" + text;
    object.organization_name = "ООО " + text;
    object.image = "https://127.0.0.1/image/" + text;
    object.logo = "https://127.0.0.1/logo/" + text;
    // Set to true, unlike a flag that was simply never written, so that a round trip shows it was
    // stored.
    object.disable_player_control = true;
    return object;
}

// Made for the ids 1 to 9, as the id is pasted in as a single digit: 3 gives volume 73, time
// "10:13:05", date "03.03.2024" and shop 903. An id of 10 would give the date "010.03.2024". The
// row id keeps its default, since the database assigns it.
Report MakeReport(int trackId)
{
    Report report;
    report.volume = 70 + trackId;
    report.type = "music";
    report.time = "10:1" + std::to_string(trackId) + ":05";
    report.date = "0" + std::to_string(trackId) + ".03.2024";
    report.track_id = trackId;
    report.shop_id = 900 + trackId;
    return report;
}

Track MakeTrack(int64_t id, ContentType type, const std::string& name)
{
    Track track;
    track.id = id;
    track.path = "2024/" + std::to_string(id) + ".mp3";
    track.name = name;
    // Quote, semicolon and "%1" would each show if a value were pasted into a statement or run
    // through QString::arg on its way to the file.
    track.author = "Автор's; 100%1";
    track.image = "https://127.0.0.1/cover/" + std::to_string(id);
    track.md5 = "0cc175b9c0f1b6a831c399e269772661";
    track.content_type = type;
    track.file_size_bytes = 1234567;
    track.shop_id = 42;
    // Even ids are marked as uploaded by the user, so the configuration below holds tracks with
    // both values.
    track.uploaded_by_user = id % 2 == 0;
    track.liked = Liked;
    return track;
}

// Only the version depends on the argument. Two calls with the same number therefore give equal
// configurations, which tests use to compare against a fresh one instead of keeping a copy;
// different numbers tell an old configuration from a new one.
PlaybackConfiguration MakeConfiguration(int version)
{
    PlaybackConfiguration configuration;
    configuration.version = version;
    configuration.domains = {"https://127.0.0.1:8080/media/", "http://localhost/cdn/"};

    PlaybackPeriod morning;
    morning.name = "Утро 'до обеда'";
    morning.start_time_str = "08:00";
    morning.end_time_str = "13:00";
    morning.schedule_name = "Будни; 50%1";
    morning.schedule_id = 7;
    morning.content_volume = 80;
    morning.ads_volume = 90;
    morning.playlist_ids = {{Music, 11}, {Video, 12}, {Photo, 0}};
    // The evening starts as a copy and changes its name and times alone: it begins when the
    // morning ends, at 13:00, and runs to midnight, written as "00:00".
    PlaybackPeriod evening = morning;
    evening.name = "Вечер";
    evening.start_time_str = "13:00";
    evening.end_time_str = "00:00";

    Day day;
    day.day_of_week = "Понедельник";
    day.date = "04.03.2024";
    day.day_of_week_id = 1;
    day.schedule_name = "Будни; 50%1";
    day.schedule_id = 7;
    day.periods = {morning, evening};
    configuration.schedule = {day};

    AdBlock block;
    block.name = "Реклама 'акция'";
    block.interrupt_content = true;
    block.start_time_str = "12:30";
    block.tracks = {{5, "04.03.2024"}};
    configuration.ads = {block};

    Playlist playlist;
    playlist.id = 11;
    playlist.name = "Джаз; 'вечерний' %1";
    playlist.content_type = Music;
    playlist.image = "https://127.0.0.1/playlist/11";
    playlist.tracks = {1, 2};
    configuration.playlists = {playlist};

    // Covers each content kind, with Photo as an empty list, so that a kind without tracks must
    // also survive being stored.
    configuration.content = {
        {Ads, {MakeTrack(5, Ads, "Скидки 20%1; до 'пятницы'")}},
        {Music, {MakeTrack(1, Music, "Don't Stop - Live"), MakeTrack(2, Music, "Ёлка")}},
        {Video, {MakeTrack(3, Video, "Клип")}},
        {Photo, {}},
    };
    return configuration;
}

// The positions of pages of rows in "pages 3-5, 7-8".
QList<int> PagePositions(const QString& text)
{
    // Texts that do not begin with "pages", such as "last" or "none", give an empty list, by which
    // damageCostsOnlyItsRows tells them from a list of pages. The positions count from 1.
    QList<int> positions;
    if (!text.startsWith("pages"))
        return positions;
    // Matches a number with an optional "-number" behind it. "pages 3-5, 7-8" gives 3, 4, 5, 7, 8;
    // in "pages 4, 8 lead back to the root" the second group stays empty, so each number is its
    // own end.
    QRegularExpressionMatchIterator ranges = QRegularExpression("(\\d+)(?:-(\\d+))?").globalMatch(text);
    while (ranges.hasNext()) {
        const QRegularExpressionMatch range = ranges.next();
        const int last = range.captured(2).isEmpty() ? range.captured(1).toInt() : range.captured(2).toInt();
        for (int position = range.captured(1).toInt(); position <= last; ++position)
            positions << position;
    }
    return positions;
}

// With `full`, no file of this process grows beyond 64 kB, as on a disk without room.
bool SetDiskFull(bool full)
{
    // Read once, at the first call and before any change made here, so it keeps the limit the
    // process began with. Reading it anew on each call would give back the lowered limit, and the
    // disk could not be "emptied" again.
    static const rlim_t unlimited = [] {
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        return limit.rlim_cur;
    }();
    // A write past the limit raises SIGXFSZ, which ends a process by default. Ignored, the signal
    // lets the write fail with an error instead, as it would on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    // Only the soft limit changes; the hard one stays as read, and a process may raise its soft
    // limit again up to that.
    limit.rlim_cur = full ? 64 * 1024 : unlimited;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// For tests that care whether a sign-in can be read and whose it is; the other parts are read and
// dropped. The login is left to DbManager, so it has a meaning only when true is returned.
bool ReadSignIn(std::string& login)
{
    PlaybackObject object;
    Server server;
    std::string password, token;
    return Db()->SavedAuthData(object, server, login, password, token);
}

} // namespace

// Probes: each runs in a process of its own, the first two without a secret service (RunProbeIn).
class DbManagerProbes : public QObject {
    Q_OBJECT

private slots:
    void saveRefused()
    {
        // Only what is written to the log after this point counts; cutting off the earlier length
        // leaves out the entries of other tests.
        const QString logBefore = LogText();
        QVERIFY(!Db()->SaveAuthData(MakeObject("new"), MakeServer("new"), "new login",
                                    qEnvironmentVariable(kPasswordVariable).toStdString(),
                                    qEnvironmentVariable(kTokenVariable).toStdString()));

        const QString logged = LogText().mid(logBefore.size());
        QCOMPARE(logged.count("\n\n"), 1);
        QVERIFY2(logged.contains("Не удалось сохранить данные входа в хранилище учётных данных системы"),
                 qPrintable(logged));

        // After the refusal the saving process itself must find no sign-in either, neither the new
        // one nor half of it.
        PlaybackObject object;
        Server server;
        std::string login, password, token;
        QVERIFY(!Db()->SavedAuthData(object, server, login, password, token));
    }

    // The clear-text row stays readable, and stays where it is: moving it has nowhere to go.
    void clearTextRowKept()
    {
        PlaybackObject object;
        Server server;
        std::string login, password, token;
        QVERIFY(Db()->SavedAuthData(object, server, login, password, token));
        QCOMPARE(password, std::string("old password"));
        QCOMPARE(token, std::string("old token"));
        QCOMPARE(Sql("SELECT password, token FROM user"),
                 (QList<QVariantList>{{"old password", "old token"}}));
        // The move must answer false, and the row is then read a second time: clearing it before
        // the store has taken the secrets would lose the only copy of them.
        QVERIFY(!MovedClearTextSecrets());
        QCOMPARE(Sql("SELECT password, token FROM user"),
                 (QList<QVariantList>{{"old password", "old token"}}));
    }

    // The first operation of a process, as at start-up.
    void savedSignInAtStart()
    {
        // The expectation comes from the test that starts the probe. An unset variable reads as 0,
        // which means that no sign-in is expected.
        std::string login;
        QCOMPARE(ReadSignIn(login), qEnvironmentVariableIntValue("EXPECT_SIGNED_IN") == 1);
    }

    // The same where no file can grow beyond 64 kB.
    void savedSignInOnAFullDisk()
    {
        // The limit must stand before the first DbManager call, because that call checks the file
        // and begins the salvage.
        QVERIFY(SetDiskFull(true));
        savedSignInAtStart();
    }

    // No file can grow beyond 64 kB until the limit is lifted again; the salvage waits for room:
    // with EXPECT_SALVAGE_RETRIED=0 its retry time is longer than the probe may run, and nothing
    // tries it again before, with room or not; else it is retried once there is room.
    void salvageWaitsForRoom()
    {
        // Set before the first operation, so the salvage that it starts runs out of room.
        QVERIFY(SetDiskFull(true));
        const QByteArray notWritten = "записать то, что из него читается, в новый файл не удалось";
        const int logBefore = LogText().size();
        // Counts an entry in the part of the log written since the start of the probe; the log is
        // read anew on each call.
        const auto logged = [logBefore](const QByteArray& entry) { return LogText().mid(logBefore).count(entry); };

        std::string login;
        // A failed salvage must not cost the sign-in: its rows are still read from the damaged
        // file.
        QVERIFY(ReadSignIn(login));
        // Each of these meets the damaged page; the failed salvage is said once.
        std::vector<Report> reports;
        for (int call = 0; call < 3; ++call) {
            // Saving meets the damaged page and is refused, while reading still succeeds with the
            // rows that can be had. Repeating both three times gives a repeated log entry the
            // chance to appear.
            QVERIFY(!Db()->SaveReport(MakeReport(1)));
            QVERIFY(Db()->SavedReports(reports));
        }
        // The store was written with 3000 reports and the page with the last of them is damaged,
        // so somewhat fewer must come back, but not many fewer.
        QVERIFY2(reports.size() > 2700 && reports.size() < 3000, qPrintable(QString::number(reports.size())));
        for (const Report& report : reports)
            QCOMPARE(report.rowid, static_cast<long long>(report.track_id));
        QCOMPARE(logged(notWritten), 1);

        QVERIFY(SetDiskFull(false));
        // The retry time is still running in this case: there is room again, yet the save is
        // refused, no copy appears and the log stays silent.
        if (qEnvironmentVariableIntValue("EXPECT_SALVAGE_RETRIED") == 0) {
            QVERIFY(!Db()->SaveReport(MakeReport(1)));
            QVERIFY(Db()->SavedReports(reports));
            QVERIFY(TestSupport::DamagedCopies().isEmpty());
            QCOMPARE(logged(notWritten), 1);
            return;
        }
        // Written off this thread: the call that retries it returns with the damaged file in place.
        QVERIFY(!Db()->SaveReport(MakeReport(1)));
        QVERIFY(TestSupport::DamagedCopies().isEmpty());
        // The macro evaluates the save again and again, with the event loop running in between,
        // until it is accepted. That happens once the salvaged file has taken the place of the
        // damaged one, for which 30 seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(Db()->SaveReport(MakeReport(1)), 30000);
        QCOMPARE(TestSupport::DamagedCopies(), QStringList{"db.sqlite.damaged.1"});
        // Still one entry about the failure, from before there was room; the success is logged
        // once as well.
        QCOMPARE(logged(notWritten), 1);
        QCOMPARE(logged(kDamagedFileMovedAside), 1);
    }

    // A configuration saved into the damaged file while its salvage is being written, from many
    // reports, is in the file that takes its place.
    void writeBesideTheSalvage()
    {
        // The salvage at the first operation is made to fail, which leaves the damaged file in
        // place. With room restored, the next operation that meets the damage starts another one
        // in the background, and only such a one can be overtaken by a write.
        QVERIFY(SetDiskFull(true));
        std::string login;
        QVERIFY(ReadSignIn(login));
        QVERIFY(SetDiskFull(false));

        QVERIFY(!Db()->SaveReport(MakeReport(1)));
        // The file with this ending appears when the new salvage begins, so the write below falls
        // after its start.
        QTRY_VERIFY(QFile::exists(DataBasePath() + ".salvage"));
        // This write succeeds although the file is damaged: the damage lies in the reports, and
        // the configuration is in pages of its own.
        QVERIFY(Db()->SavePlaybackConfiguration(MakeConfiguration(7)));
        // The salvage was still being written when the configuration went into the damaged file:
        // one put in place before would have taken the write into the new file.
        QVERIFY2(QFile::exists(DataBasePath() + ".salvage"), "the salvage was over before the write");
        QTRY_VERIFY_WITH_TIMEOUT(Db()->SaveReport(MakeReport(1)), 60000);
        PlaybackConfiguration read;
        QVERIFY(Db()->SavedPlaybackConfiguration(read));
        // Version 7 was written to the old file only, so finding it in the new one shows that the
        // write was carried over.
        QCOMPARE(read.version, int64_t(7));
        QCOMPARE(TestSupport::DamagedCopies(), QStringList{"db.sqlite.damaged.1"});
    }

    // Reports are saved and removed every 100 ms while the salvage of a store whose first page of
    // reports is damaged is written, faster than one salvage takes: the salvage still takes the
    // damaged file's place, soon, and every write that succeeded is in the file after it.
    void writesOvertakeTheSalvage()
    {
        // The same opening as in writeBesideTheSalvage: the first salvage fails for lack of room,
        // so the next one is written in the background.
        QVERIFY(SetDiskFull(true));
        std::string login;
        QVERIFY(ReadSignIn(login));
        QVERIFY(SetDiskFull(false));
        // A sent report removed from the damaged page meets the damage.
        Report sent = MakeReport(1);
        // Reports are removed by their row id, and row 1 lies on the first page of the reports,
        // the one that the test damaged.
        sent.rowid = 1;
        QVERIFY(!Db()->RemoveReports({sent}));
        const int logBefore = LogText().size();

        // Reports written ahead of their sending, and stored ones removed once sent.
        std::vector<Report> saved;
        std::vector<long long> removed;
        int tick = 0;
        // The timer fires only while the event loop runs, that is, during the wait below; saves
        // and removals therefore happen between the checks and on this same thread.
        QTimer writes;
        writes.setInterval(100);
        QObject::connect(&writes, &QTimer::timeout, [&] {
            ++tick;
            // Even ticks save and odd ones remove. The track id runs through 1 to 9 to suit
            // MakeReport: tick 8 gives 9, and tick 10 gives 2.
            if (tick % 2 == 0) {
                Report report = MakeReport(1 + tick % 9);
                // The save hands back the row id it was given, by which the report is looked up
                // afterwards. Only writes that returned true are noted; a refused one promises
                // nothing.
                if (Db()->SaveReport(report, &report.rowid))
                    saved.push_back(report);
                return;
            }
            Report stored;
            // Tick 1 removes row 2001, tick 3 row 2003, and so on: rows that exist, lie well past
            // the damaged first page and are each removed once.
            stored.rowid = 2000 + tick;
            if (Db()->RemoveReports({stored}))
                removed.push_back(stored.rowid);
        });
        writes.start();
        // The damaged copy appears when the replacement takes the file's place. A salvage that
        // began anew after each write would never get there under this timer, and the wait would
        // run out.
        QTRY_VERIFY_WITH_TIMEOUT(!TestSupport::DamagedCopies().isEmpty(), 25000);
        writes.stop();
        // Without at least one accepted write of either sort, the checks below would pass and show
        // nothing.
        QVERIFY2(!saved.empty() && !removed.empty(), qPrintable(QString("%1 ticks").arg(tick)));
        QCOMPARE(TestSupport::DamagedCopies(), QStringList{"db.sqlite.damaged.1"});
        // Written once more at most, with the writes held.
        const QString logged = LogText().mid(logBefore);
        QCOMPARE(logged.count(kDamagedFileMovedAside), 1);
        QVERIFY2(logged.count("замена записывается заново") <= 1, qPrintable(logged));

        // Keyed by row id, so that each noted write can be looked up in the file as it is after
        // the replacement.
        std::map<long long, Report> stored;
        for (const Report& report : TestSupport::StoredReports())
            stored[report.rowid] = report;
        for (const Report& report : saved) {
            QVERIFY2(stored.count(report.rowid) == 1, qPrintable(QString::number(report.rowid)));
            QVERIFY(Fields(stored[report.rowid]) == Fields(report));
        }
        // A removed report must not return: the salvage may have copied the row before its removal
        // from the old file.
        for (long long rowid : removed)
            QVERIFY2(stored.count(rowid) == 0, qPrintable(QString::number(rowid)));
        QCOMPARE(Sql("PRAGMA quick_check"), (QList<QVariantList>{{"ok"}}));
    }
};

class DbManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each row of each test. The secrets need a removal of their own,
    // because they live in the credential store and would outlast the database file; a leftover
    // token could pass for a saved one in the next test.
    void init()
    {
        QFile::remove(DataBasePath());
        TestSupport::RemoveDamagedCopies();
        CredentialStore::Remove(Entry::Password);
        CredentialStore::Remove(Entry::Token);
    }

    // Shares its rows with operationsOnFreshTables; the two tests read different columns of
    // expected answers from them.
    void operationsOnFreshFile_data() { Operations(); }
    void operationsOnFreshFile()
    {
        QFETCH(Operation, operation);
        QFETCH(bool, onFreshFile);
        QCOMPARE(operation(), onFreshFile);
    }

    void operationsOnFreshTables_data() { Operations(); }
    void operationsOnFreshTables()
    {
        QFETCH(Operation, operation);
        QFETCH(bool, onFreshTables);
        // Creates the tables, so that the same operations now meet empty tables instead of a file
        // without any.
        QVERIFY(Db()->InitEmptyDataBase());
        QCOMPARE(operation(), onFreshTables);
    }

    void failedReadsLeaveTheirOutputs_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<bool>("reportsRead");
        QTest::newRow("fresh file") << "" << false;
        QTest::newRow("fresh tables") << "init" << true;
        QTest::newRow("no playback object row") << "signed in without object" << true;
    }

    void failedReadsLeaveTheirOutputs()
    {
        QFETCH(QString, setUp);
        QFETCH(bool, reportsRead);
        if (!setUp.isEmpty())
            QVERIFY(Db()->InitEmptyDataBase());
        // Leaves the user and server rows and the secrets in place. A sign-in is whole or it is
        // none, so the missing object row alone must make the read fail.
        if (setUp == "signed in without object") {
            QVERIFY(Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "login", "password", "token"));
            Sql("DELETE FROM playback_object");
        }

        // The outputs start with recognisable values. A read that fills them one by one and then
        // fails would leave some of them changed, and a caller would go on with a mixture.
        const PlaybackObject objectBefore = MakeObject("caller");
        const Server serverBefore = MakeServer("caller");
        PlaybackObject object = objectBefore;
        Server server = serverBefore;
        std::string login = "caller login", password = "caller password", token = "caller token";
        QVERIFY(!Db()->SavedAuthData(object, server, login, password, token));
        QVERIFY(Fields(object) == Fields(objectBefore));
        QVERIFY(Fields(server) == Fields(serverBefore));
        QCOMPARE(login, std::string("caller login"));
        QCOMPARE(password, std::string("caller password"));
        QCOMPARE(token, std::string("caller token"));

        PlaybackConfiguration configuration = MakeConfiguration(5);
        QVERIFY(!Db()->SavedPlaybackConfiguration(configuration));
        QVERIFY(configuration == MakeConfiguration(5));

        std::vector<Report> reports = {MakeReport(1)};
        // With tables but no rows the read succeeds, and the caller's vector must still keep its
        // one report; without tables it fails with the same effect on the vector.
        QCOMPARE(Db()->SavedReports(reports), reportsRead);
        QCOMPARE(reports.size(), size_t(1));
        QVERIFY(Fields(reports.front()) == Fields(MakeReport(1)));
    }

    void tablesHaveTheirColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        const QString text = "VARCHAR(255)";
        QTest::newRow("server") << "server"
            << QStringList{"id integer PRIMARY KEY NOT NULL", "name " + text, "url " + text, "email " + text, "phone " + text,
                           "privacy_policy_url " + text, "landing_url " + text};
        QTest::newRow("playback_object") << "playback_object"
            << QStringList{"id integer PRIMARY KEY NOT NULL", "name " + text, "address " + text, "code " + text,
                           "contract_number " + text, "organization_name " + text, "image " + text,
                           "logo " + text, "disable_player_control integer"};
        QTest::newRow("playback_configuration") << "playback_configuration"
            << QStringList{"configuration TEXT"};
        QTest::newRow("user") << "user" << QStringList{"login " + text, "password " + text, "token TEXT"};
        QTest::newRow("reports") << "reports"
            << QStringList{"track_id integer", "shop_id integer", "date " + text, "time " + text,
                           "type " + text, "volume integer"};
    }

    void tablesHaveTheirColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QVERIFY(Db()->InitEmptyDataBase());
        // SQLite reports the declared types in its own letter case.
        QStringList found;
        // In the answer of table_info, column 1 is the name, 2 the declared type, 3 the NOT NULL
        // flag and 5 the place in the primary key. Put together, the first column of server gives
        // "id integer primary key not null".
        for (const auto& row : Sql("PRAGMA table_info(" + table + ")")) {
            found << (row[1].toString() + " " + row[2].toString()
                      + (row[5].toInt() ? " PRIMARY KEY" : "") + (row[3].toInt() ? " NOT NULL" : ""))
                         .toLower();
        }
        for (QString& column : columns)
            column = column.toLower();
        // The lists compare in order, so a column that is missing, added or moved fails here.
        QCOMPARE(found, columns);
    }

    void initEmptyDataBaseDropsWhatWasStored()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "login", "password", "token"));
        QVERIFY(Db()->SavePlaybackConfiguration(MakeConfiguration(1)));
        QVERIFY(Db()->SaveReport(MakeReport(1)));

        // The second call meets tables full of rows, unlike the first: it must drop them and leave
        // each table present but empty.
        QVERIFY(Db()->InitEmptyDataBase());
        for (const char* table : {"server", "playback_object", "playback_configuration", "user", "reports"})
            QCOMPARE(RowCount(table), 0);
    }

    void clearDataBaseRemovesTablesAndSecrets()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "login", "password", "token"));

        QVERIFY(Db()->ClearDataBase());
        // The tables themselves must be gone, not just their rows, whereas InitEmptyDataBase
        // leaves them empty.
        QCOMPARE(Sql("SELECT name FROM sqlite_master WHERE type = 'table'"), QList<QVariantList>());
        // The secrets are not part of the file, so clearing has to remove them on its own;
        // NotFound tells a missing entry from a store that gave no answer.
        std::string secret;
        QCOMPARE(TestSupport::ReadSecret(Entry::Password, secret), ReadResult::NotFound);
        QCOMPARE(TestSupport::ReadSecret(Entry::Token, secret), ReadResult::NotFound);
    }

    void authRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "plain";
        // Pasted into a statement, the single quote would end the text early and the doubled one
        // would shrink to one.
        QTest::newRow("single quote") << "O'Brien''s";
        // QString::arg would take "%1" and "%2" inside a value for places to fill.
        QTest::newRow("percent and digit") << "100%1 %2";
        QTest::newRow("semicolon") << "a; DROP TABLE user; --";
        QTest::newRow("cyrillic") << "Ёжик в тумане";
    }

    void authRoundTrip()
    {
        QFETCH(QString, text);
        const std::string value = text.toStdString();
        Server server = MakeServer(value);
        // These three have no columns. They are set here to values that differ from the defaults,
        // and the expected server below has the defaults, which is how it must come back.
        server.is_primary = true;
        server.phone_country_code = "+7";
        server.phone_symbol_len = 10;
        const PlaybackObject object = MakeObject(value);
        const std::string login = "логин " + value;
        const std::string password = Unique("пароль " + value);
        const std::string token = Unique("токен " + value);

        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(object, server, login, password, token));

        PlaybackObject readObject;
        Server readServer;
        std::string readLogin, readPassword, readToken;
        QVERIFY(Db()->SavedAuthData(readObject, readServer, readLogin, readPassword, readToken));
        Server expectedServer = server;
        expectedServer.is_primary = false;
        expectedServer.phone_country_code.clear();
        expectedServer.phone_symbol_len = 0;
        QVERIFY(Fields(readServer) == Fields(expectedServer));
        QVERIFY(Fields(readObject) == Fields(object));
        QCOMPARE(readLogin, login);
        QCOMPARE(readPassword, password);
        QCOMPARE(readToken, token);

        // The row exists but its secret columns are empty: the values that were just read back
        // came from the credential store.
        QCOMPARE(Sql("SELECT password, token FROM user"), (QList<QVariantList>{{"", ""}}));
        const QString directory = QCoreApplication::applicationDirPath();
        // Looks for the raw bytes in the files beside the program, the database among them, so a
        // secret left in a journal or a log there would be found too.
        QCOMPARE(TestSupport::FilesContaining(directory, QByteArray::fromStdString(password)), QStringList());
        QCOMPARE(TestSupport::FilesContaining(directory, QByteArray::fromStdString(token)), QStringList());
    }

    void saveAuthDataTwiceKeepsOneRowEach()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(MakeObject("first"), MakeServer("first"), "first", "p1", "t1"));
        Server secondServer = MakeServer("second");
        // The second server and object have ids of their own. With equal ids the primary key alone
        // would keep the tables at one row, and old rows that were not removed would go unnoticed.
        secondServer.id = 4;
        PlaybackObject secondObject = MakeObject("second");
        secondObject.id = 43;
        secondObject.disable_player_control = false;
        QVERIFY(Db()->SaveAuthData(secondObject, secondServer, "second", "p2", "t2"));

        for (const char* table : {"server", "playback_object", "user"})
            QCOMPARE(RowCount(table), 1);
        PlaybackObject object;
        Server server;
        std::string login, password, token;
        QVERIFY(Db()->SavedAuthData(object, server, login, password, token));
        QVERIFY(Fields(object) == Fields(secondObject));
        QVERIFY(Fields(server) == Fields(secondServer));
        QCOMPARE(login, std::string("second"));
        QCOMPARE(password, std::string("p2"));
        QCOMPARE(token, std::string("t2"));
    }

    // Rows that do not go in take the secrets with them: nothing of the sign-in stays behind.
    void refusedRowsLeaveNoSecrets()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        // Makes the insert into user fail, while server and playback_object would accept their
        // rows. All three tables must end up empty, so the rows have to go in as one transaction.
        // The trigger goes with the file at the next init().
        Sql("CREATE TRIGGER refuse BEFORE INSERT ON user BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        QVERIFY(!Db()->SaveAuthData(MakeObject("first"), MakeServer("first"), "first", "p1", "t1"));
        for (const char* table : {"server", "playback_object", "user"})
            QCOMPARE(RowCount(table), 0);
        std::string secret;
        QCOMPARE(TestSupport::ReadSecret(Entry::Password, secret), ReadResult::NotFound);
        QCOMPARE(TestSupport::ReadSecret(Entry::Token, secret), ReadResult::NotFound);
    }

    // Registration has no login and no password; the token is what signs the player in.
    void emptyTokenIsNoSignIn_data()
    {
        QTest::addColumn<bool>("fromStore");
        QTest::newRow("saved with an empty token") << true;
        QTest::newRow("clear-text row without a token") << false;
    }

    void emptyTokenIsNoSignIn()
    {
        QFETCH(bool, fromStore);
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "", "", fromStore ? "" : "token"));
        if (!fromStore) {
            // The token is taken out of the store and the row is given a password without a token.
            // The password can then still be read, and yet that must not count as a sign-in.
            QVERIFY(CredentialStore::Remove(Entry::Token));
            Sql("UPDATE user SET password = 'old password', token = ''");
        }
        PlaybackObject object;
        Server server;
        std::string login, password, token;
        QVERIFY(!Db()->SavedAuthData(object, server, login, password, token));
    }

    void registrationWithEmptyLoginAndPassword()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "", "", "token"));
        PlaybackObject object;
        Server server;
        // Filled with "x" beforehand, so that the empty strings below show that the read wrote
        // them and did not pass over them.
        std::string login = "x", password = "x", token;
        QVERIFY(Db()->SavedAuthData(object, server, login, password, token));
        QCOMPARE(login, std::string());
        QCOMPARE(password, std::string());
        QCOMPARE(token, std::string("token"));
    }

    // A database of an older player keeps the secrets in the user row.
    void clearTextRowMovesIntoTheStore_data()
    {
        QTest::addColumn<bool>("storeHoldsEntries");
        QTest::newRow("store empty") << false;
        QTest::newRow("store holds newer entries") << true;
    }

    void clearTextRowMovesIntoTheStore()
    {
        QFETCH(bool, storeHoldsEntries);
        QVERIFY(Db()->InitEmptyDataBase());
        // Saving first creates whole server, object and user rows; the secrets are then moved back
        // into the row by hand to build the state of an older file.
        QVERIFY(Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "login", "new password", "new token"));
        if (!storeHoldsEntries) {
            QVERIFY(CredentialStore::Remove(Entry::Password));
            QVERIFY(CredentialStore::Remove(Entry::Token));
        }
        Sql("UPDATE user SET password = 'old password', token = 'old token'");
        // Where both places hold secrets, those in the store win: they are newer, and the move
        // must not overwrite them with the old ones from the row.
        const std::string expectedPassword = storeHoldsEntries ? "new password" : "old password";
        const std::string expectedToken = storeHoldsEntries ? "new token" : "old token";

        // The first pass reads with clear text in the row and then moves it. The second, as at the
        // next start, finds the row already empty: it must read the same secrets from the store,
        // and a move with nothing left to do must still answer true.
        for (int start = 0; start < 2; ++start) {
            PlaybackObject object;
            Server server;
            std::string login, password, token;
            QVERIFY(Db()->SavedAuthData(object, server, login, password, token));
            QCOMPARE(login, std::string("login"));
            QCOMPARE(password, expectedPassword);
            QCOMPARE(token, expectedToken);
            QVERIFY(MovedClearTextSecrets());
            QCOMPARE(Sql("SELECT password, token FROM user"), (QList<QVariantList>{{"", ""}}));
        }
        // Read straight from the store, past DbManager, to show where the secrets have ended up.
        std::string stored;
        QCOMPARE(TestSupport::ReadSecret(Entry::Password, stored), ReadResult::Found);
        QCOMPARE(stored, expectedPassword);
        QCOMPARE(TestSupport::ReadSecret(Entry::Token, stored), ReadResult::Found);
        QCOMPARE(stored, expectedToken);
    }

    void clearTextRowKeptWithoutStore()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "login", "p", "t"));
        // The store is emptied here, where it can be reached, so that the row holds the only copy
        // of the secrets when the probe runs.
        QVERIFY(CredentialStore::Remove(Entry::Password));
        QVERIFY(CredentialStore::Remove(Entry::Token));
        Sql("UPDATE user SET password = 'old password', token = 'old token'");

        // The probe gets a message bus on which no secret service answers. The environment is
        // handed to the probe alone; this process keeps its own store.
        TestSupport::NoSecretService service(TestSupport::NoSecretService::Kind::BusWithoutService);
        QVERIFY(service.IsReady());
        const TestSupport::ProbeRun probe = TestSupport::RunProbeIn("clearTextRowKept", service.Environment());
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
    }

    // Covers a failed secret write too: the earlier sign-in stays whole, as it was.
    void noSecretService_data()
    {
        TestSupport::NoSecretService::AddKindRows();
    }

    void noSecretService()
    {
        QFETCH(TestSupport::NoSecretService::Kind, kind);
        QVERIFY(Db()->InitEmptyDataBase());
        // The earlier sign-in is saved with a working store, so there is something that a refused
        // save in the probe could spoil.
        QVERIFY(Db()->SaveAuthData(MakeObject("old"), MakeServer("old"), "old login", "old password",
                                   "old token"));
        TestSupport::NoSecretService service(kind);
        QVERIFY(service.IsReady());
        // Unique, so the search at the end cannot hit anything else, and with characters that
        // would show up a value pasted into a statement.
        const QByteArray password = QByteArray::fromStdString(Unique("пароль'%1;"));
        const QByteArray token = QByteArray::fromStdString(Unique("токен'%1;"));
        QProcessEnvironment environment = service.Environment();
        environment.insert(kPasswordVariable, QString::fromUtf8(password));
        environment.insert(kTokenVariable, QString::fromUtf8(token));

        const TestSupport::ProbeRun probe = TestSupport::RunProbeIn("saveRefused", environment);
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);

        // Read back in this process, where the store answers: rows and secrets must both be the
        // old ones. Rows already replaced beside old secrets would be a sign-in that never
        // existed.
        PlaybackObject object;
        Server server;
        std::string login, readPassword, readToken;
        QVERIFY(Db()->SavedAuthData(object, server, login, readPassword, readToken));
        QCOMPARE(object.code, MakeObject("old").code);
        QCOMPARE(server.url, MakeServer("old").url);
        QCOMPARE(login, std::string("old login"));
        QCOMPARE(readPassword, std::string("old password"));
        QCOMPARE(readToken, std::string("old token"));
        // The refused secrets must not have been written to a file as a way out, neither the
        // password nor the token.
        QCOMPARE(service.FilesHolding(password), QStringList());
        QCOMPARE(service.FilesHolding(token), QStringList());
    }

    // Another program holds the file across the save, keeping out readers too or only writers:
    // the saved sign-in, rows and secrets, reads back whole, also when its rows name the second
    // slot of entries (saved again since, as a switch of the object does).
    void failedSaveKeepsTheSavedSignIn_data()
    {
        QTest::addColumn<TestSupport::HeldDataBase::Hold>("hold");
        // The number of saves decides which of the two slots of entries the rows name when the
        // failing save begins, so both directions of the switch are tried.
        QTest::addColumn<int>("savesBefore");
        using Hold = TestSupport::HeldDataBase::Hold;
        QTest::newRow("held exclusively, saved once") << Hold::Exclusive << 1;
        QTest::newRow("held exclusively, saved twice") << Hold::Exclusive << 2;
        QTest::newRow("held for writes, saved once") << Hold::Writes << 1;
        QTest::newRow("held for writes, saved twice") << Hold::Writes << 2;
    }

    void failedSaveKeepsTheSavedSignIn()
    {
        QFETCH(TestSupport::HeldDataBase::Hold, hold);
        QFETCH(int, savesBefore);
        QVERIFY(Db()->InitEmptyDataBase());
        const std::string password = Unique("old password ");
        const std::string token = Unique("old token ");
        for (int save = 0; save < savesBefore; ++save)
            QVERIFY(Db()->SaveAuthData(MakeObject("old"), MakeServer("old"), "old login", password, token));
        {
            // The holder lives only within this block and is released explicitly, so that the
            // reads after it meet a free file.
            TestSupport::HeldDataBase held(hold);
            QVERIFY(held.IsHeld());
            // Not the five seconds of Qt's default.
            Db()->GetDataBase().setConnectOptions("QSQLITE_BUSY_TIMEOUT=100");
            const bool saved = Db()->SaveAuthData(MakeObject("new"), MakeServer("new"), "new login", "new password",
                                                  "new token");
            // Put back before the result is checked: a failing QVERIFY returns at once and would
            // leave the short timeout to the tests that follow.
            Db()->GetDataBase().setConnectOptions();
            QVERIFY(!saved);
            QVERIFY(held.Release());
        }
        PlaybackObject object;
        Server server;
        std::string login, readPassword, readToken;
        QVERIFY(Db()->SavedAuthData(object, server, login, readPassword, readToken));
        QCOMPARE(object.code, MakeObject("old").code);
        QCOMPARE(server.url, MakeServer("old").url);
        QCOMPARE(login, std::string("old login"));
        QCOMPARE(readPassword, password);
        QCOMPARE(readToken, token);
        // The file free again, the same save goes in.
        QVERIFY(Db()->SaveAuthData(MakeObject("new"), MakeServer("new"), "new login", "new password", "new token"));
        // After a refused attempt the next save must work and be the one that is read, so the
        // failure may leave no state behind that hinders it.
        QVERIFY(Db()->SavedAuthData(object, server, login, readPassword, readToken));
        QCOMPARE(readToken, std::string("new token"));
    }

    void configurationRoundTrip()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        const PlaybackConfiguration configuration = MakeConfiguration(12);
        QVERIFY(Db()->SavePlaybackConfiguration(configuration));

        PlaybackConfiguration read;
        QVERIFY(Db()->SavedPlaybackConfiguration(read));
        QVERIFY(read == configuration);
        // The column holds exactly the text that JsonConverter makes, checked through the test's
        // own connection; the equality above alone would not show the form in which it is stored.
        QCOMPARE(Sql("SELECT configuration FROM playback_configuration"),
                 (QList<QVariantList>{
                     {Core::Networking::JsonConverter::PlaybackConfigurationToString(configuration)}}));
    }

    void configurationReplaced()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SavePlaybackConfiguration(MakeConfiguration(1)));
        QVERIFY(Db()->SavePlaybackConfiguration(MakeConfiguration(2)));
        // The second save takes the place of the first; with two rows, which one is read would be
        // left to chance.
        QCOMPARE(RowCount("playback_configuration"), 1);
        PlaybackConfiguration read;
        QVERIFY(Db()->SavedPlaybackConfiguration(read));
        QCOMPARE(read.version, int64_t(2));

        QVERIFY(Db()->RemovePlaybackConfiguration());
        // No configuration is a failed read, not a successful one with an empty result.
        QVERIFY(!Db()->SavedPlaybackConfiguration(read));
    }

    void failedConfigurationSaveKeepsTheOldOne()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SavePlaybackConfiguration(MakeConfiguration(1)));
        // Refuses the new row after an old one is stored. The old one must still be there, so
        // removing it and inserting the new one have to succeed or fail together.
        Sql("CREATE TRIGGER refuse BEFORE INSERT ON playback_configuration "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");

        QVERIFY(!Db()->SavePlaybackConfiguration(MakeConfiguration(2)));
        PlaybackConfiguration read;
        QVERIFY(Db()->SavedPlaybackConfiguration(read));
        QVERIFY(read == MakeConfiguration(1));
    }

    void reportsRoundTrip()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        Report cyrillic = MakeReport(3);
        cyrillic.type = "клип'; %1";
        for (const Report& report : {MakeReport(1), MakeReport(2), cyrillic})
            QVERIFY(Db()->SaveReport(report));

        std::vector<Report> reports;
        QVERIFY(Db()->SavedReports(reports));
        QCOMPARE(reports.size(), size_t(3));
        // The reports were made without row ids; these are the ones the database gave them, read
        // in the same order as the reports and put into the expected values.
        const auto stored = Sql("SELECT rowid FROM reports");
        const std::vector<Report> saved = {MakeReport(1), MakeReport(2), cyrillic};
        for (size_t i = 0; i < saved.size(); ++i) {
            Report expected = saved[i];
            expected.rowid = stored[int(i)][0].toLongLong();
            QVERIFY(Fields(reports[i]) == Fields(expected));
        }
    }

    void removeReports()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        for (int id = 1; id <= 3; ++id)
            QVERIFY(Db()->SaveReport(MakeReport(id)));
        std::vector<Report> reports;
        QVERIFY(Db()->SavedReports(reports));
        Report unknown = MakeReport(9);
        // No row has this id, as when a report was already removed earlier. Removing it is no
        // error and must not keep the other two from going.
        unknown.rowid = 1000;

        QVERIFY(Db()->RemoveReports({reports[0], unknown, reports[2]}));
        QCOMPARE(Sql("SELECT track_id FROM reports"), (QList<QVariantList>{{2}}));
        QVERIFY(Db()->RemoveAllReports());
        QCOMPARE(RowCount("reports"), 0);
    }

    void removeReportsRolledBack()
    {
        QVERIFY(Db()->InitEmptyDataBase());
        for (int id = 1; id <= 3; ++id)
            QVERIFY(Db()->SaveReport(MakeReport(id)));
        // Lets the first report go and refuses the second. The removal of the first must then be
        // undone, so all three are expected back with their old row ids.
        Sql("CREATE TRIGGER refuse BEFORE DELETE ON reports WHEN OLD.track_id = 2 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        std::vector<Report> reports;
        QVERIFY(Db()->SavedReports(reports));

        QVERIFY(!Db()->RemoveReports(reports));
        std::vector<Report> after;
        QVERIFY(Db()->SavedReports(after));
        QCOMPARE(after.size(), size_t(3));
        for (size_t i = 0; i < after.size(); ++i)
            QVERIFY(Fields(after[i]) == Fields(reports[i]));
        // The connection is usable again after the rollback.
        QVERIFY(Db()->SaveReport(MakeReport(4)));
    }

    // Found at the start of a process or by a failing operation later: a file that is no sound
    // database is replaced, and the sign-in after it works. Its copy is kept under a name of its
    // own beside the copies of earlier damages, the last three of them.
    void damagedFileIsMovedAside_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("signedIn");
        for (bool atStart : {true, false}) {
            const char* when = atStart ? "at start" : "while running";
            QTest::addRow("garbage bytes, %s", when) << "garbage bytes" << atStart << true << false;
            // Its first half holds the sign-in.
            QTest::addRow("cut short, %s", when) << "cut short" << atStart << true << true;
            // SQLite takes a file of zero bytes for an empty database, so it is not damaged: it
            // stays where it is and simply holds no sign-in.
            QTest::addRow("zero length, %s", when) << "zero length" << atStart << false << false;
            QTest::addRow("sound, %s", when) << "sound" << atStart << false << true;
        }
    }

    void damagedFileIsMovedAside()
    {
        QFETCH(QString, file);
        QFETCH(bool, atStart);
        QFETCH(bool, damaged);
        QFETCH(bool, signedIn);
        // Copies of earlier damages: one under an older player's name, two numbered.
        const QStringList older = {"db.sqlite.damaged", "db.sqlite.damaged.2", "db.sqlite.damaged.3"};
        // Each earlier copy holds its own name as content, so the checks at the end can tell a
        // copy that stayed from one that was renamed or overwritten.
        for (const QString& name : older)
            QVERIFY(TestSupport::WriteBytes(AppPath(name), name.toUtf8()));
        QVERIFY(WriteDataBaseFile(file));
        // The bytes before any operation, against which both the file and its later copy are
        // compared.
        const QByteArray before = TestSupport::FileBytes(DataBasePath());
        const QString logBefore = LogText();

        // A start needs a process of its own, because the check of the file belongs to a process's
        // first operation and this one has made its own long ago.
        if (atStart) {
            qputenv("EXPECT_SIGNED_IN", signedIn ? "1" : "0");
            const TestSupport::ProbeRun probe = TestSupport::RunProbe("savedSignInAtStart");
            QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
            // By now the probe has replaced a damaged file, so the bytes differ; one that is sound
            // or empty must be unchanged to the byte.
            QCOMPARE(TestSupport::FileBytes(DataBasePath()) == before, !damaged);
        } else {
            std::string login;
            QCOMPARE(ReadSignIn(login), signedIn);
            // The rows a damaged file still gives are read from it as it is.
            if (!signedIn || !damaged)
                QCOMPARE(TestSupport::FileBytes(DataBasePath()) == before, !damaged);
        }

        // Signing in rebuilds the database.
        QVERIFY(Db()->InitEmptyDataBase());
        QVERIFY(Db()->SaveAuthData(MakeObject("b"), MakeServer("b"), "new login", "password", "token"));
        std::string login;
        QVERIFY(ReadSignIn(login));
        QCOMPARE(login, std::string("new login"));

        // The new copy takes the number after the highest, 4 after 3. Three copies are kept, so
        // the oldest, the one without a number, goes; without damage the list stays as it was.
        const QStringList kept = damaged ? QStringList{"db.sqlite.damaged.2", "db.sqlite.damaged.3", "db.sqlite.damaged.4"}
                                         : older;
        QCOMPARE(TestSupport::DamagedCopies(), kept);
        QCOMPARE(TestSupport::FileBytes(AppPath("db.sqlite.damaged.2")), QByteArray("db.sqlite.damaged.2"));
        QCOMPARE(TestSupport::FileBytes(AppPath("db.sqlite.damaged.3")), QByteArray("db.sqlite.damaged.3"));
        if (damaged && atStart)
            QCOMPARE(TestSupport::FileBytes(AppPath("db.sqlite.damaged.4")), before);
        const QString logged = LogText().mid(logBefore.size());
        // Counted over the whole test, including the new sign-in: one damage is moved aside and
        // logged once.
        QVERIFY2(logged.count(kDamagedFileMovedAside) == (damaged ? 1 : 0), qPrintable(logged));
    }

    // A damaged page costs only what it holds: the rows that still read are carried into the new
    // file at the first operation of a process, as at start-up, or when an operation meets the
    // damage later, and what is carried is whole.
    void damageCostsOnlyItsRows_data()
    {
        // The columns table, page and damage say what is spoilt, and configurationWhole whether
        // the JSON is left uncut beforehand. The columns signedIn, configurationKept and
        // lostReports say what must come of it; lostReports is a word such as "first", "one" or
        // "none", or a list of pages.
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("table");
        QTest::addColumn<TablePage>("page");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("configurationWhole");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("configurationKept");
        QTest::addColumn<QString>("lostReports");
        QTest::addColumn<bool>("metByRemoval");
        QTest::newRow("last rows of the reports") << true << "reports" << TablePage::LastRows << "garbage" << true
                                                  << true << true << "last" << false;
        QTest::newRow("last rows of the reports, while running")
            << false << "reports" << TablePage::LastRows << "garbage" << true << true << true << "last" << false;
        QTest::newRow("first rows of the reports") << true << "reports" << TablePage::FirstRows << "garbage" << true
                                                   << true << true << "first" << false;
        // The removal of sent reports meets the damage and runs again on the new file.
        QTest::newRow("first rows of the reports, met by their removal")
            << false << "reports" << TablePage::FirstRows << "garbage" << true << true << true << "first" << true;
        // The root is the page through which the others are found, so with it gone no report can
        // be reached, though the pages of rows are intact.
        QTest::newRow("every report") << true << "reports" << TablePage::Root << "garbage" << true << true << true
                                      << "all" << false;
        // As a power cut leaves the last page written: its cells read as rows of zeros.
        QTest::newRow("file cut inside the last page of the reports")
            << true << "reports" << TablePage::LastRows << "cut" << true << true << true << "last" << false;
        QTest::newRow("last page of the reports torn")
            << true << "reports" << TablePage::LastRows << "torn" << true << true << true << "last" << false;
        // The row it is torn in keeps its first values: its type cut to "mu" and zeros, its volume 0.
        QTest::newRow("last page of the reports torn inside a row")
            << true << "reports" << TablePage::LastRows << "torn inside a row" << true << true << true
            << "the last page up to its middle row" << false;
        QTest::newRow("first page of the reports torn")
            << true << "reports" << TablePage::FirstRows << "torn" << true << true << true << "first" << false;
        // The rows around a changed row id read in order; only the row out of order is lost.
        QTest::newRow("a repeated row id") << true << "reports" << TablePage::LastRows << "repeated rowid" << true
                                           << true << true << "one" << false;
        QTest::newRow("a row id 0") << true << "reports" << TablePage::LastRows << "rowid 0" << true << true << true
                                    << "one" << false;
        // A row id read below the rows before it, then a row that does not read: the read goes on
        // above the rows it has, and ends.
        QTest::newRow("a low row id, then an unreadable row")
            << true << "reports" << TablePage::LastRows << "low rowid, then an unreadable cell" << true << true << true
            << "two" << false;
        // A good page between two damaged stretches still reads.
        QTest::newRow("pages of rows 3 to 5 and 7 to 8")
            << true << "reports" << TablePage::Root << "pages 3-5, 7-8" << true << true << true << "pages 3-5, 7-8"
            << false;
        // SQLite does not know a table whose row of the schema is damaged.
        QTest::newRow("the reports' row of the schema")
            << true << "reports" << TablePage::Root << "schema row" << true << true << true << "all" << false;
        // Pages that lead round in circles are walked once.
        QTest::newRow("pages of rows 4 and 8 lead back to the root")
            << true << "reports" << TablePage::Root << "pages 4, 8 lead back to the root" << true << true << true
            << "pages 4, 8" << false;
        // The server and the object rows read, but a sign-in is kept only whole.
        QTest::newRow("the user row") << true << "user" << TablePage::Root << "garbage" << true << false << true
                                      << "none" << false;
        // A zeroed row reads: a server without an address, an object without a code, a user
        // without a login.
        for (const char* signInTable : {"server", "playback_object", "user"})
            QTest::addRow("the %s row torn", signInTable)
                << true << signInTable << TablePage::Root << "torn" << true << false << true << "none" << false;
        // The configuration is a single row, so damage to its table costs all of it, while sign-in
        // and reports are carried over.
        QTest::newRow("the configuration row") << true << "playback_configuration" << TablePage::Root << "garbage"
                                               << true << true << false << "none" << false;
        // The row itself reads without an error here; it is its content, cut after 30000
        // characters, that makes it useless. The damage that sets off the salvage is in the
        // reports.
        QTest::newRow("a configuration that is no whole JSON")
            << true << "reports" << TablePage::LastRows << "garbage" << false << true << false << "last" << false;
    }

    void damageCostsOnlyItsRows()
    {
        QFETCH(bool, atStart);
        QFETCH(QString, table);
        QFETCH(TablePage, page);
        QFETCH(QString, damage);
        QFETCH(bool, configurationWhole);
        QFETCH(bool, signedIn);
        QFETCH(bool, configurationKept);
        QFETCH(QString, lostReports);
        QFETCH(bool, metByRemoval);
        QVERIFY(WriteStoreWithRows());
        if (!configurationWhole)
            Sql("UPDATE playback_configuration SET configuration = substr(configuration, 1, 30000);");
        // Taken after the cut and before the damage: a configuration that is kept must be this
        // text to the character.
        const QList<QVariantList> configuration = Sql("SELECT configuration FROM playback_configuration");
        // Guards the set-up: the whole text has over 60000 characters, so the cut at 30000 does
        // fall inside it.
        QVERIFY(configuration.first().first().toString().size() > (configurationWhole ? 60000 : 29000));
        // Must be asked before the damage, since afterwards the pages can no longer be read. Each
        // pair holds the first and the last row id of a page, in the order of the pages.
        const QList<QPair<qint64, qint64>> rowPages = TestSupport::RowPages("reports");
        const QList<int> lostPages = PagePositions(lostReports);
        // Asked before the test for "pages", because the damage "pages 4, 8 lead back to the root"
        // begins with that word as well and would be overwritten instead of being led round.
        if (damage.endsWith("lead back to the root"))
            QVERIFY(TestSupport::LeadRowPagesToRoot(table, PagePositions(damage)));
        else if (damage.startsWith("pages"))
            QVERIFY(TestSupport::OverwriteRowPages(table, PagePositions(damage)));
        else
            QVERIFY(TestSupport::DamagePage(table, page, damage));
        const QByteArray damaged = TestSupport::FileBytes(DataBasePath());
        const QString logBefore = LogText();

        if (atStart) {
            qputenv("EXPECT_SIGNED_IN", signedIn ? "1" : "0");
            const TestSupport::ProbeRun probe = TestSupport::RunProbe("savedSignInAtStart");
            QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
        } else if (metByRemoval) {
            // The first ten reports were sent; their row ids are on the damaged page.
            std::vector<Report> sent(10);
            // Only the row id matters for a removal, so the rest of each report stays at its
            // default: ids 1 to 10.
            for (size_t i = 0; i < sent.size(); ++i)
                sent[i].rowid = static_cast<long long>(i) + 1;
            QVERIFY(Db()->RemoveReports(sent));
        } else {
            // The file was checked at this process's first operation; the reports meet the damage.
            std::vector<Report> reports;
            // The first read that meets the damage must already succeed, with the salvage done
            // behind it.
            QVERIFY(Db()->SavedReports(reports));
        }

        QCOMPARE(Sql("PRAGMA quick_check"), (QList<QVariantList>{{"ok"}}));
        QCOMPARE(TestSupport::DamagedCopies(), QStringList{"db.sqlite.damaged.1"});
        // The copy equals the damaged file to the byte, so the salvage only read from it.
        QCOMPARE(TestSupport::FileBytes(AppPath("db.sqlite.damaged.1")), damaged);
        if (signedIn) {
            std::string login;
            QVERIFY(ReadSignIn(login));
            QCOMPARE(login, std::string("login"));
        }
        // The three tables stand or fall together: one row in each, or none in any, also when only
        // one of them was damaged.
        for (const QString& signInTable : {"server", "playback_object", "user"})
            QCOMPARE(RowCount(signInTable), signedIn ? 1 : 0);
        QCOMPARE(Sql("SELECT configuration FROM playback_configuration"),
                 configurationKept ? configuration : QList<QVariantList>());

        // The reports were stored for the tracks 1 to 3000 in this order; a page holds a run of them.
        // A report keeps its row id, which the statistics hold while they send it.
        QList<int> tracks;
        for (const Report& report : TestSupport::StoredReports()) {
            QCOMPARE(report.rowid, static_cast<long long>(report.track_id));
            // Each report that was kept is compared with the one made for its track, so a row that
            // reads but has changed values fails. The qualified MakeReport belongs to the prepared
            // store and takes ids up to 3000, unlike the one at the top of these tests.
            QCOMPARE(QJsonDocument(TestSupport::ReportJson(report)).toJson(),
                     QJsonDocument(TestSupport::ReportJson(TestSupport::MakeReport(report.track_id))).toJson());
            tracks << report.track_id;
        }
        std::sort(tracks.begin(), tracks.end());
        const int first = tracks.isEmpty() ? 0 : tracks.first();
        const int last = tracks.isEmpty() ? 0 : tracks.last();
        // Counts the rows by SQL too, so that a row missing from the list above would still be
        // noticed.
        QCOMPARE(RowCount("reports"), tracks.size());
        if (lostReports == "one" || lostReports == "two") {
            // The lost rows lie inside the run, so the first and the last track are still there
            // and only the number shows the loss.
            QCOMPARE(tracks.size(), lostReports == "one" ? 2999 : 2998);
            QCOMPARE(std::make_pair(first, last), std::make_pair(1, 3000));
        } else if (lostReports == "the last page up to its middle row") {
            const QPair<qint64, qint64> lastPage = rowPages.last();
            // For a page of the tracks 2951 to 3000 the middle is 2951 + 50 / 2 = 2976: the rows
            // 2951 to 2976 are lost, and those from 2977 on are kept with all pages before.
            const qint64 middle = lastPage.first + (lastPage.second - lastPage.first + 1) / 2;
            QList<int> kept;
            for (int track = 1; track <= 3000; ++track) {
                if (track < lastPage.first || track > middle)
                    kept << track;
            }
            QCOMPARE(tracks, kept);
        } else if (!lostPages.isEmpty()) {
            QList<int> kept;
            // Positions count from 1, as in the texts of the rows, while the list of pages counts
            // from 0. What is expected is each row of each page that was not named.
            for (int position = 1; position <= rowPages.size(); ++position) {
                for (qint64 track = rowPages[position - 1].first; track <= rowPages[position - 1].second; ++track) {
                    if (!lostPages.contains(position))
                        kept << int(track);
                }
            }
            QCOMPARE(tracks, kept);
        } else {
            // Number and range agree only without a gap: when one end is lost, the rows that
            // remain must form one unbroken run.
            QCOMPARE(tracks.size(), tracks.isEmpty() ? 0 : last - first + 1);
        }
        if (lostReports == "none")
            QCOMPARE(tracks.size(), 3000);
        else if (lostReports == "all")
            QVERIFY(tracks.isEmpty());
        else if (lostReports == "first")
            QVERIFY2(first > 1 && first < 300 && last == 3000, qPrintable(QString("%1 to %2").arg(first).arg(last)));
        else if (lostReports == "last")
            QVERIFY2(first == 1 && last < 3000 && last > 2700, qPrintable(QString("%1 to %2").arg(first).arg(last)));

        const QString logged = LogText().mid(logBefore.size());
        QCOMPARE(logged.count(QString::fromUtf8(kDamagedFileMovedAside)), 1);
        QVERIFY2(logged.contains(QString("отчётов о проигрывании: %1").arg(tracks.size())), qPrintable(logged));
        // Takes the text after the word that introduces the losses, so that parts named as carried
        // over before it are not mistaken for lost ones.
        const QString lost = logged.section("Потеряно: ", 1);
        // The log must name the sign-in as lost exactly when it was, and the next line asks the
        // same for the reports.
        QVERIFY2(lost.contains("сохранённый вход") == !signedIn, qPrintable(logged));
        QVERIFY2(lost.contains("отчёты о проигрывании") == (lostReports != "none"), qPrintable(logged));
    }

    // A report row that reads but holds what the player never writes is left behind as a damaged
    // one is: the service would refuse it. The damage that makes the salvage is pages away.
    void salvageCarriesOnlyWhatThePlayerWrites_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("carried");
        QTest::newRow("advertising") << "type" << "'clip'" << true;
        // Both ends of the range, 0 and 100, are carried; the neighbours 101 and -1 are left
        // behind.
        QTest::newRow("volume 0") << "volume" << "0" << true;
        QTest::newRow("volume 100") << "volume" << "100" << true;
        QTest::newRow("volume 101") << "volume" << "101" << false;
        QTest::newRow("volume -1") << "volume" << "-1" << false;
        // The shape of a row whose text was cut and filled up with zero bytes, as after a torn
        // write.
        QTest::newRow("type cut to mu and zeros") << "type" << "'mu' || char(0, 0, 0)" << false;
        QTest::newRow("type in capitals") << "type" << "'Music'" << false;
        // Has the right form but names no day of the calendar, so checking the form alone would
        // let it pass.
        QTest::newRow("date of no day") << "date" << "'31.02.2026'" << false;
        QTest::newRow("date with a short year") << "date" << "'05.03.26'" << false;
        QTest::newRow("time past the day") << "time" << "'24:00:00'" << false;
        QTest::newRow("time without seconds") << "time" << "'10:15'" << false;
        QTest::newRow("track 0") << "track_id" << "0" << false;
        QTest::newRow("shop -1") << "shop_id" << "-1" << false;
        QTest::newRow("track as text") << "track_id" << "'seven'" << false;
        // This is 2^32 + 1. Cut to 32 bits it would read as track 1 and look valid, so the range
        // must be checked before the number is shortened.
        QTest::newRow("track beyond 32 bits") << "track_id" << "4294967297" << false;
        QTest::newRow("volume as a fraction") << "volume" << "70.5" << false;
    }

    void salvageCarriesOnlyWhatThePlayerWrites()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, carried);
        QVERIFY(WriteStoreWithRows());
        // The value is SQL, not plain text, so a row can give an expression such as 'mu' ||
        // char(0, 0, 0). Row 10 is far from the last page, which is damaged below.
        Sql("UPDATE reports SET " + column + " = " + value + " WHERE rowid = 10;");
        QVERIFY(TestSupport::OverwritePage("reports", TablePage::LastRows));

        qputenv("EXPECT_SIGNED_IN", "1");
        const TestSupport::ProbeRun probe = TestSupport::RunProbe("savedSignInAtStart");
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);

        QCOMPARE(TestSupport::DamagedCopies(), QStringList{"db.sqlite.damaged.1"});
        QCOMPARE(RowCount("reports WHERE rowid = 10"), carried ? 1 : 0);
        // The neighbours must both be there: a refused row costs itself alone and does not end the
        // copying.
        QCOMPARE(RowCount("reports WHERE rowid IN (9, 11)"), 2);
    }

    // A salvage that cannot be written whole, as on a full disk, changes nothing: the damaged
    // file stays and still gives what reads; the next start salvages it.
    void failedSalvageLeavesTheFile()
    {
        QVERIFY(WriteStoreWithRows());
        QVERIFY(TestSupport::OverwritePage("reports", TablePage::LastRows));
        const QByteArray damaged = TestSupport::FileBytes(DataBasePath());
        // The pattern also finds copies and half-written replacements beside the database, so a
        // list with one name shows that nothing was left lying about.
        const auto dataBaseFiles = [] { return QDir(QCoreApplication::applicationDirPath()).entryList({"db.sqlite*"}); };
        QCOMPARE(dataBaseFiles(), QStringList{"db.sqlite"});

        qputenv("EXPECT_SIGNED_IN", "1");
        const TestSupport::ProbeRun full = TestSupport::RunProbe("savedSignInOnAFullDisk");
        QVERIFY2(full.exitCode == 0, full.output + full.errors);
        // The failed attempt must have left the file untouched, since it is still the only source
        // of the rows.
        QCOMPARE(TestSupport::FileBytes(DataBasePath()), damaged);
        QCOMPARE(dataBaseFiles(), QStringList{"db.sqlite"});

        // The limit on file size held only in the earlier probe's process, so this start has room
        // and the salvage goes through.
        const TestSupport::ProbeRun probe = TestSupport::RunProbe("savedSignInAtStart");
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
        QCOMPARE(TestSupport::DamagedCopies(), QStringList{"db.sqlite.damaged.1"});
        QVERIFY(TestSupport::StoredReports().size() > 2700);
    }

    // Without room the salvage is tried again only after a while, and said once; meanwhile the
    // reports that read are given out.
    void salvageWaitsForRoom()
    {
        QVERIFY(WriteStoreWithRows());
        QVERIFY(TestSupport::OverwritePage("reports", TablePage::LastRows));
        // Compared after the first round. The second round needs the file still damaged, so the
        // first must not have changed it.
        const QByteArray damaged = TestSupport::FileBytes(DataBasePath());
        // Ten minutes first, then at once.
        for (const bool retried : {false, true}) {
            // The value is in milliseconds: 600000 is ten minutes, longer than the probe runs, and
            // 1 allows a retry practically at once.
            qputenv("PLAYER_SALVAGE_RETRY_MS", retried ? "1" : "600000");
            qputenv("EXPECT_SALVAGE_RETRIED", retried ? "1" : "0");
            const TestSupport::ProbeRun probe = TestSupport::RunProbe("salvageWaitsForRoom");
            // Removed before the result is checked, because a failing check returns at once and
            // later probes would inherit the values.
            qunsetenv("PLAYER_SALVAGE_RETRY_MS");
            qunsetenv("EXPECT_SALVAGE_RETRIED");
            QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
            if (!retried)
                QCOMPARE(TestSupport::FileBytes(DataBasePath()), damaged);
        }
    }

    void writeDuringTheSalvageIsKept()
    {
        QVERIFY(WriteStoreWithRows());
        // So many rows make the salvage last long enough for the probe to write a configuration
        // while it is going on.
        TestSupport::StoreDistinctReports(100000);
        QVERIFY(TestSupport::OverwritePage("reports", TablePage::LastRows));
        qputenv("PLAYER_SALVAGE_RETRY_MS", "1");
        const TestSupport::ProbeRun probe = TestSupport::RunProbe("writeBesideTheSalvage");
        qunsetenv("PLAYER_SALVAGE_RETRY_MS");
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
    }

    void writesOvertakingTheSalvageAreKept()
    {
        QVERIFY(WriteStoreWithRows());
        // Fewer than for the single write, yet enough that writes every 100 ms come faster than
        // one salvage is done.
        TestSupport::StoreDistinctReports(30000);
        QVERIFY(TestSupport::OverwritePage("reports", TablePage::FirstRows));
        // The setting goes into a copy of the environment for this probe, so nothing has to be
        // taken back afterwards.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PLAYER_SALVAGE_RETRY_MS", "1");
        // The probe's wait, and the longer one by which Qt Test tells how long it would have taken.
        const TestSupport::ProbeRun probe = TestSupport::RunProbeIn("writesOvertakeTheSalvage", environment, {}, 90);
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
    }

    // A file that another connection holds is busy, not damaged.
    void lockedFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("readable");
        // An immediate transaction keeps out other writers but lets readers in; the exclusive one
        // below keeps out both. That is why the expected reading differs while saving fails in
        // both rows.
        QTest::newRow("write lock") << "BEGIN IMMEDIATE;" << true;
        QTest::newRow("exclusive lock") << "BEGIN EXCLUSIVE;" << false;
    }

    void lockedFileIsLeftAlone()
    {
        QFETCH(QString, lock);
        QFETCH(bool, readable);
        QVERIFY(WriteStoreWithRows());
        const QString logBefore = LogText();
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
            holder.setDatabaseName(DataBasePath());
            QVERIFY(holder.open());
            QSqlQuery query(holder);
            QVERIFY(query.exec(lock));
            // Done inside the open transaction and undone by the ROLLBACK below, so the holder has
            // real changes pending and the reports are complete again at the end.
            QVERIFY(query.exec("DELETE FROM reports;"));
            // Not the five seconds of Qt's default.
            Db()->GetDataBase().setConnectOptions("QSQLITE_BUSY_TIMEOUT=100");
            std::string login;
            QCOMPARE(ReadSignIn(login), readable);
            // A file that cannot be read says nothing of the sign-in.
            DbManager::AuthData saved;
            // Where the file cannot be read, the answer has to be RowsUnreadable, which a caller
            // can tell from a store that holds no sign-in.
            QCOMPARE(Db()->SavedAuthData(saved),
                     readable ? DbManager::AuthDataRead::Read : DbManager::AuthDataRead::RowsUnreadable);
            QVERIFY(!Db()->SaveReport(MakeReport(1)));
            Db()->GetDataBase().setConnectOptions();
            QVERIFY(query.exec("ROLLBACK;"));
        }
        // Comes after the block because a connection may be removed only when no handle or query
        // still uses it.
        QSqlDatabase::removeDatabase("holder");

        QVERIFY(TestSupport::DamagedCopies().isEmpty());
        std::string login;
        QVERIFY(ReadSignIn(login));
        QCOMPARE(login, std::string("login"));
        QVERIFY(Db()->SaveReport(MakeReport(1)));
        // The 3000 reports of the store and the one just saved: the holder's deletion was rolled
        // back, and the refused save did not go in later.
        QCOMPARE(RowCount("reports"), 3001);
        QVERIFY(!LogText().mid(logBefore.size()).contains(kDamagedFileMovedAside));
    }

private:
    // The table behind operationsOnFreshFile and operationsOnFreshTables: each operation is stored
    // with its answer on a file without tables and on empty tables. The functions run only when a
    // test calls them, after its own set-up. Only the two operations that make or drop the tables
    // succeed without any.
    static void Operations()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("onFreshFile");
        QTest::addColumn<bool>("onFreshTables");
        const auto row = [](const char* name, Operation operation, bool onFreshFile, bool onFreshTables) {
            QTest::newRow(name) << operation << onFreshFile << onFreshTables;
        };
        row("ClearDataBase", [] { return Db()->ClearDataBase(); }, true, true);
        row("InitEmptyDataBase", [] { return Db()->InitEmptyDataBase(); }, true, true);
        row("SaveAuthData", [] {
            return Db()->SaveAuthData(MakeObject("a"), MakeServer("a"), "login", "password", "token");
        }, false, true);
        // False in both cases: empty tables hold no sign-in, and finding none counts as a failed
        // read.
        row("SavedAuthData", [] {
            PlaybackObject object;
            Server server;
            std::string login, password, token;
            return Db()->SavedAuthData(object, server, login, password, token);
        }, false, false);
        row("SavePlaybackObject", [] { return Db()->SavePlaybackObject(MakeObject("a")); }, false, true);
        row("SavePlaybackConfiguration", [] { return Db()->SavePlaybackConfiguration(MakeConfiguration(1)); },
            false, true);
        row("SavedPlaybackConfiguration", [] {
            PlaybackConfiguration configuration;
            return Db()->SavedPlaybackConfiguration(configuration);
        }, false, false);
        row("RemovePlaybackConfiguration", [] { return Db()->RemovePlaybackConfiguration(); }, false, true);
        row("SaveReport", [] { return Db()->SaveReport(MakeReport(1)); }, false, true);
        // An empty list of reports is a valid answer, unlike a missing sign-in or configuration,
        // so empty tables give true.
        row("SavedReports", [] {
            std::vector<Report> reports;
            return Db()->SavedReports(reports);
        }, false, true);
        row("RemoveAllReports", [] { return Db()->RemoveAllReports(); }, false, true);
        // Nothing is to be removed, yet the answer on a file without tables is still false.
        row("RemoveReports, empty list", [] { return Db()->RemoveReports({}); }, false, true);
        row("RemoveReports, unknown row", [] {
            Report report = MakeReport(1);
            report.rowid = 5;
            return Db()->RemoveReports({report});
        }, false, true);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The probes live in the same executable. A process started as a probe runs the named slot and
    // must not go on to the tests, whose init() would delete the file that was prepared for it.
    if (!TestSupport::ProbeName().isEmpty()) {
        DbManagerProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    DbManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DbManagerTest.moc"
