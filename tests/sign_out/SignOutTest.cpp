/*
 * Checks what remains on disk and in memory after the signed-in state ends by sign-out, account
 * deletion or local clearing, and that a refusal reported to the caller leaves it in place. A test
 * signs in through the fixture, usually fills the database, credential store, media folders and
 * settings, then runs one operation against the fixture's service. Tests mostly hold the
 * environment through a weak pointer, so its expiry marks the end of the signed-in state.
 * CheckCleared and CheckUntouched then read the same places that FillLocalState wrote, so these
 * three and the counts in them must change together.
 */
#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/database/CredentialStore.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AccountsFixture.h"
#include "support/AppLog.h"
#include "support/Outcome.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/RequestOutcome.h"
#include "support/StoredSecrets.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using Core::Settings;
using Core::UserEnvironment;
using Core::ContentPlaying::Player;
using Core::DataBase::CredentialStore;
using Core::DataBase::DbManager;
using Core::DataTypes::Playback::ContentType;
using namespace TestSupport;

namespace {

// The settings that sign-out keeps, with the values the tests give them.
const QVariantMap kKeptSettings = {
    {"equalizer_bands", QVariantList{1.5, -2.0, 3.0}},
    {"equalizer_amplifier", 3.5},
    {"crossfade_interval", 4},
    {"audio_output", "sinkB"},
    {"video_output", "HDMI-1"},
    {"minimize_to_tray", true},
    {"dark_theme", false},
};

QString AppDir()
{
    // Needs a live application object, which main creates before the test runs.
    return QCoreApplication::applicationDirPath();
}

// Every table, the credential-store entries, a file in each media folder and all twenty settings
// away from their defaults.
void FillLocalState()
{
    DbManager* db = DbManager::GetInstance();
    QVERIFY(db->SaveReport(MakeReport(1)));
    QVERIFY(db->SavePlaybackConfiguration({}));
    // The file lies one level down, in "sub", so clearing has to remove nested folders and not
    // just the files directly inside a media folder.
    for (const std::string& folder : Core::ContentPlaying::ContentFilesHelper::ContentDirectoryNames()) {
        QVERIFY(QDir(AppDir()).mkpath(QString::fromStdString(folder) + "/sub"));
        QFile file(AppDir() + "/" + QString::fromStdString(folder) + "/sub/track.mp3");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("data");
    }

    // Three shuffle flags and the ten setters below make the 13 settings that
    // SwitchedSettingsAtDefault counts; the seven in kKeptSettings complete the twenty. Each value
    // here must differ from its default, or CheckUntouched would not get 0.
    for (ContentType kind : {ContentType::Music, ContentType::Video, ContentType::Photo})
        Settings::SetShuffle(kind, false);
    Settings::SetUseEqualizer(true);
    Settings::SetUseCrossfade(true);
    Settings::SetUpdateIntervalMinutes(15);
    Settings::SetAutoRunEnabled(true);
    Settings::SetMinimizeOnAutoRun(true);
    Settings::SetDelayValueSeconds(30);
    Settings::SetPhotosDurationSeconds(9);
    Settings::SetDislikesPopupShown(true);
    Settings::SetAutoPlayOnAppStart(true);
    Settings::SetAutoShowVideoPhoto(false);
    // Writes by key into the same file that KeptSettingsKept reads back. QSettings saves pending
    // changes when it is destroyed at the end of this function.
    QSettings file(QString::fromStdString(Settings::SettingsFileName()), QSettings::IniFormat);
    for (auto kept = kKeptSettings.begin(); kept != kKeptSettings.end(); ++kept)
        file.setValue(kept.key(), kept.value());
}

// Opens the connection, reads the names and closes it again, since GetDataBase returns a reference
// to shared state and not a private copy. The sort by name gives the fixed order that
// CheckUntouched compares with. An empty list means that the tables themselves are gone, not just
// their rows.
QStringList Tables()
{
    QSqlDatabase& database = DbManager::GetInstance()->GetDataBase();
    database.open();
    QStringList tables;
    QSqlQuery query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", database);
    while (query.next())
        tables << query.value(0).toString();
    database.close();
    return tables;
}

// Searches subfolders too, because FillLocalState puts its files in "sub". A folder that does not
// exist yields no entries, so a removed folder and an empty one give the same result.
QStringList MediaFiles()
{
    QStringList files;
    for (const std::string& folder : Core::ContentPlaying::ContentFilesHelper::ContentDirectoryNames()) {
        QDirIterator entries(AppDir() + "/" + QString::fromStdString(folder), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext())
            files << entries.next();
    }
    return files;
}

// True only for ReadResult::Found; every other result counts as not found. The secret that was
// read is discarded.
bool SecretFound(CredentialStore::Entry entry)
{
    std::string secret;
    return TestSupport::ReadSecret(entry, secret) == CredentialStore::ReadResult::Found;
}

// Returns a count and not a yes or no, so that one function serves both outcomes: 13 when all were
// reset, 0 when none was. If clearing missed only the crossfade flag, the result would be 12. A
// new setting needs a line here, a non-default value in FillLocalState and a new total in
// CheckCleared.
int SwitchedSettingsAtDefault()
{
    return int(Settings::GetShuffle(ContentType::Music) == Settings::sShuffleMusicDefaultValue)
        + int(Settings::GetShuffle(ContentType::Video) == Settings::sShuffleVideoDefaultValue)
        + int(Settings::GetShuffle(ContentType::Photo) == Settings::sShufflePhotoDefaultValue)
        + int(Settings::GetUseEqualizer() == Settings::sUseEqualizerDefaultValue)
        + int(Settings::GetUseCrossfade() == Settings::sUseCrossfadeDefaultValue)
        + int(Settings::GetUpdateIntervalMinutes() == Settings::sUpdateIntervalMinutesDefaultValue)
        + int(Settings::AutoRunEnabled() == Settings::sAutoRunDefaultValue)
        + int(Settings::MinimizeOnAutoRun() == Settings::sMinimizeDefaultValue)
        + int(Settings::GetDelayValueSeconds() == Settings::sDelayDefaultValue)
        + int(Settings::GetPhotosDurationSeconds() == Settings::sPhotosDurationDefaultValue)
        + int(Settings::DislikesPopupShown() == Settings::sDislikesPopupShownDefaultValue)
        + int(Settings::AutoPlayOnAppStart() == Settings::sAutoPlayOnAppStartDefaultValue)
        + int(Settings::AutoShowVideoPhoto() == Settings::sAutoShowVideoPhotoDefaultValue);
}

bool KeptSettingsKept()
{
    QSettings file(QString::fromStdString(Settings::SettingsFileName()), QSettings::IniFormat);
    for (auto kept = kKeptSettings.begin(); kept != kKeptSettings.end(); ++kept) {
        // Scalars are compared as text, so 4 and "4" count as equal whichever type the file gives
        // back. A list of numbers has no text form in QVariant, so equalizer_bands is decided by
        // the toList comparison.
        if (file.value(kept.key()).toString() != kept.value().toString()
            || file.value(kept.key()).toList() != kept.value().toList())
            return false;
    }
    return true;
}

// A failing check returns from this helper only: the checks after it are skipped, and the calling
// test continues with its next statement.
void CheckCleared()
{
    QCOMPARE(Tables(), QStringList());
    QVERIFY(!SecretFound(CredentialStore::Entry::Password));
    QVERIFY(!SecretFound(CredentialStore::Entry::Token));
    QCOMPARE(MediaFiles(), QStringList());
    QCOMPARE(SwitchedSettingsAtDefault(), 13);
    QVERIFY(KeptSettingsKept());
    QVERIFY(!UserEnvironment::UserIsSignedIn());
}

void CheckUntouched()
{
    QCOMPARE(Tables(), (QStringList{"playback_configuration", "playback_object", "reports", "server", "user"}));
    QVERIFY(SecretFound(CredentialStore::Entry::Password));
    QVERIFY(SecretFound(CredentialStore::Entry::Token));
    // One track.mp3 for each name in ContentDirectoryNames; a new media folder changes this
    // number.
    QCOMPARE(MediaFiles().size(), 4);
    QCOMPARE(SwitchedSettingsAtDefault(), 0);
    QVERIFY(KeptSettingsKept());
}

} // namespace

