/*
 * Tests configuration updates as a signed-in UserEnvironment runs them, started by a screen's
 * LoadPlaybackConfiguration or by the update timer. A test chooses the stored and served versions,
 * triggers an update and watches the results through UpdateOutcome for loads, Observer for timed
 * checks, PlayerEvents for the player, and the log. UpdateTimerFired is called directly to stand
 * for a tick; real countdowns run in the UpdateProbes methods, which sped_up starts as separate
 * runs. Updates of one environment run one after another, and destroying it ends them silently.
 */
#include "UpdatesTest.h"

#include "Fixtures.h"
#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/data_types/JsonDeserializationError.h"
#include "core/database/DbManager.h"
#include "core/networking/JsonConverter.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/RequestOutcome.h"
#include "support/SelfProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using Core::Settings;
using Core::ContentPlaying::ContentFilesHelper;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::DataTypes::Playback::Track;
using Core::UserEnvironment;
using namespace TestSupport;

namespace {

// Exact log texts, leading tabs included: the timed check is recognised by these lines.
const QString kTimerFired = QString::fromUtf8("Сработал таймер обновления по времени");
const QString kTimedUpdated = QString::fromUtf8("\tОбновление по времени: успешно обновлено до новой версии");
const QString kTimedUnchanged
    = QString::fromUtf8("\tОбновление по времени: версия конфигурации воспроизведения не изменилась");

std::shared_ptr<UserEnvironment> SignedIn(const Core::DataTypes::Auth::Server& server,
                                          const Core::DataTypes::Auth::PlaybackObject& object = StandInObject())
{
    return std::make_shared<UserEnvironment>(server, object, "login", "password", kStandInToken);
}

// Records its calls, and what the log held when it was called.
class Observer : public Core::PlaybackConfigurationUpdatedObserver {
public:
    // Keeps a reference to the caller's list, so several observers write into one list and it
    // shows the order among them. The list has to outlive the observers.
    Observer(QStringList& calls, QString name) : calls(calls), name(std::move(name)) {}

    void PlaybackConfigurationUpdated(bool updated, std::string updateTime) override
    {
        calls << name + (updated ? " updated" : " unchanged");
        this->updateTime = QString::fromStdString(updateTime);
        // The log is copied at the moment of the call, which lets a test see what had been written
        // before the observers were told.
        logWhenCalled = LogEntries();
        if (then)
            then();
    }

    QStringList& calls;
    QString name;
    QString updateTime;
    QStringList logWhenCalled;
    std::function<void()> then;
};

// Once the environment has announced itself, the log starts afresh.
void WaitForTheVersionReport()
{
    // The environment reports the player version on its own. Waiting for that line keeps it from
    // landing among the entries that a test later compares as first or last.
    QTRY_VERIFY(LogEntries().join('\n').contains(QString::fromUtf8("Версия плеера успешно отправлена")));
    ClearLog();
}

// The whole stored configuration as text, to catch a change that leaves the version alone. A null
// string means that nothing could be read.
QString StoredText()
{
    PlaybackConfiguration configuration;
    if (!Core::DataBase::DbManager::GetInstance()->SavedPlaybackConfiguration(configuration))
        return QString();
    return Core::Networking::JsonConverter::PlaybackConfigurationToString(configuration);
}

std::vector<Track> StoredTracks()
{
    PlaybackConfiguration configuration;
    Core::DataBase::DbManager::GetInstance()->SavedPlaybackConfiguration(configuration);
    std::vector<Track> tracks;
    // Content is grouped by kind; the groups are joined, so ConfigurationJson(5) gives the two
    // tracks 105 and 205.
    for (const auto& [kind, kindTracks] : configuration.content)
        tracks.insert(tracks.end(), kindTracks.begin(), kindTracks.end());
    return tracks;
}

bool WriteMediaFile(const Track& track)
{
    // Folder, open and write run in this order and stop at the first failure. The five bytes are
    // flushed to the file when the QFile is destroyed on return.
    QFile file(QString::fromStdString(ContentFilesHelper::FilenameForTrack(track)));
    return QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write("media") == 5;
}

int Count(const QStringList& entries, const QString& text)
{
    return int(entries.count(text));
}

} // namespace

