#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/DeviceInfoHelper.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"
#include "support/PlayReportsFixture.h"
#include "support/ProbeCommandLine.h"
#include "support/RequestOutcome.h"
#include "support/SelfProbe.h"
#include "support/StandInService.h"

#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using Core::Settings;
using Core::UserEnvironment;
using Core::DataBase::DbManager;
using Core::Statistics::Report;
using namespace TestSupport;

namespace {

// The start-at-login probe reads its command line, settings and timings from these.
const char kArmAgainVariable[] = "TEST_ARM_AGAIN";
// The three durations are whole seconds on the probe's own clock. A variable that is not set reads
// as 0.
const char kKeepSecondsVariable[] = "TEST_KEEP_SECONDS";
const char kClearSecondsVariable[] = "TEST_CLEAR_SECONDS";
const char kRunSecondsVariable[] = "TEST_RUN_SECONDS";

// These texts are compared with whole log entries, so they have to match the logged wording letter
// by letter.
const QString kAlreadySending = QString::fromUtf8("Попытка отправки сохраненных отчётов прервана: уже идет отправка");
const QString kGivenUp = QString::fromUtf8("Попытка отправки сохраненных отчётов прервана: сервер не ответил");
const QString kTimerFired = QString::fromUtf8("Сработал таймер обновления по времени");
const QString kStartTimerFired = QString::fromUtf8("Сработал таймер запуска плеера");

DbManager* Db()
{
    return DbManager::GetInstance();
}

// Matches a complete entry, not a part of one; for texts with a variable ending use
// EntriesStartingWith.
bool Logged(const QString& text)
{
    return LogEntries().contains(text);
}

// Each comparison yields a bool that adds 0 or 1, so an empty log gives 0.
int EntriesStartingWith(const QString& prefix)
{
    int count = 0;
    for (const QString& entry : LogEntries())
        count += entry.startsWith(prefix);
    return count;
}

// Calls the constructor directly instead of GetSignedInEnvironment. The caller holds the returned
// pointer, and tests end the environment by resetting it.
std::shared_ptr<UserEnvironment> SignedIn(const StandInService& service)
{
    return std::make_shared<UserEnvironment>(StandInServer(service), StandInObject(), "login", "password",
                                             kStandInToken);
}

// Saves the same object, server, login, password and token that SignedIn passes, so both ways of
// signing in can be held to the same expectations. Callers check the result, as a failed save
// would make the later checks meaningless.
bool SaveSignIn(const StandInService& service)
{
    return Db()->SaveAuthData(StandInObject(), StandInServer(service), "login", "password", kStandInToken);
}

// Returns what it stored, so that a test can still compare the sent batch after the reports have
// left the database.
std::vector<Report> StoreReports()
{
    const std::vector<Report> reports = {MakeReport(1), MakeReport(2), MakeReport(3)};
    for (const Report& report : reports)
        Db()->SaveReport(report);
    return reports;
}

// Makes a comparison independent of the order in which the reports were sent. QJsonObject keeps
// its keys sorted, so equal objects give equal compact texts, and a report sent twice still shows
// up as an extra entry.
QStringList Sorted(const QJsonArray& reports)
{
    QStringList texts;
    for (const auto& report : reports)
        texts << QString::fromUtf8(QJsonDocument(report.toObject()).toJson(QJsonDocument::Compact));
    texts.sort();
    return texts;
}

// A new user environment reports the player version and sends the stored reports.
void CheckAnnounced(const StandInService& service, const std::vector<Report>& stored)
{
    // Once the store is empty the batch has been answered, so the requests can be counted without
    // further waiting.
    QTRY_VERIFY(StoredReports().empty());
    // One request is the version and the other a single batch: three stored reports travel
    // together, not in three requests.
    QCOMPARE(int(service.Requests().size()), 2);
    const auto versions = service.RequestsTo("/api/player/legacy/v1/shop-1/player_version");
    QCOMPARE(int(versions.size()), 1);
    QCOMPARE(versions[0].method, QByteArray("POST"));
    QCOMPARE(versions[0].Header("token"), QByteArray("tok-1"));
    const QUrlQuery form(QString::fromUtf8(versions[0].body));
    // Asks the same helper as a reference, so the expected value fits whatever machine runs the
    // test.
    const QString platform = QString::fromStdString(Core::Utilities::DeviceInfoHelper::GetPlatformInfo());
    // The version is the one main sets on the application. Full decoding is needed because the
    // default form of queryItemValue may leave some characters percent-encoded.
    QCOMPARE(form.queryItemValue("version", QUrl::FullyDecoded), QString("3.13"));
    QCOMPARE(form.queryItemValue("os", QUrl::FullyDecoded), QString("Debian"));
    QCOMPARE(form.queryItemValue("platform_info", QUrl::FullyDecoded), platform);
    QCOMPARE(int(service.RequestsTo("/api/player/legacy/v1/shop-1/statistics").size()), 1);
    QCOMPARE(Sorted(StatisticsBatches(service).first()), Sorted(ReportsJson(stored)));
    // The answer to the version request may be handled after the one to the reports, hence another
    // wait here.
    QTRY_VERIFY(Logged(QString::fromUtf8("Версия плеера успешно отправлена на сервер (Debian 3.13 ") + platform + ")"));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the one
// named like it with "_data" at the end. The service comes from the fixture. Tests that need the
// static current environment go through a child process instead.
class UserEnvironmentTest : public PlayReportsFixture {
    Q_OBJECT

private slots:

    // As after a sign-in; the saved-data path is the probe "signedInFromSavedData".
    void constructorAnnouncesTheEnvironment()
    {
        // The reports have to be stored first, since the environment sends what it finds when it
        // starts.
        const std::vector<Report> stored = StoreReports();
        const auto environment = SignedIn(*service);
        CheckAnnounced(*service, stored);
        // This process was not started with the login argument, so the start timer must not have
        // been armed.
        QCOMPARE(EntriesStartingWith(QString::fromUtf8("Автозапуск")), 0);
    }

    // Checks that the reason is appended to the log text and that the failure is logged once. The
    // fault is set before construction because the constructor's own request is the one that has
    // to fail.
    void versionFailureIsLogged()
    {
        service->SetFaults({{"player_version", QJsonObject{{"api_error", 500000}}}});
        const auto environment = SignedIn(*service);
        QTRY_VERIFY(Logged(QString::fromUtf8("Ошибка отправки версии плеера:Ошибка на сервере")));
        QCOMPARE(EntriesStartingWith(QString::fromUtf8("Ошибка отправки версии плеера:")), 1);
    }

    // An empty "told" means that no event is expected. The rows without a listener check that the
    // error is still logged and handled when nobody is registered.
    void accountErrorsReachTheScreensListener_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("told");
        QTest::newRow("wrong token") << 403010 << true << "wrongToken";
        QTest::newRow("blocked account") << 403003 << true << "blocked";
        QTest::newRow("object exported") << 403013 << true << "exported";
        QTest::newRow("wrong token, no listener") << 403010 << false << "";
        QTest::newRow("object exported, no listener") << 403013 << false << "";
    }

    void accountErrorsReachTheScreensListener()
    {
        QFETCH(int, code);
        QFETCH(bool, registered);
        QFETCH(QString, told);
        service->SetFaults({{"player_version", QJsonObject{{"api_error", code}}}});
        RequestOutcome screens;
        const auto environment = SignedIn(*service);
        // The listeners can only be set once the object exists. The test relies on the answer
        // being handled later, when the wait below runs the event loop.
        if (registered) {
            environment->SetUnathorizedErrorListener(&screens);
            environment->SetObjectExportedErrorListener(&screens);
        }
        // The log entry is expected with and without listeners, so it serves as the sign that the
        // error has been dealt with before the events are compared.
        QTRY_COMPARE(EntriesStartingWith(QString::fromUtf8("Ошибка отправки версии плеера:")), 1);
        // Compares the whole list: one event of the right kind, and no second one from the other
        // interface.
        QCOMPARE(screens.events, told.isEmpty() ? QStringList() : QStringList{told});
    }

    void currentPlaybackObjectGivesIndependentCopies()
    {
        QVERIFY(SaveSignIn(*service));
        const auto environment = SignedIn(*service);

        const auto first = environment->CurrentPlaybackObject();
        const auto second = environment->CurrentPlaybackObject();
        QVERIFY(first && second);
        QVERIFY(first != second);
        QCOMPARE(first->code, StandInObject().code);
        QCOMPARE(first->name, StandInObject().name);
        QCOMPARE(first->id, StandInObject().id);
        // The change must not reach the copy fetched earlier nor one fetched afterwards, so a
        // screen may edit its object freely.
        first->name = "changed";
        QCOMPARE(second->name, StandInObject().name);
        QCOMPARE(environment->CurrentPlaybackObject()->name, StandInObject().name);

        // The environment is still alive, yet the answer becomes null: the object is read from the
        // saved sign-in at each call, and callers have to check for null.
        QVERIFY(Db()->ClearDataBase());
        QVERIFY(!environment->CurrentPlaybackObject());
    }

    void savedSignInQueriesAskNoSecret_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("CurrentPlaybackObject") << "CurrentPlaybackObject";
        QTest::newRow("GetServerInfo") << "GetServerInfo";
        QTest::newRow("PersonalAccountPageUrl") << "PersonalAccountPageUrl";
    }