class SignOutTest : public AccountsFixture {
    Q_OBJECT

private slots:
    // The refused rows show the main distinction: with callbacks, a refusal gives "error" and
    // keeps everything; without callbacks, nobody could react to it, so the environment is cleared
    // all the same. Rows with no callbacks expect an empty `answered` list.
    void endingTheSignedInState_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("serviceFails");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<bool>("cleared");
        const QStringList signOut{"POST shop-1/sign_out"};
        const QStringList deletion{"GET shop-1/delete_account"};
        QTest::newRow("sign-out") << "signOut" << false << signOut << QStringList{"success"} << true;
        QTest::newRow("sign-out refused") << "signOut" << true << signOut << QStringList{"error"} << false;
        QTest::newRow("sign-out without callbacks") << "signOutOnly" << false << signOut << QStringList() << true;
        QTest::newRow("sign-out without callbacks, refused") << "signOutOnly" << true << signOut << QStringList() << true;
        QTest::newRow("account deletion") << "deleteAccount" << false << deletion << QStringList{"success"} << true;
        QTest::newRow("account deletion refused") << "deleteAccount" << true << deletion << QStringList{"error"} << false;
        QTest::newRow("local clearing") << "clearLocally" << false << QStringList() << QStringList() << true;
    }

    void endingTheSignedInState()
    {
        QFETCH(QString, operation);
        QFETCH(bool, serviceFails);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, answered);
        QFETCH(bool, cleared);
        const std::weak_ptr<UserEnvironment> environment = SignIn();
        // A playing player, made before the media files, which a player's start would drop.
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration({}));
        // This shared pointer keeps the player alive after the environment has ended, so its final
        // state can be read below. The environment itself is held only for the length of the
        // statement.
        const std::shared_ptr<Player> player = environment.lock()->GetContentPlayer();
        QVERIFY(player);
        player->Start();
        PlayerEvents screen;
        player->AddObserver(&screen);
        // Declared after `screen`, so it runs before `screen` is destroyed, also when a failed
        // check returns early.
        const auto detach = qScopeGuard([&] { player->RemoveObserver(&screen); });
        // Drops the entries made by signing in and starting the player, so that the log check at
        // the end concerns the operation under test.
        ClearLog();
        FillLocalState();
        if (serviceFails)
            service->SetFaults({{"sign_out", QJsonObject{{"api_error", 500000}}},
                                {"delete_account", QJsonObject{{"api_error", 500000}}}});

        Outcome outcome;
        if (operation == "signOut")
            environment.lock()->SignOut(outcome.OnSuccess(), outcome.OnError());
        else if (operation == "signOutOnly")
            environment.lock()->SignOut();
        else if (operation == "deleteAccount")
            environment.lock()->DeleteAccount(outcome.OnSuccess(), outcome.OnError());
        else
            environment.lock()->ClearStoredEnvironmentWithoutSigningOut();
        QTRY_COMPARE(RequestLog(*service), requests);
        // The event to wait for depends on the row: a call without callbacks can only be followed
        // by the environment's expiry, while an environment that stays can only be followed by its
        // callback.
        if (cleared)
            QTRY_VERIFY(environment.expired());
        else
            QTRY_VERIFY(outcome.Finished());
        // Leaves time for an unwanted second callback or a late log entry to arrive before the
        // exact comparisons below.
        QTest::qWait(200);

        QCOMPARE(outcome.events, answered);
        if (!answered.isEmpty() && answered.first() == "error")
            QCOMPARE(outcome.ErrorMessage(), QString::fromUtf8("Ошибка на сервере"));
        // The request must carry the token although clearing removes it from the credential store.
        // The service keeps the request, so this can be checked after the clearing.
        if (!requests.isEmpty())
            QCOMPARE(service->Requests()[0].Header("token"), QByteArray::fromStdString(kStandInToken));
        if (cleared)
            CheckCleared();
        else
            CheckUntouched();
        QCOMPARE(environment.expired(), cleared);
        // Clearing logs nothing. The tests' session bus has no screen-saver service; the bus says so
        // in answer to the player's first start, which may come after the log was cleared.
        QStringList logged = LogEntries();
        logged.removeAll(QString::fromUtf8("Хранитель экрана сеанса не отложен: на шине сеанса нет службы "
                                           "org.freedesktop.ScreenSaver"));
        QCOMPARE(logged, QStringList());
        // Clearing stops the player and tells its observers.
        QCOMPARE(player->CurrentState().playingNow, !cleared);
        // A cleared row needs at least one reported state, the last of them not playing. Where the
        // environment stays, either no report at all or a last report of playing passes.
        QCOMPARE(!screen.states.empty() && !screen.states.back().playingNow, cleared);
    }

    // The screens answer a failed sign-out by signing out locally.
    void localClearingAfterARefusedSignOut()
    {
        const std::weak_ptr<UserEnvironment> environment = SignIn();
        FillLocalState();
        service->SetFaults({{"sign_out", QJsonObject{{"status", 500}}}});
        Outcome outcome;
        // The callback can lock the environment again because it is still alive while the reply is
        // being handled; it ends once the handler returns, which the wait below observes.
        environment.lock()->SignOut(outcome.OnSuccess(), [&](std::shared_ptr<Core::DataTypes::Error>) {
            outcome.events << "error";
            environment.lock()->ClearStoredEnvironmentWithoutSigningOut();
        });
        QTRY_VERIFY(environment.expired());
        QCOMPARE(outcome.events, QStringList{"error"});
        CheckCleared();
        // Still one request: the local clearing inside the callback sent nothing to the service.
        QCOMPARE(RequestLog(*service), QStringList{"POST shop-1/sign_out"});
    }

    // The reply handler holds the environment until it returns; the clearing is done before the
    // caller hears of it.
    void environmentEndsWhenTheSignOutReplyIsHandled()
    {
        const std::weak_ptr<UserEnvironment> environment = SignIn();
        FillLocalState();
        bool aliveInCallback = false;
        // The placeholder tells a callback that never ran from one that found no tables, since the
        // expected result is an empty list.
        QStringList tablesInCallback{"not called"};
        environment.lock()->SignOut(
            [&] {
                aliveInCallback = !environment.expired();
                tablesInCallback = Tables();
            },
            {});
        QTRY_VERIFY(environment.expired());
        QVERIFY(aliveInCallback);
        QCOMPARE(tablesInCallback, QStringList());
        CheckCleared();
    }

    void clearedFromInsideGetSignedInEnvironment()
    {
        const std::weak_ptr<UserEnvironment> environment = SignIn();
        bool aliveAfterClearing = false;
        // `current` is what keeps the environment alive after the clearing, until the callback
        // returns. The callback runs inside the call, so the checks below need no waiting.
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> current) {
            current->ClearStoredEnvironmentWithoutSigningOut();
            aliveAfterClearing = !environment.expired();
        });
        QVERIFY(aliveAfterClearing);
        QVERIFY(environment.expired());
        bool called = false;
        // With nobody signed in, the callback is simply not called.
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment>) { called = true; });
        QVERIFY(!called);
    }

    // A caller still holds the cleared environment: its requests in flight answer nobody.
    void lateRepliesAfterClearing()
    {
        // The delay keeps both replies outstanding while the environment is cleared; the 700 ms
        // wait below outlasts the 300 ms.
        service->SetFaults({{"", QJsonObject{{"delay_ms", 300}}}});
        const std::shared_ptr<UserEnvironment> environment = SignInFromSavedData();
        Outcome playlists;
        Outcome signOut;
        environment->Playlists(Core::DataTypes::Playlists::Music, playlists.OnSuccess(), playlists.OnError());
        environment->SignOut(signOut.OnSuccess(), signOut.OnError());
        // Both requests must have reached the service before the clearing, or there would be no
        // replies in flight to test.
        QTRY_COMPARE(int(service->Requests().size()), 2);

        environment->ClearStoredEnvironmentWithoutSigningOut();
        // Puts back a folder that clearing removes. If the late sign-out reply still set off a
        // second clearing, the folder would be gone at the end.
        QVERIFY(QDir(AppDir()).mkpath("music"));
        QTest::qWait(700);
        QVERIFY(playlists.events.isEmpty());
        QVERIFY(signOut.events.isEmpty());
        QCOMPARE(LogEntries(), QStringList());
        QVERIFY(QDir(AppDir() + "/music").exists());
    }

    void accountErrorsReachTheListenerEachTime_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        QTest::newRow("wrong token") << 403010 << "wrongToken";
        QTest::newRow("blocked account") << 403003 << "blocked";
        QTest::newRow("object exported") << 403013 << "exported";
    }

    // The environment keeps no note of an error already reported, and does not end by itself.
    void accountErrorsReachTheListenerEachTime()
    {
        QFETCH(int, code);
        QFETCH(QString, told);
        const std::weak_ptr<UserEnvironment> environment = SignIn();
        RequestOutcome screens;
        // The three codes are spread over two listener interfaces, so the same object is
        // registered for both and any row can reach it.
        environment.lock()->SetUnathorizedErrorListener(&screens);
        environment.lock()->SetObjectExportedErrorListener(&screens);
        service->SetFaults({{"playlists/music", QJsonObject{{"api_error", code}}}});
        Outcome first;
        Outcome second;
        environment.lock()->Playlists(Core::DataTypes::Playlists::Music, first.OnSuccess(), first.OnError());
        // The first request is finished before the second is sent, so the two reports come from
        // separate replies. For 403010 the listener must record "wrongToken" twice.
        QTRY_VERIFY(first.Finished());
        environment.lock()->Playlists(Core::DataTypes::Playlists::Music, second.OnSuccess(), second.OnError());
        QTRY_VERIFY(second.Finished());
        QCOMPARE(screens.events, (QStringList{told, told}));
        QCOMPARE(first.events, QStringList{"error"});
        QVERIFY(!environment.expired());
        QVERIFY(UserEnvironment::UserIsSignedIn());
        // The environment is still alive here and outlasts `screens`, a local of this function, so
        // it must let go of the listener before the function returns.
        environment.lock()->SetUnathorizedErrorListener(nullptr);
        environment.lock()->SetObjectExportedErrorListener(nullptr);
    }

    // A listener that confirms the error at once ends the environment inside the reaction; the
    // request's own error callback is not reached: its connection has ended.
    void listenerClearsInsideTheReaction_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("wrong token") << 403010;
        QTest::newRow("blocked account") << 403003;
        QTest::newRow("object exported") << 403013;
    }

    void listenerClearsInsideTheReaction()
    {
        QFETCH(int, code);
        const std::weak_ptr<UserEnvironment> environment = SignIn();
        FillLocalState();
        // Holds the environment weakly, so the listener itself does not delay the expiry awaited
        // below.
        ClearingListener screens(environment);
        environment.lock()->SetUnathorizedErrorListener(&screens);
        environment.lock()->SetObjectExportedErrorListener(&screens);
        service->SetFaults({{"playlists/music", QJsonObject{{"api_error", code}}}});
        Outcome playlists;
        environment.lock()->Playlists(Core::DataTypes::Playlists::Music, playlists.OnSuccess(), playlists.OnError());
        QTRY_VERIFY(environment.expired());
        // Gives the request's own error callback time to show up, if it were still connected,
        // before the check that it was not called.
        QTest::qWait(200);
        QCOMPARE(screens.calls, 1);
        QVERIFY(screens.aliveAfterClearing);
        QVERIFY(playlists.events.isEmpty());
        CheckCleared();
    }