void UpdatesTest::loadStoresWithoutAPlayer()
{
    ServeConfiguration(*service, ConfigurationJson(4));
    const auto environment = SignedIn(StandInServer(*service));
    UpdateOutcome outcome;
    environment->LoadPlaybackConfiguration(outcome.OnSuccess(), outcome.OnError());
    QTRY_COMPARE(outcome.calls, QStringList{"updated"});
    QCOMPARE(StoredVersion(), 4L);

    UpdateOutcome again;
    environment->LoadPlaybackConfiguration(again.OnSuccess(), again.OnError());
    QTRY_COMPARE(again.calls, QStringList{"unchanged"});
    // Only the timed check writes its own lines.
    QVERIFY(!LogEntries().join('\n').contains(QString::fromUtf8("Обновление по времени")));

    Core::DataTypes::Playback::PlaybackConfiguration stored;
    QStringList errors;
    // The callbacks capture locals by reference and the result is compared at once, so the answer
    // has to come before this call returns.
    environment->StoredPlaybackConfiguration(
        [&](Core::DataTypes::Playback::PlaybackConfiguration configuration) { stored = configuration; },
        [&](std::shared_ptr<Core::DataTypes::Error> error) { errors << QString::fromStdString(error->message); });
    QCOMPARE(stored.version, int64_t(4));
    QVERIFY(errors.isEmpty());
}

// The answer to the first load is late and carries version 6, while the service has moved on to
// version 7 when the second load asks: version 7 stays stored.
void UpdatesTest::loadsRunOneAtATime()
{
    QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(6));
    // Delays the first download alone; the second load's is answered at once.
    service->SetFaults({{"/configuration_v2", QJsonObject{{"delay_ms", 400}, {"times", 1}}}});
    const auto environment = SignedIn(StandInServer(*service));
    UpdateOutcome first;
    UpdateOutcome second;
    environment->LoadPlaybackConfiguration(first.OnSuccess(), first.OnError());
    QTRY_COMPARE(RequestsEndingWith(*service, "/configuration_v2"), 1);
    ServeConfiguration(*service, ConfigurationJson(7));
    environment->LoadPlaybackConfiguration(second.OnSuccess(), second.OnError());
    // 100 ms lies well inside the 400 ms delay. A second load that did not wait would have sent
    // its own version request by now and made the count 2.
    QTest::qWait(100);
    QCOMPARE(RequestsEndingWith(*service, "/playback/version"), 1);

    QTRY_COMPARE(first.calls, QStringList{"updated"});
    QTRY_COMPARE(second.calls, QStringList{"updated"});
    QCOMPARE(StoredVersion(), 7L);
    // The second load starts with 6 stored, finds 7 and downloads in turn.
    QCOMPARE(RequestsEndingWith(*service, "/configuration_v2"), 2);
}

void UpdatesTest::timedCheckTellsTheObserversFirst_data()
{
    QTest::addColumn<int>("servedVersion");
    QTest::addColumn<bool>("updated");
    QTest::newRow("new version") << 6 << true;
    QTest::newRow("same version") << 5 << false;
}

void UpdatesTest::timedCheckTellsTheObserversFirst()
{
    QFETCH(int, servedVersion);
    QFETCH(bool, updated);
    QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(servedVersion));
    const auto environment = SignedIn(StandInServer(*service));
    QStringList calls;
    Observer first(calls, "first");
    Observer second(calls, "second");
    // The order of registration is the order in which observers are told.
    environment->AddConfigurationUpdatedObserver(&first);
    environment->AddConfigurationUpdatedObserver(&second);
    WaitForTheVersionReport();

    const QString before = UpdateTimeNow();
    environment->UpdateTimerFired();
    const QString suffix = updated ? " updated" : " unchanged";
    QTRY_COMPARE(calls, (QStringList{"first" + suffix, "second" + suffix}));
    const QString after = UpdateTimeNow();
    QCOMPARE(StoredVersion(), long(servedVersion));
    QCOMPARE(LogEntries().first(), kTimerFired);
    // When the second observer is called, the update procedure has logged its end but the timed
    // check has not yet logged its result; that line comes after both observers.
    QCOMPARE(second.logWhenCalled.last(), QString::fromUtf8("\tПроцесс обновления конфигурации окончен"));
    QCOMPARE(LogEntries().last(), updated ? kTimedUpdated : kTimedUnchanged);
    VerifyUpdateTimeBetween(first.updateTime, before, after);
    QCOMPARE(second.updateTime, first.updateTime);
}