    // What they answer is saved beside the secrets: they never wait for the credential store,
    // so no reply or click is handled inside them.
    void savedSignInQueriesAskNoSecret()
    {
        QFETCH(QString, query);
        QVERIFY(SaveSignIn(*service));
        // Built before the timer is set, so that anything the constructor does cannot be mistaken
        // for an effect of the query.
        const auto environment = SignedIn(*service);
        // Shared with the timer's function because a failed check leaves this method at once, and
        // the timer could then fire after its local variables are gone.
        const auto delivered = std::make_shared<bool>(false);
        // A zero timer fires as soon as the event loop runs. If it has fired by the time the query
        // returns, the query ran the loop inside itself.
        QTimer::singleShot(0, [delivered] { *delivered = true; });
        bool answered = false;
        if (query == "CurrentPlaybackObject") {
            const auto object = environment->CurrentPlaybackObject();
            answered = object && object->code == StandInObject().code;
        } else if (query == "GetServerInfo") {
            std::string email, phone, landing;
            answered = environment->GetServerInfo(email, phone, landing);
        } else {
            answered = environment->PersonalAccountPageUrl() == "http://127.0.0.1";
        }
        QVERIFY(!*delivered);
        QVERIFY(answered);
        // Shows that the timer does fire once the loop runs, so the unset flag above was real
        // evidence.
        QTRY_VERIFY(*delivered);
    }