private:
    // Treats all three errors alike and counts them, so the test can require exactly one call
    // whichever code the service sent.
    class ClearingListener : public Core::UnauthorizedErrorListener, public Core::ObjectExportedErrorListener {
    public:
        explicit ClearingListener(std::weak_ptr<UserEnvironment> environment)
            : environment(std::move(environment))
        {
        }
        void OnWrongTokenError() override { Clear(); }
        void OnAccountIsBlockedError() override { Clear(); }
        void OnObjectExportedError() override { Clear(); }

        int calls = 0;
        bool aliveAfterClearing = false;

    private:
        void Clear()
        {
            ++calls;
            // The shared pointer from lock() is gone at the end of this statement, so the listener
            // adds no owner during the clearing. aliveAfterClearing is then true only if the code
            // that called the listener still holds the environment.
            UserEnvironment* raw = environment.lock().get();
            raw->ClearStoredEnvironmentWithoutSigningOut();
            aliveAfterClearing = !environment.expired();
        }
        std::weak_ptr<UserEnvironment> environment;
    };

    // The caller does not own it.
    std::weak_ptr<UserEnvironment> SignIn()
    {
        // The shared pointer is dropped on return and only a weak one is handed out, so the
        // environment lives on through its other owners. lateRepliesAfterClearing calls
        // SignInFromSavedData directly because it needs to be an owner.
        return SignInFromSavedData();
    }
};

// The application object comes first: the tests need its directory path and its event loop for
// replies and waits. The exit code is that of qExec, 0 when no test failed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    SignOutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SignOutTest.moc"