// The player plays a configuration without periods, so that every start of it tells its
// observers that the last period has finished: a new configuration restarts it at once.
void UpdatesTest::newConfigurationReachesThePlayer_data()
{
    QTest::addColumn<bool>("timed");
    QTest::newRow("timed check") << true;
    QTest::newRow("asked for by a screen") << false;
}

void UpdatesTest::newConfigurationReachesThePlayer()
{
    QFETCH(bool, timed);
    QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(6));
    const auto environment = SignedIn(StandInServer(*service));
    const auto player = environment->GetContentPlayer();
    PlayerEvents events;
    player->AddObserver(&events);
    player->Start();
    QCOMPARE(events.Texts(), QStringList{"last finished"});
    // ConfigurationJson numbers its "clip" track 200 + version, and the player offers it under
    // Ads: 205 is the stored version, 206 the new one.
    QCOMPARE(player->GetCurrentTracks(Core::DataTypes::Playback::Ads).front().id, int64_t(205));

    QStringList calls;
    Observer observer(calls, "observer");
    QStringList playerWhenTold;
    // Copies the player's events when the observer is told. One "last finished" at that point
    // means the observer came before the restart.
    observer.then = [&] { playerWhenTold = events.Texts(); };
    environment->AddConfigurationUpdatedObserver(&observer);
    UpdateOutcome outcome;
    if (timed)
        environment->UpdateTimerFired();
    else
        environment->LoadPlaybackConfiguration(outcome.OnSuccess(), outcome.OnError());
    QTRY_COMPARE(events.Texts(), (QStringList{"last finished", "last finished"}));
    QCOMPARE(player->GetCurrentTracks(Core::DataTypes::Playback::Ads).front().id, int64_t(206));
    // The two ways report to different places: a timed check tells the registered observers, a
    // load answers its own callbacks and leaves the observers alone.
    if (timed) {
        QCOMPARE(calls, QStringList{"observer updated"});
        QCOMPARE(playerWhenTold, QStringList{"last finished"});
    } else {
        QCOMPARE(outcome.calls, QStringList{"updated"});
        QVERIFY(calls.isEmpty());
    }
    player->Stop(true);
}

// A reply that would read as a configuration without days or tracks is not stored: the player
// plays on and keeps its media, and the next check downloads again. One that the service really
// sends empty is applied.
void UpdatesTest::incompleteReplyChangesNothing_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("whole");
    const auto reply = [](const QJsonValue& configuration) {
        return QJsonDocument(QJsonObject{{"success", true}, {"configuration", configuration}}).toJson();
    };
    // Starts from a whole configuration of version 6 and replaces one key, so that key alone makes
    // the reply unfit.
    const auto with = [](const char* key, const QJsonValue& value) {
        QJsonObject configuration = ConfigurationJson(6);
        configuration[key] = value;
        return configuration;
    };
    QTest::newRow("schedule as text") << reply(with("schedule", "x")) << false;
    QTest::newRow("content an object") << reply(with("content", QJsonObject())) << false;
    QTest::newRow("ads null") << reply(with("ads", QJsonValue::Null)) << false;
    QTest::newRow("version as text") << reply(with("version", "6")) << false;
    QTest::newRow("only version") << reply(QJsonObject{{"version", 6}}) << false;
    QTest::newRow("{}") << reply(QJsonObject()) << false;
    QTest::newRow("truncated") << reply(ConfigurationJson(6)).chopped(40) << false;
    QTest::newRow("empty, but whole") << reply(QJsonObject{{"version", 6}, {"domains", QJsonArray()},
                                                           {"schedule", QJsonArray()}, {"playlists", QJsonArray()},
                                                           {"ads", QJsonArray()}, {"content", QJsonArray()}})
                                      << true;
}