    // Resets the environment while its version request is open. The service answers after 300 ms
    // and the test waits 600 ms, so the answer has time to arrive; neither the success nor the
    // failure text may then be logged.
    void lateVersionAnswerAfterTheEnvironmentIsGone()
    {
        service->SetFaults({{"player_version", QJsonObject{{"delay_ms", 300}}}});
        auto environment = SignedIn(*service);
        // The request has to be at the service before the reset, otherwise there would be no late
        // answer to test.
        QTRY_COMPARE(int(service->RequestsTo("/player_version").size()), 1);
        environment.reset();
        QTest::qWait(600);
        QCOMPARE(EntriesStartingWith(QString::fromUtf8("Версия плеера")), 0);
        QCOMPARE(EntriesStartingWith(QString::fromUtf8("Ошибка отправки версии плеера")), 0);
    }

    // The configuration check sends the reports that the start of the environment could not.
    void updateTimerRetriesStoredReports()
    {
        const std::vector<Report> stored = StoreReports();
        // The fault covers one request: the batch sent at the start fails and the next one goes
        // through.
        service->SetFaults({{"statistics", QJsonObject{{"api_error", 500000}, {"times", 1}}}});
        const auto environment = SignedIn(*service);
        QTRY_VERIFY(Logged(QString::fromUtf8("Ошибка отправки отчетов о проигрывании на сервер")));
        // A failed batch leaves the reports in the store, which is what makes the retry possible.
        QCOMPARE(StoredReports().size(), stored.size());

        environment->UpdateTimerFired();
        // Checked without waiting, so the entry has to be written before UpdateTimerFired returns.
        QVERIFY(Logged(kTimerFired));
        QTRY_VERIFY(StoredReports().empty());
        // The last batch is the retry, and it has to carry the same reports as the failed one.
        QCOMPARE(Sorted(StatisticsBatches(*service).last()), Sorted(ReportsJson(stored)));
    }

