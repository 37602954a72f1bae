#include "core/content_playing/Player.h"
#include "core/database/CredentialStore.h"
#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AccountsFixture.h"
#include "support/AppLog.h"
#include "support/Outcome.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/ServedConfiguration.h"
#include "support/StoredSecrets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using Core::UserEnvironment;
using Core::ContentPlaying::Player;
using Core::ContentPlaying::PlayerState;
using Core::DataTypes::Playback::Ads;
using Core::DataBase::CredentialStore;
using Core::DataBase::DbManager;
using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;
using Core::DataTypes::Playback::PlaybackConfiguration;
using namespace TestSupport;

namespace {

// Runs one statement on the application's own database, mostly to plant triggers that make a later
// write fail. A statement that fails ends the whole program through qFatal: a QVERIFY here would
// only leave this helper, and the test would go on without its trigger.
void Sql(const QString& statement)
{
    QSqlDatabase& database = DbManager::GetInstance()->GetDataBase();
    database.open();
    QSqlQuery query(database);
    if (!query.exec(statement))
        qFatal("statement failed: %s", qPrintable(statement));
    database.close();
}

// Only the success of the reading counts; the configuration read is thrown away.
bool ConfigurationStored()
{
    PlaybackConfiguration configuration;
    return DbManager::GetInstance()->SavedPlaybackConfiguration(configuration);
}

// The result of the reading is ignored, so a failed read shows up as a configuration without the
// expected version or tracks. Use ConfigurationStored() to learn whether there is one at all.
PlaybackConfiguration Stored()
{
    PlaybackConfiguration configuration;
    DbManager::GetInstance()->SavedPlaybackConfiguration(configuration);
    return configuration;
}

// The order of the fields matters: the lists in braces and the structured binding in
// ServingConfigurations() both go by position.
struct Served {
    std::string code;
    int version;
    int advertisement; // the id of the configuration's one track
};

// Every object of the account serves a configuration of its own, by default version 7 with the
// advertisement 907 for "shop-2", version 3 with 903 for "shop-1".
QJsonObject ServingConfigurations(const std::vector<Served>& configurations = {{kStandInObjectCode, 3, 903},
                                                                               {SecondObject().code, 7, 907}})
{
    // The track needs a real file to be described from, but its content is never decoded. Opening
    // for writing truncates, so repeated calls leave the same few bytes.
    QFile file("ad.mp3");
    file.open(QIODevice::WriteOnly);
    file.write("not played");
    file.close();
    QJsonObject state = AccountsState();
    QJsonObject objects = state["objects"].toObject();
    // QJsonObject is a value, so each level is a copy: the changed object goes back into the list
    // here, and the list into the state after the loop. Without either step the service would
    // serve no configuration. By default the advertisement's id is 900 plus the version, which
    // switchChain() relies on.
    for (const auto& [code, version, advertisement] : configurations) {
        ServedConfiguration served(version, "http://127.0.0.1:9/");
        served.AddTrack(Ads, advertisement, file.fileName());
        QJsonObject object = objects[QString::fromStdString(code)].toObject();
        object["configuration"] = served.Json();
        objects[QString::fromStdString(code)] = object;
    }
    state["objects"] = objects;
    return state;
}

// Notes how many configuration downloads the stand-in has seen when the player stops.
class StopWatcher : public PlayerEvents {
public:
    // Keeps a reference to the service, which must outlive the watcher.
    explicit StopWatcher(const StandInService& service)
        : service(service)
    {
    }
    // The base class still records the event. Only the first stop is noted: later ones find
    // downloadsAtStop no longer negative. The path has no object code in it, so a download for
    // either object counts.
    void PlayerDidChangeState(const Player& player, PlayerState state) override
    {
        PlayerEvents::PlayerDidChangeState(player, state);
        if (!state.playingNow && downloadsAtStop < 0)
            downloadsAtStop = int(service.RequestsTo("/playback/configuration_v2").size());
    }
    // Stays -1 until a stop is heard of, so comparing it with 0 proves two things: the player did
    // stop, and no download had reached the service by then.
    int downloadsAtStop = -1;

private:
    const StandInService& service;
};

// The timed configuration checks it hears of.
class ConfigurationScreen : public Core::PlaybackConfigurationUpdatedObserver {
public:
    // Each check leaves one word, so an empty list means that the observer was never called.
    void PlaybackConfigurationUpdated(bool updated, std::string) override
    {
        checks << (updated ? "updated" : "unchanged");
    }
    QStringList checks;
};

// Keeps the order of the tracks, so a comparison covers the ids, their number and their order.
QList<qint64> Ids(const std::vector<Core::DataTypes::Playback::Track>& tracks)
{
    QList<qint64> ids;
    for (const auto& track : tracks)
        ids << track.id;
    return ids;
}

// Reads what is saved, not what the running environment uses; the two differ in some of the
// failures below. An empty token stands for no saved sign-in.
std::string SavedToken()
{
    PlaybackObject object;
    Server server;
    std::string login, password, token;
    DbManager::GetInstance()->SavedAuthData(object, server, login, password, token);
    return token;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the one named
// before it. A failed check returns from the function it stands in, so whatever has to be undone
// is left to scope guards.
class ObjectSwitchingTest : public AccountsFixture {
    Q_OBJECT

private slots:
    // The version report is never answered: signing in from the saved data fails the test there,
    // rather than going on as if the environment had announced itself.
    void silentEnvironmentFailsTheSignIn()
    {
        // The fault must be set before the sign-in, which is what sends the version report.
        // QEXPECT_FAIL then applies to the next check, the one inside SignInFromSavedData(); if
        // that check passed, the test would fail for an unexpected pass.
        service->SetFaults({{"player_version", QJsonObject{{"stall", true}}}});
        QEXPECT_FAIL("", "the environment never announces itself", Abort);
        SignInFromSavedData();
    }

    void playbackObjectsOfTheSignedInAccount()
    {
        // The list is asked for with the login and password from the saved data. The body is taken
        // from the first request on record, so nothing may be sent to the service between the
        // sign-in and this call.
        const auto environment = SignInFromSavedData();
        UserEnvironment::PlaybackObjectList objects;
        environment->PlaybackObjects([&](UserEnvironment::PlaybackObjectList received) { objects = received; }, {});
        QTRY_COMPARE(int(objects.size()), 2);
        QCOMPARE(objects[1]->code, SecondObject().code);
        const QJsonObject body = QJsonDocument::fromJson(service->Requests().at(0).body).object();
        QCOMPARE(body["login"].toString(), QString::fromStdString(kLogin));
        QCOMPARE(body["password"].toString(), QString::fromStdString(kPassword));
    }

    // The versions are those of ServingConfigurations() by default. Choosing the current object
    // again is no shortcut: it signs out, signs in and downloads like any other choice.
    void switchChain_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("version");
        QTest::newRow("another object") << QString::fromStdString(SecondObject().code)
                                        << QString::fromStdString(kSecondToken) << 7;
        QTest::newRow("the same object") << QString::fromStdString(kStandInObjectCode)
                                         << QString::fromStdString(kStandInToken) << 3;
    }

    // The player stops before the new configuration is asked for, and holds it, stopped, at the end.
    void switchChain()
    {
        QFETCH(QString, code);
        QFETCH(QString, token);
        QFETCH(int, version);
        // Must be served before the switch starts, as the download follows the new sign-in without
        // a pause.
        service->SetState(ServingConfigurations());
        const auto environment = SignInFromSavedData();
        // An empty configuration gives the player something to start with and the switch something
        // old to replace. The player is started because a stop can only be seen on one that plays.
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration({}));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        QVERIFY(player);
        player->Start();
        StopWatcher screen(*service);
        player->AddObserver(&screen);
        // A failed check returns early, and the player would keep a pointer to a watcher that is
        // gone. The guard is declared after the watcher, so it is destroyed first and detaches it
        // in time.
        const auto detach = qScopeGuard([&] { player->RemoveObserver(&screen); });
        PlaybackObject object = code == QString::fromStdString(kStandInObjectCode) ? StandInObject() : SecondObject();

        Outcome outcome;
        environment->ChoosePlaybackObject(object, outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        // Finished() turns true at the first callback. The extra time lets a second callback or a
        // surplus request appear before the exact comparisons.
        QTest::qWait(200);
        QCOMPARE(outcome.events, QStringList{"success"});
        // The version report and the download go out side by side.
        QStringList log = RequestLog(*service);
        // The order of these two is fixed: the old object is signed out before the new sign-in.
        // The other two may arrive either way round, so they are sorted, which puts GET before
        // POST.
        QCOMPARE(log.mid(0, 2), (QStringList{"POST shop-1/sign_out", "POST auth/sign_in"}));
        log = log.mid(2);
        log.sort();
        QCOMPARE(log, (QStringList{"GET " + code + "/playback/configuration_v2", "POST " + code + "/player_version"}));
        const auto requests = service->Requests();
        QCOMPARE(requests[0].Header("token"), QByteArray::fromStdString(kStandInToken));
        const QJsonObject signIn = QJsonDocument::fromJson(requests[1].body).object();
        QCOMPARE(signIn["login"].toString(), QString::fromStdString(kLogin));
        QCOMPARE(signIn["password"].toString(), QString::fromStdString(kPassword));
        QCOMPARE(signIn["code"].toString(), code);
        // Whichever of the two requests came first, both must carry the new token, so their order
        // does not matter here.
        QCOMPARE(requests[2].Header("token"), token.toUtf8());
        QCOMPARE(requests[3].Header("token"), token.toUtf8());

        QCOMPARE(QString::fromStdString(environment->CurrentPlaybackObject()->code), code);
        QCOMPARE(QString::fromStdString(SavedToken()), token);
        QCOMPARE(int(Stored().version), version);
        QCOMPARE(screen.downloadsAtStop, 0);
        QVERIFY(!player->CurrentState().playingNow);
        // The switch keeps the same player and gives it the new configuration, so observers added
        // before the switch go on hearing from it.
        QCOMPARE(environment->GetContentPlayer(), player);
        const auto ads = player->GetCurrentTracks(Ads);
        QCOMPARE(int(ads.size()), 1);
        // Version 7 of "shop-2" has advertisement 907, version 3 of "shop-1" has 903.
        QCOMPARE(ads[0].id, 900 + version);

        // Every later request goes to the new object with its token.
        service->ClearRequests();
        environment->Playlists(Core::DataTypes::Playlists::Music, [](auto) {}, {});
        QTRY_COMPARE(RequestLog(*service), QStringList{"GET " + code + "/playlists/music"});
        QCOMPARE(service->Requests()[0].Header("token"), token.toUtf8());
        QVERIFY(!LogEntries().join('\n').contains(QString::fromStdString(kPassword)));
    }

    // Exactly one callback, once; the connection keeps the old object and token.
    void switchFailures_data()
    {
        // The expected requests show how far the switch got: a failed sign-out stops it before the
        // sign-in is tried, and none of the rows gets to a version report or a download.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("savedToken");
        QTest::addColumn<bool>("configurationKept");
        const QStringList signedOut{"POST shop-1/sign_out"};
        const QStringList signInTried{"POST shop-1/sign_out", "POST auth/sign_in"};
        const QString db = QString::fromUtf8("Ошибка чтения/записи базы данных");
        QTest::newRow("sign-out fails") << "signOut" << signedOut << QString::fromUtf8("Ошибка на сервере") << "tok-1" << true;
        QTest::newRow("sign-in refused") << "signIn" << signInTried << QString::fromUtf8("Объект воспроизведения не найден")
                                         << "tok-1" << true;
        QTest::newRow("sign-in without connection") << "signInStalls" << signInTried
                                                    << QString::fromUtf8("Отсутствует связь с сервером") << "tok-1" << true;
        // The new sign-in is saved before the old configuration is removed, so the database
        // already holds "tok-2" when the removal fails. The connection still uses "shop-1" and its
        // token, as the end of the test checks.
        QTest::newRow("old configuration not removed") << "removeConfiguration" << signInTried << db << "tok-2" << true;
    }

    void switchFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, requests);
        QFETCH(QString, message);
        QFETCH(QString, savedToken);
        QFETCH(bool, configurationKept);
        const auto environment = SignInFromSavedData();
        // Puts a row in the table, which the trigger on deletion needs: SQLite fires triggers row
        // by row, so deleting from an empty table would succeed. It also lets the test see that
        // the old configuration was kept.
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration({}));
        PlaybackObject object = SecondObject();
        if (failure == "signOut")
            service->SetFaults({{"sign_out", QJsonObject{{"api_error", 500000}}}});
        // Here the service itself refuses, without a planted fault: it knows no such object for
        // this account.
        if (failure == "signIn")
            object.code = kRegisteredCode;
        if (failure == "signInStalls")
            service->SetFaults({{"sign_in", QJsonObject{{"drop_after", 0}}}});
        if (failure == "saveAuthData")
            Sql("CREATE TRIGGER refuse BEFORE INSERT ON user BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        // RAISE(ABORT) makes the DELETE fail and undoes it, so the row is still there afterwards.
        if (failure == "removeConfiguration")
            Sql("CREATE TRIGGER refuse BEFORE DELETE ON playback_configuration BEGIN SELECT RAISE(ABORT, 'refused'); END;");

        Outcome outcome;
        environment->ChoosePlaybackObject(object, outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QTest::qWait(200);
        QCOMPARE(outcome.events, QStringList{"error"});
        QCOMPARE(outcome.ErrorMessage(), message);
        QCOMPARE(RequestLog(*service), requests);
        QCOMPARE(QString::fromStdString(SavedToken()), savedToken);
        QCOMPARE(ConfigurationStored(), configurationKept);

        // The faults go first, so that the request below is answered normally. Its path and token
        // show which object the connection belongs to after the failure.
        service->SetFaults({});
        service->ClearRequests();
        environment->Playlists(Core::DataTypes::Playlists::Music, [](auto) {}, {});
        QTRY_COMPARE(RequestLog(*service), QStringList{"GET shop-1/playlists/music"});
        QCOMPARE(service->Requests()[0].Header("token"), QByteArray::fromStdString(kStandInToken));
    }

    // The database refuses the new sign-in after the service signed the old object out: the
    // switch goes on with the new object for this run, and says that the sign-in is not kept.
    void unsavedSwitchGoesOnForThisRun()
    {
        service->SetState(ServingConfigurations());
        const auto environment = SignInFromSavedData();
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration({}));
        // Planted only now, because signing in from the saved data needs the user's row to be
        // there already.
        Sql("CREATE TRIGGER refuse BEFORE INSERT ON user BEGIN SELECT RAISE(ABORT, 'refused'); END;");

        Outcome outcome;
        environment->ChoosePlaybackObject(SecondObject(), outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QTest::qWait(200);
        QCOMPARE(outcome.events, QStringList{"success"});
        QVERIFY(!environment->SignInRemembered());
        QVERIFY(LogEntries().join('\n').contains(QString::fromUtf8("не будет запомнен")));
        QCOMPARE(environment->CurrentPlaybackObject()->code, SecondObject().code);
        // Neither the refused "tok-2" nor the old "tok-1", which the service has already signed
        // out, is left in the database.
        QCOMPARE(SavedToken(), std::string());

        service->ClearRequests();
        environment->Playlists(Core::DataTypes::Playlists::Music, [](auto) {}, {});
        QTRY_COMPARE(RequestLog(*service), QStringList{"GET shop-2/playlists/music"});
        // The token lives on in the running environment alone, and that is enough for its
        // requests.
        QCOMPARE(service->Requests()[0].Header("token"), QByteArray("tok-2"));
    }

    // The switch is done, but the player keeps its old configuration and is stopped; exactly one
    // error, once.
    void loadFailures_data()
    {
        // All three rows fail after the sign-in has succeeded and been saved, so unlike in
        // switchFailures() the new object and its token stay.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("download refused") << "download" << QString::fromUtf8("Ошибка на сервере");
        QTest::newRow("download without connection") << "downloadStalls"
                                                     << QString::fromUtf8("Отсутствует связь с сервером");
        QTest::newRow("configuration gone after the download") << "readBack"
                                                               << QString::fromUtf8("Ошибка чтения/записи базы данных");
    }

    void loadFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        service->SetState(ServingConfigurations());
        const auto environment = SignInFromSavedData();
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration({}));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        player->Start();
        if (failure == "download")
            service->SetFaults({{"configuration_v2", QJsonObject{{"api_error", 500000}}}});
        if (failure == "downloadStalls")
            service->SetFaults({{"configuration_v2", QJsonObject{{"drop_after", 0}}}});
        // The insertion itself succeeds and the trigger then empties the table, so storing seems
        // to work and only reading the configuration back fails.
        if (failure == "readBack")
            Sql("CREATE TRIGGER vanish AFTER INSERT ON playback_configuration "
                "BEGIN DELETE FROM playback_configuration; END;");

        Outcome outcome;
        environment->ChoosePlaybackObject(SecondObject(), outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QTest::qWait(200);
        QCOMPARE(outcome.events, QStringList{"error"});
        QCOMPARE(outcome.ErrorMessage(), message);
        QCOMPARE(environment->CurrentPlaybackObject()->code, SecondObject().code);
        QCOMPARE(QString::fromStdString(SavedToken()), QString::fromStdString(kSecondToken));
        QVERIFY(!player->CurrentState().playingNow);
        // The player still has the empty configuration it was started with, not the advertisement
        // 907 that "shop-2" serves.
        QVERIFY(player->GetCurrentTracks(Ads).empty());
        // The trigger is still in place and would delete whatever the next load stores, so this
        // row cannot go through the retry below.
        if (failure == "readBack")
            return;

        // Nothing is stored: the next load downloads at once, without asking for the version.
        QVERIFY(!ConfigurationStored());
        service->SetFaults({});
        service->ClearRequests();
        Outcome load;
        environment->LoadPlaybackConfiguration([&](bool updated, std::string) { load.events << (updated ? "updated" : "same"); },
                                               load.OnError());
        QTRY_VERIFY(!load.events.isEmpty());
        QCOMPARE(load.events, QStringList{"updated"});
        QCOMPARE(RequestLog(*service), QStringList{"GET shop-2/playback/configuration_v2"});
        QCOMPARE(int(Stored().version), 7);
    }

    // A timed check of the old object is downloading, slowly, when the switch begins, and another
    // one waits behind it. Both objects serve version 5: the new object's configuration is stored
    // and handed to the player, the old one's never, and the switch waits for neither check. A
    // load that a screen asked for is answered all the same, with the new object's configuration.
    void checksOfTheOldObjectAreDropped_data()
    {
        // A delay of 1500 ms brings the old answer after the switch; a stall never brings it, so a
        // switch that waited for the check would not finish.
        QTest::addColumn<QJsonObject>("slowDownload");
        QTest::addColumn<bool>("timed");
        QTest::newRow("timed, answered after the switch") << QJsonObject{{"delay_ms", 1500}} << true;
        QTest::newRow("timed, never answered") << QJsonObject{{"stall", true}} << true;
        QTest::newRow("asked for by a screen") << QJsonObject{{"delay_ms", 1500}} << false;
    }

    void checksOfTheOldObjectAreDropped()
    {
        QFETCH(QJsonObject, slowDownload);
        QFETCH(bool, timed);
        // With equal versions only the advertisement tells the configurations apart: 501 belongs
        // to the old object, 502 to the new one. A version comparison alone would miss a mix-up.
        service->SetState(ServingConfigurations({{kStandInObjectCode, 5, 501}, {SecondObject().code, 5, 502}}));
        // The fault's key names the object, so the download from "shop-2" stays fast.
        service->SetFaults({{"shop-1/playback/configuration_v2", slowDownload}});
        const auto environment = SignInFromSavedData();
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration({}));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        player->Start();
        ConfigurationScreen screen;
        environment->AddConfigurationUpdatedObserver(&screen);
        const auto detach = qScopeGuard([&] { environment->RemoveConfigurationUpdatedObserver(&screen); });
        Outcome load;
        if (timed) {
            // The first call starts the download and the second leaves a check waiting behind it.
            environment->UpdateTimerFired();
            environment->UpdateTimerFired();
        } else {
            environment->LoadPlaybackConfiguration(
                [&](bool updated, std::string) { load.events << (updated ? "updated" : "unchanged"); },
                load.OnError());
        }
        // The switch may begin only once the old download has reached the service; otherwise there
        // might be no late answer to drop.
        QTRY_COMPARE(int(service->RequestsTo("shop-1/playback/configuration_v2").size()), 1);
        // Counts from the old request, so that the wait below ends at least 2500 ms after it, a
        // second past the delayed answer. If the switch took 400 ms, 2100 ms are left to wait; if
        // it took longer than 2500 ms, nothing is.
        QElapsedTimer sinceOldDownload;
        sinceOldDownload.start();

        Outcome outcome;
        environment->ChoosePlaybackObject(SecondObject(), outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"success"});
        // Checked right after the switch and again after the late answer: the screen's load is
        // answered by then, and must not be answered twice.
        QCOMPARE(load.events, timed ? QStringList() : QStringList{"updated"});
        // The late answer has come meanwhile.
        QTest::qWait(std::max(0, 2500 - int(sinceOldDownload.elapsed())));
        QCOMPARE(Ids(Stored().content[Ads]), QList<qint64>{502});
        QCOMPARE(Ids(player->GetCurrentTracks(Ads)), QList<qint64>{502});
        QCOMPARE(screen.checks, QStringList());
        QCOMPARE(load.events, timed ? QStringList() : QStringList{"updated"});
        // One request to each object: the waiting check never went out to the old object, and was
        // not repeated for the new one. The screen's load shares the switch's own download.
        QCOMPARE(int(service->RequestsTo("shop-1/playback/configuration_v2").size()), 1);
        QCOMPARE(int(service->RequestsTo("shop-2/playback/configuration_v2").size()), 1);
        QVERIFY(!LogEntries().join('\n').contains(QString::fromUtf8("Обновление по времени")));
    }

    // Signed out meanwhile: the answers of the switch reach neither the environment nor the caller.
    void environmentClearedDuringTheSwitch()
    {
        // The delay leaves time to clear the environment between the arrival of the sign-out and
        // its answer. The wait of 600 ms afterwards is twice the delay, so the answer has come by
        // the time of the checks.
        service->SetFaults({{"sign_out", QJsonObject{{"delay_ms", 300}}}});
        const auto environment = SignInFromSavedData();
        Outcome outcome;
        environment->ChoosePlaybackObject(SecondObject(), outcome.OnSuccess(), outcome.OnError());
        QTRY_COMPARE(int(service->Requests().size()), 1);
        environment->ClearStoredEnvironmentWithoutSigningOut();
        QTest::qWait(600);
        QVERIFY(outcome.events.isEmpty());
        // The answer to the sign-out is not followed by a sign-in: the switch ends where it was.
        QCOMPARE(RequestLog(*service), QStringList{"POST shop-1/sign_out"});
        QVERIFY(!UserEnvironment::UserIsSignedIn());
    }

    // Signed out while the new sign-in's secrets are being saved (the secret service runs the
    // event loop): nothing of the new sign-in stays, and the caller hears nothing.
    void environmentClearedWhileTheSignInIsSaved()
    {
        const auto environment = SignInFromSavedData();
        // Weak, so that the timer does not itself keep the environment alive.
        std::weak_ptr<UserEnvironment> watched = environment;
        QTimer watch;
        // Nothing but the secret service's answer is waited for in an event loop of its own.
        connect(&watch, &QTimer::timeout, [&] {
            // The test runs outside any QEventLoop, and its QTest waits only process events, so
            // the loop level is 0 there. A higher level means that some code is waiting in a loop
            // of its own.
            if (!watched.expired() && QThread::currentThread()->loopLevel() > 0) {
                // Stopped before the clearing, so that a timeout during it cannot enter here
                // again. The stopped timer also tells the test below that the moment was caught.
                watch.stop();
                watched.lock()->ClearStoredEnvironmentWithoutSigningOut();
            }
        });
        watch.start(1);
        Outcome outcome;
        environment->ChoosePlaybackObject(SecondObject(), outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(!watch.isActive());
        QTest::qWait(300);
        QVERIFY(outcome.events.isEmpty());
        QVERIFY(!UserEnvironment::UserIsSignedIn());
        QCOMPARE(SavedToken(), std::string());
        // The secrets are kept apart from the database, so an empty saved token does not prove
        // that they are gone; both are looked up on their own.
        std::string secret;
        QCOMPARE(TestSupport::ReadSecret(CredentialStore::Entry::Token, secret), CredentialStore::ReadResult::NotFound);
        QCOMPARE(TestSupport::ReadSecret(CredentialStore::Entry::Password, secret),
                 CredentialStore::ReadResult::NotFound);
        // The sign-in was answered, yet neither a version report nor a download followed.
        QCOMPARE(RequestLog(*service), (QStringList{"POST shop-1/sign_out", "POST auth/sign_in"}));
    }

    void serverInfo()
    {
        Server server = StandInServer(*service);
        server.email = "help@example.com";
        server.phone = "+7 000 000 00 00";
        server.landing_url = "https://www.example.com";
        const auto environment = SignInFromSavedData();
        // Saved after the environment signed in, so the values can only come back if
        // GetServerInfo() reads the database at the time of the call.
        QVERIFY(DbManager::GetInstance()->SaveAuthData(StandInObject(), server, kLogin, kPassword, kStandInToken));
        std::string email, phone, landing;
        QVERIFY(environment->GetServerInfo(email, phone, landing));
        QCOMPARE(email, server.email);
        QCOMPARE(phone, server.phone);
        QCOMPARE(landing, server.landing_url);

        QVERIFY(DbManager::GetInstance()->ClearDataBase());
        // Marks the outputs beforehand: when nothing is saved the call returns false and leaves
        // all three as they were, hence "epl".
        email = "e", phone = "p", landing = "l";
        QVERIFY(!environment->GetServerInfo(email, phone, landing));
        QCOMPARE(email + phone + landing, std::string("epl"));
    }

    void personalAccountPageUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("page");
        QTest::newRow("secure, with port and path") << "https://player.example.com:8443/api/legacy/"
                                                    << "https://player.example.com";
        QTest::newRow("plain") << "http://127.0.0.1:8080/api/player/legacy/v1/" << "http://127.0.0.1";
        QTest::newRow("another scheme") << "ftp://files.example.com/api/" << "files.example.com";
        QTest::newRow("scheme in capitals") << "HTTPS://player.example.com/api/" << "player.example.com";
        QTest::newRow("nothing saved") << "" << "";
    }

    void personalAccountPageUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, page);
        const auto environment = SignInFromSavedData();
        // Removes the sign-in that the environment started from, so that the row's address is the
        // only one to be found. For the row without an address the database stays cleared.
        QVERIFY(DbManager::GetInstance()->ClearDataBase());
        if (!url.isEmpty()) {
            QVERIFY(DbManager::GetInstance()->InitEmptyDataBase());
            Server server;
            server.url = url.toStdString();
            QVERIFY(DbManager::GetInstance()->SaveAuthData(StandInObject(), server, kLogin, kPassword, kStandInToken));
        }
        QCOMPARE(QString::fromStdString(environment->PersonalAccountPageUrl()), page);
    }
};

// No window is needed, but timers, network requests and the waits in the tests need an application
// object, so it is made before the test object. The exit code is 0 only if no test failed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    ObjectSwitchingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ObjectSwitchingTest.moc"