void UpdatesTest::incompleteReplyChangesNothing()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, whole);
    QVERIFY(StoreConfiguration(5));
    const QString stored = StoredText();
    const std::vector<Track> tracks = StoredTracks();
    QCOMPARE(int(tracks.size()), 2);
    // Files for both stored tracks make visible whether an update cleans up media: they go when
    // version 6 without tracks is applied and stay when the reply is refused.
    for (const Track& track : tracks)
        QVERIFY(WriteMediaFile(track));
    ServeConfiguration(*service, ConfigurationJson(6));
    // The prepared body is used for one download; the next gets the whole version 6 from
    // ServeConfiguration.
    service->SetFaults({{"/configuration_v2", QJsonObject{{"body", QString::fromUtf8(reply)}, {"times", 1}}}});
    const auto environment = SignedIn(StandInServer(*service));
    const auto player = environment->GetContentPlayer();
    PlayerEvents events;
    player->AddObserver(&events);
    player->Start();
    QCOMPARE(events.Texts(), QStringList{"last finished"});

    UpdateOutcome outcome;
    environment->LoadPlaybackConfiguration(outcome.OnSuccess(), outcome.OnError());
    QTRY_VERIFY(!outcome.calls.isEmpty());
    if (whole) {
        QCOMPARE(outcome.calls, QStringList{"updated"});
        QCOMPARE(StoredVersion(), 6L);
        QTRY_COMPARE(events.Texts(), (QStringList{"last finished", "last finished"}));
        QVERIFY(player->GetCurrentTracks(Core::DataTypes::Playback::Ads).empty());
        for (const Track& track : tracks)
            QVERIFY(!ContentFilesHelper::FileForTrackExists(track));
        player->Stop(true);
        return;
    }
    QCOMPARE(outcome.calls, QStringList{"error"});
    QVERIFY2(std::dynamic_pointer_cast<Core::DataTypes::JsonDeserializationError>(outcome.error),
             outcome.error->message.c_str());
    QCOMPARE(StoredText(), stored);
    // Gives a restart of the player time to show itself; without the pause the next check could
    // pass too early.
    QTest::qWait(100);
    QCOMPARE(events.Texts(), QStringList{"last finished"});
    QCOMPARE(player->GetCurrentTracks(Core::DataTypes::Playback::Ads).front().id, int64_t(205));
    for (const Track& track : tracks)
        QVERIFY(ContentFilesHelper::FileForTrackExists(track));

    // Version 5 is still stored and differs from 6, so this load downloads again. Had the refused
    // reply left its version behind, the answer would be "unchanged".
    UpdateOutcome again;
    environment->LoadPlaybackConfiguration(again.OnSuccess(), again.OnError());
    QTRY_COMPARE(again.calls, QStringList{"updated"});
    QCOMPARE(StoredVersion(), 6L);
    QCOMPARE(RequestsEndingWith(*service, "/configuration_v2"), 2);
    QTRY_COMPARE(events.Texts(), (QStringList{"last finished", "last finished"}));
    QCOMPARE(player->GetCurrentTracks(Core::DataTypes::Playback::Ads).front().id, int64_t(206));
    player->Stop(true);
}

void UpdatesTest::failedTimedCheckIsOnlyLogged()
{
    // Nothing is stored, so the check goes straight to the failing download.
    ServeConfiguration(*service, ConfigurationJson(6));
    service->SetFaults({{"/configuration_v2", QJsonObject{{"api_error", 500000}}}});
    const auto environment = SignedIn(StandInServer(*service));
    QStringList calls;
    Observer observer(calls, "observer");
    environment->AddConfigurationUpdatedObserver(&observer);
    WaitForTheVersionReport();

    environment->UpdateTimerFired();
    const QString failed
        = QString::fromUtf8("\tОбновление по времени: ошибка загрузки конфигурации воспроизведения :Ошибка на сервере");
    // A failed timed check calls no observer, so the log is the thing to wait for.
    QTRY_COMPARE(LogEntries().last(), failed);
    QVERIFY(calls.isEmpty());
    QCOMPARE(StoredVersion(), -1L);

    // The next tick tries again.
    service->SetFaults({});
    environment->UpdateTimerFired();
    QTRY_COMPARE(calls, QStringList{"observer updated"});
}