    void nothingOwedMeansNoRetry()
    {
        const auto environment = SignedIn(*service);
        // Waiting for the version answer keeps its log entry from landing behind ClearLog and
        // upsetting the positions checked below.
        QTRY_COMPARE(EntriesStartingWith(QString::fromUtf8("Версия плеера успешно отправлена")), 1);
        ClearLog();
        environment->UpdateTimerFired();
        // The configuration check follows at once.
        QCOMPARE(LogEntries().first(), kTimerFired);
        QCOMPARE(LogEntries().at(1), QString::fromUtf8("Начало обновления конфигурации воспроизведения"));
        // An unwanted retry would need the event loop to show itself, so the loop gets some time
        // before the counts are taken.
        QTest::qWait(300);
        QCOMPARE(EntriesStartingWith(QString::fromUtf8("Попытка отправки сохраненных")), 0);
        QCOMPARE(EntriesStartingWith(QString::fromUtf8("Отправка статистики")), 0);
    }

    // The static entry points, each in a process of its own: nothing else ever clears the
    // current user environment.
    void staticEntryPoints_data()
    {
        // Each row is also the name of a slot in EnvironmentProbes, so renaming one means renaming
        // the other.
        QTest::addColumn<QString>("probe");
        for (const char* probe : {"notSignedIn", "signedInFromSavedData", "emptyCallbackBuildsNothing",
                                  "builtOnceWhileTheSavedDataIsRead", "errorListenersRemovedOnlyWhenTheirs"})
            QTest::newRow(probe) << probe;
    }

    void staticEntryPoints()
    {
        QFETCH(QString, probe);
        const ProbeRun run = RunProbe(probe);
        // The child's checks fail in its own process, so its output is passed on here to show
        // which one it was.
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    // Under a clock a hundred times as fast, with a start at login that is enabled or not and
    // the command line of the probe.
    void startAtLogin_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("delay"); // 0: the start timer is not armed
        QTest::addColumn<bool>("armTwice");
        QTest::addColumn<int>("keepSeconds"); // how long the environment lives
        QTest::addColumn<int>("clearSeconds"); // when it is cleared while still held; 0: never
        QTest::newRow("enabled, started at login") << true << "-autorun" << 15 << false << 60 << 0;
        QTest::newRow("argument among others") << true << "-minimized -autorun other" << 15 << false << 60 << 0;
        QTest::newRow("delay of 30 seconds") << true << "-autorun" << 30 << false << 60 << 0;
        QTest::newRow("armed twice, started once") << true << "-autorun" << 15 << true << 60 << 0;
        QTest::newRow("environment gone before the delay") << true << "-autorun" << 15 << false << 5 << 0;
        QTest::newRow("cleared before the delay, still held") << true << "-autorun" << 15 << false << 60 << 5;
        QTest::newRow("enabled, started by hand") << true << "" << 0 << false << 60 << 0;
        QTest::newRow("capitals") << true << "-AUTORUN" << 0 << false << 60 << 0;
        QTest::newRow("argument that only begins with it") << true << "-autorunx" << 0 << false << 60 << 0;
        QTest::newRow("prefix of the argument") << true << "-auto" << 0 << false << 60 << 0;
        QTest::newRow("disabled, started at login") << false << "-autorun" << 0 << false << 60 << 0;
    }