void UpdatesTest::observersAreRegisteredOnce()
{
    QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(5));
    const auto environment = SignedIn(StandInServer(*service));
    QStringList calls;
    Observer first(calls, "first");
    Observer second(calls, "second");
    environment->AddConfigurationUpdatedObserver(&first);
    environment->AddConfigurationUpdatedObserver(&second);
    // A second registration must neither add a call nor move the first observer behind the second.
    environment->AddConfigurationUpdatedObserver(&first);
    environment->UpdateTimerFired();
    QTRY_COMPARE(calls, (QStringList{"first unchanged", "second unchanged"}));

    calls.clear();
    environment->RemoveConfigurationUpdatedObserver(&first);
    environment->RemoveConfigurationUpdatedObserver(&first);
    environment->UpdateTimerFired();
    QTRY_COMPARE(calls, QStringList{"second unchanged"});
}

// A screen that goes away when another one is told, and unregisters as it goes.
void UpdatesTest::observerRemovedByAnEarlierOneIsNotCalled()
{
    QVERIFY(StoreConfiguration(5));
    ServeConfiguration(*service, ConfigurationJson(5));
    const auto environment = SignedIn(StandInServer(*service));
    QStringList calls;
    Observer first(calls, "first");
    auto second = std::make_unique<Observer>(calls, "second");
    Observer third(calls, "third");
    first.then = [&] {
        // Unregistering comes before the destruction, as the environment was given a bare pointer.
        // The round is still going on here, so calling from a list copied at its start would reach
        // a destroyed observer.
        environment->RemoveConfigurationUpdatedObserver(second.get());
        second.reset();
    };
    environment->AddConfigurationUpdatedObserver(&first);
    environment->AddConfigurationUpdatedObserver(second.get());
    environment->AddConfigurationUpdatedObserver(&third);
    environment->UpdateTimerFired();
    QTRY_COMPARE(calls, (QStringList{"first unchanged", "third unchanged"}));
}

// Neither the waiting load nor the answer of the running one reaches anybody.
void UpdatesTest::answersAfterTheEnvironmentIsGone()
{
    ServeConfiguration(*service, ConfigurationJson(6));
    service->SetFaults({{"/configuration_v2", QJsonObject{{"delay_ms", 300}}}});
    auto environment = SignedIn(StandInServer(*service));
    QStringList calls;
    Observer observer(calls, "observer");
    environment->AddConfigurationUpdatedObserver(&observer);
    UpdateOutcome load;
    // The timed check takes the turn and the load queues behind it.
    environment->UpdateTimerFired();
    environment->LoadPlaybackConfiguration(load.OnSuccess(), load.OnError());
    QTRY_COMPARE(RequestsEndingWith(*service, "/configuration_v2"), 1);
    environment.reset();

    // More than twice the 300 ms delay: the late answer would have arrived, and a load still
    // queued would have sent its own request.
    QTest::qWait(700);
    QVERIFY(calls.isEmpty());
    QVERIFY(load.calls.isEmpty());
    QCOMPARE(StoredVersion(), -1L);
    // The one request is the timed check's; the queued load was dropped without starting a
    // download.
    QCOMPARE(RequestsEndingWith(*service, "/configuration_v2"), 1);
}

void UpdatesTest::sped_up_data()
{
    QTest::addColumn<QString>("probe");
    // Factor by which the probe's time runs faster: at 200, 35 minutes take 10.5 s and the 30 s
    // time-out 150 ms.
    QTest::addColumn<int>("speedUp");
    // Requests go out: the 30 s transfer time-out must stay well above the stand-in's answers.
    QTest::newRow("accountErrorsStopTheTimedChecks") << "accountErrorsStopTheTimedChecks" << 200;
    // No server is set in this probe; its 37 minutes take about 2.2 s.
    QTest::newRow("refreshTakesTheNewInterval") << "refreshTakesTheNewInterval" << 1000;
}

void UpdatesTest::sped_up()
{
    QFETCH(QString, probe);
    QFETCH(int, speedUp);
    const ProbeRun run = RunSpedUpProbe(probe, speedUp);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

// Three environments check every 15 minutes; the version requests of two of them meet a wrong
// token and a blocked account. Those two check once and stop; the third goes on.
void UpdateProbes::accountErrorsStopTheTimedChecks()
{
    // Set before the environments are built, because each takes the interval for its countdown
    // then.
    Settings::SetUpdateIntervalMinutes(15);
    QJsonObject objects;
    // Each environment gets an object of its own. The code is part of the request path, which lets
    // faults and counts pick one environment by the path's end.
    for (const char* code : {"wrong-token", "blocked", "fine"})
        objects[code] = QJsonObject{{"token", QString::fromStdString(kStandInToken)},
                                    {"configuration", ConfigurationJson(5)}};
    service->SetState({{"objects", objects}});
    service->SetFaults({{"wrong-token/playback/version", QJsonObject{{"api_error", 403010}}},
                        {"blocked/playback/version", QJsonObject{{"api_error", 403003}}}});
    // The stored version equals the served one, so the third environment's checks stop at the
    // version request.
    QVERIFY(StoreConfiguration(5));
    std::vector<std::shared_ptr<UserEnvironment>> environments;
    std::vector<std::unique_ptr<RequestOutcome>> screens;
    for (const char* code : {"wrong-token", "blocked", "fine"}) {
        Core::DataTypes::Auth::PlaybackObject object = StandInObject();
        object.code = code;
        environments.push_back(SignedIn(StandInServer(*service), object));
        // The environment is given a plain pointer to the listener; unique_ptr keeps that address
        // fixed while the vector grows.
        screens.push_back(std::make_unique<RequestOutcome>());
        environments.back()->SetUnathorizedErrorListener(screens.back().get());
    }

    // Ticks fall at minutes 15 and 30, the next would be at 45. The third environment therefore
    // asks twice, the other two once, at minute 15.
    QTest::qWait(35 * 60 * 1000);
    QCOMPARE(RequestsEndingWith(*service, "wrong-token/playback/version"), 1);
    QCOMPARE(RequestsEndingWith(*service, "blocked/playback/version"), 1);
    QCOMPARE(RequestsEndingWith(*service, "fine/playback/version"), 2);
    QCOMPARE(screens[0]->events, QStringList{"wrongToken"});
    QCOMPARE(screens[1]->events, QStringList{"blocked"});
    QVERIFY(screens[2]->events.isEmpty());
}

// Built with 30 minutes, changed to 15: no tick before the refresh at minute 20; the next tick
// comes 15 minutes after it, and none at minute 30, where the old countdown would have ended.
void UpdateProbes::refreshTakesTheNewInterval()
{
    Settings::SetUpdateIntervalMinutes(30);
    const auto environment = SignedIn(Core::DataTypes::Auth::Server());
    Settings::SetUpdateIntervalMinutes(15);
    QTest::qWait(20 * 60 * 1000);
    // Minute 20 has come without the tick that 15 minutes would bring, so changing the setting
    // does not touch a running countdown.
    QCOMPARE(Count(LogEntries(), kTimerFired), 0);
    const QDateTime refreshed = QDateTime::currentDateTime();
    environment->RefreshUpdateTimer();
    // Runs to minute 37, past both minute 30 and the expected tick at minute 35.
    QTest::qWait(17 * 60 * 1000);

    std::vector<QDateTime> ticks;
    for (const LogEntry& entry : TimedLogEntries()) {
        if (entry.text == kTimerFired)
            ticks.push_back(entry.time);
    }
    // A leftover tick at minute 30 would make two.
    QCOMPARE(int(ticks.size()), 1);
    // The new interval gives 900 s, and 840 to 960 is accepted. The old countdown would give 600
    // s.
    const qint64 after = refreshed.secsTo(ticks.front());
    QVERIFY2(after >= 14 * 60 && after <= 16 * 60, qPrintable(QString::number(after)));
}