    // Prepares settings and variables for one child run, then judges it from the log times. The
    // child decides nothing itself; its exit code only tells that it ran to the end.
    void startAtLogin()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, arguments);
        QFETCH(int, delay);
        QFETCH(bool, armTwice);
        QFETCH(int, keepSeconds);
        QFETCH(int, clearSeconds);
        // Settings are written here and read by the child, so they have to be set before it
        // starts.
        Settings::SetAutoRunEnabled(enabled);
        if (delay != 0)
            Settings::SetDelayValueSeconds(static_cast<unsigned int>(delay));
        // Starts from a copy of this process's variables, so the child keeps what it needs to run
        // at all.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kProbeArgumentsVariable, arguments);
        environment.insert(kKeepSecondsVariable, QString::number(keepSeconds));
        environment.insert(kClearSecondsVariable, QString::number(clearSeconds));
        // Runs five seconds past the delay: 15 gives 20 and 30 gives 35. Rows with delay 0 also
        // run for 20 seconds, long enough for a wrongly armed timer of 15 seconds to show.
        environment.insert(kRunSecondsVariable, QString::number(std::max(delay, 15) + 5));
        if (armTwice)
            environment.insert(kArmAgainVariable, "1");

        // Twenty times as fast: a second of slack is 50 ms of a busy machine's time.
        const ProbeRun run = RunSpedUpProbe("startAtLogin", 20, environment);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);

        // The delay is part of the expected text, so this also checks that the child took it from
        // the settings.
        const QString armedText = QString::fromUtf8("Автозапуск - включен таймер запуска плеера (%1 сек.)").arg(delay);
        QDateTime armed;
        std::vector<QDateTime> fired;
        for (const LogEntry& entry : TimedLogEntries()) {
            if (entry.text == armedText)
                armed = entry.time;
            if (entry.text == kStartTimerFired)
                fired.push_back(entry.time);
        }
        // Arming twice logs two entries, while further down only one firing is accepted: the
        // second arming replaces the first instead of adding a timer.
        QCOMPARE(EntriesStartingWith(QString::fromUtf8("Автозапуск")), delay == 0 ? 0 : (armTwice ? 2 : 1));
        // No start is expected if the timer was not armed, or if the environment was dropped or
        // cleared first, as with 5 seconds against a delay of 15.
        if (delay == 0 || keepSeconds < delay || (clearSeconds != 0 && clearSeconds < delay)) {
            QVERIFY(fired.empty());
            return;
        }
        QCOMPARE(int(fired.size()), 1);
        const qint64 after = armed.secsTo(fired.front());
        // For a delay of 15 seconds this accepts 14 to 17, which leaves room for whole-second
        // rounding and a late wake-up.
        QVERIFY2(after >= delay - 1 && after <= delay + 2, qPrintable(QString::number(after)));
    }

    // A thousand times as fast: 15 minutes pass in 0.9 s.
    void updateTimerFiresEveryInterval()
    {
        // 15 minutes are 900 seconds, so a run of 2000 seconds holds the ticks near 900 and 1800
        // and ends before a third near 2700.
        Settings::SetUpdateIntervalMinutes(15);
        Settings::SetAutoRunEnabled(true);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kProbeArgumentsVariable, "-autorun");
        environment.insert(kRunSecondsVariable, "2000");
        environment.insert(kKeepSecondsVariable, "2000");

        const ProbeRun run = RunSpedUpProbe("startAtLogin", 1000, environment);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);

        // The start timer is armed just before the update timer, and logs it.
        QDateTime start;
        std::vector<QDateTime> ticks;
        for (const LogEntry& entry : TimedLogEntries()) {
            // Matches by prefix because this test does not set the delay that the text contains.
            if (entry.text.startsWith(QString::fromUtf8("Автозапуск")))
                start = entry.time;
            if (entry.text == kTimerFired)
                ticks.push_back(entry.time);
        }
        // Qt's coarse timers keep within 5 % of their interval.
        QCOMPARE(int(ticks.size()), 2);
        const qint64 first = start.secsTo(ticks[0]);
        // 900 seconds less or plus 5 % gives 855 and 945. The second interval is measured from the
        // first tick, so the deviations do not add up.
        QVERIFY2(first >= 855 && first <= 945, qPrintable(QString::number(first)));
        const qint64 interval = ticks[0].secsTo(ticks[1]);
        QVERIFY2(interval >= 855 && interval <= 945, qPrintable(QString::number(interval)));
    }

    // Under a clock a hundred times as fast, where the two-minute deadline of a step passes soon.
    void destroyedWhileItsFlushRuns()
    {
        const ProbeRun run = RunSpedUpProbe("destroyedWhileItsFlushRuns", 100);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

// Holds the checks of the static entry points. The current environment is shared by the whole
// process and would carry over from one slot to the next, so the tests above run each slot in a
// child of its own.
class EnvironmentProbes : public PlayReportsFixture {
    Q_OBJECT

private slots:

    // Without a saved sign-in the callback is not called at all, not even with null, so callers
    // cannot count on an answer.
    void notSignedIn()
    {
        QVERIFY(!UserEnvironment::UserIsSignedIn());
        bool called = false;
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment>) { called = true; });
        QVERIFY(!called);
        QTest::qWait(200);
        QVERIFY(service->Requests().empty());
    }

    void signedInFromSavedData()
    {
        QVERIFY(SaveSignIn(*service));
        const std::vector<Report> stored = StoreReports();

        // No environment has been built at this point: the question itself builds one from the
        // saved data, and CheckAnnounced sees its requests.
        QVERIFY(UserEnvironment::UserIsSignedIn());
        CheckAnnounced(*service, stored);

        // Signed in already: nothing is read, and every caller gets the same environment.
        QVERIFY(Db()->ClearDataBase());
        QVERIFY(UserEnvironment::UserIsSignedIn());
        std::shared_ptr<UserEnvironment> first;
        std::shared_ptr<UserEnvironment> second;
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) { first = environment; });
        // Checked without waiting, so the callback has to be called before GetSignedInEnvironment
        // returns.
        QVERIFY(first);
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) { second = environment; });
        QCOMPARE(first, second);
        // Still the one version request from the start; a second environment would have announced
        // itself again.
        QCOMPARE(int(service->RequestsTo("/player_version").size()), 1);
    }

    void emptyCallbackBuildsNothing()
    {
        QVERIFY(SaveSignIn(*service));
        UserEnvironment::GetSignedInEnvironment({});
        QTest::qWait(300);
        QVERIFY(service->Requests().empty());

        // The same saved data with a real callback does give an environment, so the silence before
        // was due to the empty callback and not to unusable data.
        bool called = false;
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
            called = environment != nullptr;
        });
        QVERIFY(called);
        QTRY_COMPARE(int(service->RequestsTo("/player_version").size()), 1);
    }

    // Reading the saved password and token runs the event loop, where a screen may ask for
    // the environment too: it is built once.
    void builtOnceWhileTheSavedDataIsRead()
    {
        QVERIFY(SaveSignIn(*service));
        std::shared_ptr<UserEnvironment> fromScreen;
        // Plays the part of the screen: the timer fires in the event loop that runs inside the
        // UserIsSignedIn call below.
        QTimer::singleShot(0, [&] {
            UserEnvironment::GetSignedInEnvironment(
                [&](std::shared_ptr<UserEnvironment> environment) { fromScreen = environment; });
        });

        QVERIFY(UserEnvironment::UserIsSignedIn());
        // Nothing has run the event loop since that call, so the nested request must have been
        // answered during it.
        QVERIFY(fromScreen);
        std::shared_ptr<UserEnvironment> current;
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) { current = environment; });
        QCOMPARE(current, fromScreen);
        // Gives a second environment, if there were one, time to send its version before the
        // requests are counted.
        QTest::qWait(300);
        QCOMPARE(int(service->RequestsTo("/player_version").size()), 1);
    }

    // A screen that goes away unregisters itself, never a listener registered after it, and
    // builds no user environment for that.
    void errorListenersRemovedOnlyWhenTheirs()
    {
        RequestOutcome gone;
        RequestOutcome newer;
        QVERIFY(SaveSignIn(*service));
        // Called while no environment exists, although the saved sign-in would allow building one;
        // the empty request list shows that none was built.
        UserEnvironment::RemoveErrorListeners(&gone, &gone);
        QTest::qWait(300);
        QVERIFY(service->Requests().empty());

        std::shared_ptr<UserEnvironment> environment;
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> current) { environment = current; });
        QVERIFY(environment);
        QTRY_COMPARE(int(service->RequestsTo("/player_version").size()), 1);
        // Makes the service answer the configuration check with an account error, and waits for
        // either callback, so that the listeners have been told before the events are compared.
        const auto accountError = [&](int code) {
            service->SetFaults({{"playback/version", QJsonObject{{"api_error", code}}}});
            bool answered = false;
            environment->LoadPlaybackConfiguration([&](bool, std::string) { answered = true; },
                                                   [&](std::shared_ptr<Core::DataTypes::Error>) { answered = true; });
            QTRY_VERIFY(answered);
        };

        // Each interface on its own: the newer screen holds one, the one going away the other.
        environment->SetUnathorizedErrorListener(&newer);
        environment->SetObjectExportedErrorListener(&gone);
        // Both interfaces are offered for removal, but this screen is registered for one. After
        // that 403013 reaches nobody, and 403010 still reaches the newer screen.
        UserEnvironment::RemoveErrorListeners(&gone, &gone);
        accountError(403013);
        accountError(403010);
        QCOMPARE(gone.events, QStringList());
        QCOMPARE(newer.events, QStringList{"wrongToken"});

        environment->SetObjectExportedErrorListener(&newer);
        // The newer screen now holds both interfaces, so a removal in the name of the old one must
        // change nothing.
        UserEnvironment::RemoveErrorListeners(&gone, &gone);
        accountError(403013);
        QCOMPARE(newer.events, (QStringList{"wrongToken", "exported"}));
        // Once the real holder removes itself, neither code is passed on and its list stays at two
        // events.
        UserEnvironment::RemoveErrorListeners(&newer, &newer);
        accountError(403013);
        accountError(403003);
        QCOMPARE(newer.events, (QStringList{"wrongToken", "exported"}));
        QCOMPARE(gone.events, QStringList());
    }

    // A sign-out while the stored reports are under way, and a sign-in: the late answer does
    // nothing, and the next configuration check of the new environment sends the reports.
    void destroyedWhileItsFlushRuns()
    {
        QVERIFY(Db()->SaveReport(MakeReport(1)));
        // The first batch is never answered, which keeps the sending open while the environments
        // change; later batches are served normally.
        service->SetFaults({{"statistics", QJsonObject{{"stall", true}, {"times", 1}}}});
        auto first = SignedIn(*service);
        // The clock here is a hundred times as fast, so the usual five seconds of waiting would be
        // 50 ms of real time. The limits are raised for that reason.
        QTRY_COMPARE_WITH_TIMEOUT(StatisticsBatches(*service).size(), 1, 60000);
        first.reset();

        const auto second = SignedIn(*service);
        // Logged by the time the constructor returns: the sending begun by the first environment
        // still counts as running after that environment is gone.
        QVERIFY(Logged(kAlreadySending));
        // The open batch has to be given up before the next check, since until then another
        // attempt would be turned away.
        QTRY_VERIFY_WITH_TIMEOUT(Logged(kGivenUp), 600000);
        second->UpdateTimerFired();
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().empty(), 60000);
        // One batch is the stalled one and the other the retry, so the start of the second
        // environment sent none of its own.
        QCOMPARE(StatisticsBatches(*service).size(), 2);
        QCOMPARE(StatisticsBatches(*service).last(), ReportsJson({MakeReport(1)}));
    }
};

// Builds a user environment without a server under the command line of kProbeArgumentsVariable,
// keeps it for kKeepSecondsVariable seconds (clearing it after kClearSecondsVariable seconds, when
// set) and ends after kRunSecondsVariable seconds.
int StartAtLoginProbe(char* program)
{
    // QCoreApplication keeps referring to the argument count and list, so their owner is declared
    // first and destroyed last.
    ProbeCommandLine commandLine(program);
    QCoreApplication app(commandLine.Argc(), commandLine.Argv());

    // Created after the application, whose arguments and event loop the timers depend on, and
    // destroyed before it. The empty server and sign-in data suffice, as only the timers matter
    // here.
    auto environment = std::make_shared<UserEnvironment>(Core::DataTypes::Auth::Server(),
                                                         Core::DataTypes::Auth::PlaybackObject(), "", "", "");
    if (qEnvironmentVariableIsSet(kArmAgainVariable))
        environment->RunStartPlayerTimer();
    // With 0 or no value the clearing is left out altogether. The environment stays held, which
    // sets this case apart from the reset below.
    if (const int clearSeconds = qEnvironmentVariableIntValue(kClearSecondsVariable))
        QTimer::singleShot(clearSeconds * 1000, [&] {
            // The reset may have come first when the keeping time is the shorter one.
            if (environment)
                environment->ClearStoredEnvironmentWithoutSigningOut();
        });
    // When this time is longer than the run, as with 60 against 20 seconds, the reset never
    // happens and the environment lives until the function returns.
    QTimer::singleShot(qEnvironmentVariableIntValue(kKeepSecondsVariable) * 1000, [&] { environment.reset(); });
    QTimer::singleShot(qEnvironmentVariableIntValue(kRunSecondsVariable) * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}

int main(int argc, char** argv)
{
    // Decided before an application object is made, because the probe creates its own with a
    // different command line and a process may have only one.
    if (ProbeName() == "startAtLogin")
        return StartAtLoginProbe(argv[0]);
    QCoreApplication app(argc, argv);
    // Set before any environment is built, since the version is part of what a new environment
    // reports.
    app.setApplicationVersion("3.13");
    // A child carries a probe name and runs that probe; without a name this is the ordinary test
    // run, which starts those children.
    if (!ProbeName().isEmpty()) {
        EnvironmentProbes probes;
        return ExecProbeTest(&probes);
    }
    UserEnvironmentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UserEnvironmentTest.moc"
