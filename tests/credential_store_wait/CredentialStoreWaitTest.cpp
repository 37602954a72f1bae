#include "core/content_playing/Player.h"
#include "core/database/CredentialStore.h"
#include "core/database/DbManager.h"
#include "core/networking/JsonConverter.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AppLog.h"
#include "support/EngineMedia.h"
#include "support/HeldDataBase.h"
#include "support/NoSecretService.h"
#include "support/Screens.h"
#include "support/SecretServiceDaemon.h"
#include "support/SelfProbe.h"
#include "support/ServedConfiguration.h"
#include "support/ShellFixture.h"
#include "support/StoredSecrets.h"
#include "support/ToneFiles.h"
#include "support/UnlockDialogs.h"
#include "support/UnlockDialogsSeen.h"
#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"
#include "ui/desktop/CredentialStoreNoticeWidgetDesktop.h"
#include "ui/desktop/DatabaseHeldWidgetDesktop.h"
#include "ui/desktop/MusicPlaylistsWidgetDesktop.h"
#include "ui/desktop/ObjectsWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"
#include "ui/desktop/UnauthErrorWidgetDesktop.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using Core::DataTypes::Playback::Music;
using UI::Desktop::CredentialStoreLockedWidgetDesktop;
using UI::Desktop::CredentialStoreNoticeWidgetDesktop;
using UI::Desktop::DatabaseHeldWidgetDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using namespace TestSupport;

namespace {

const QString kWaiting = QString::fromUtf8("Не удалось прочитать данные входа из хранилища паролей: оно заблокировано "
                                           "или ещё не запущено. Вход сохранён; плеер ждёт, пока хранилище откроется");
const QString kRestored = QString::fromUtf8("Хранилище паролей открылось, вход восстановлен");
const QString kNoSignInInStore = QString::fromUtf8("Хранилище паролей открылось, но сохранённого входа в нём нет");
const QString kHeader = QString::fromUtf8("Хранилище паролей заблокировано");
const QString kLockedError = QString::fromUtf8("Хранилище паролей заблокировано: плеер обратится к серверу, как только "
                                               "оно откроется");
const QString kSwitchRefused = QString::fromUtf8("Хранилище паролей заблокировано: вход для другого объекта нельзя "
                                                 "сохранить, поэтому объект не сменён. Разблокируйте хранилище "
                                                 "паролей системы и повторите выбор");
const QString kNotRememberedHeader = QString::fromUtf8("Вход не запомнен");
const QString kNotRememberedEntry = QString::fromUtf8("вход действует, пока плеер открыт, и не будет запомнен");
const char kServerUrlVariable[] = "TEST_SERVER_URL";
// How playsWhileTheStoreIsClosed closes and opens the store, and the token the sign-in saved.
const char kCloseStoreVariable[] = "TEST_CLOSE_STORE";
const char kOpenStoreVariable[] = "TEST_OPEN_STORE";
const char kTokenVariable[] = "TEST_TOKEN";
const char kAutoPlayVariable[] = "TEST_AUTO_PLAY";

// The pause between two questions to the store; the store's own signal must come well before.
const int kLongRetryMs = 60000;
// Another program that holds the database: an exclusive transaction from "held" on until its
// standard input ends.
const char kHoldDatabase[] = "import sqlite3, sys\n"
                             "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                             "db.execute('BEGIN EXCLUSIVE')\n"
                             "print('held', flush=True)\n"
                             "sys.stdin.read()\n"
                             "db.execute('COMMIT')\n";

const QString kDatabaseHeld = QString::fromUtf8("База данных плеера (db.sqlite) занята другой программой или не "
                                                "открывается: плеер ждёт её и читает сохранённый вход снова каждую "
                                                "секунду");
const QString kDatabaseFree = QString::fromUtf8("База данных плеера снова читается: сохранённый вход прочитан");
// How often the start reads the saved sign-in again while the file is held.
const int kSavedSignInReadMs = 1000;
// Longer than a loaded machine keeps the GUI thread from its timers, far shorter than SQLite's 5 s wait.
const qint64 kLongestStallMs = 2500;

// The longest the GUI thread kept a 50 ms timer waiting while it lives, and how long it watched.
class GuiStalls {
public:
    GuiStalls()
    {
        sinceTick.start();
        watched.start();
        QObject::connect(&ticks, &QTimer::timeout, [this] { longest = std::max(longest, sinceTick.restart()); });
        ticks.start(50);
    }
    qint64 Longest() const { return std::max(longest, sinceTick.elapsed()); }
    qint64 Watched() const { return watched.elapsed(); }

private:
    QTimer ticks;
    QElapsedTimer sinceTick;
    QElapsedTimer watched;
    qint64 longest = 0;
};

int RetryMs()
{
    return qEnvironmentVariableIntValue("PLAYER_CREDENTIAL_STORE_RETRY_MS");
}

int Logged(const QString& entry)
{
    return int(LogEntries().count(entry));
}

bool SaveSignIn(const Core::DataTypes::Auth::Server& server)
{
    return Core::DataBase::DbManager::GetInstance()->SaveAuthData(StandInObject(), server, kLogin, kPassword,
                                                                  kStandInToken);
}

// A probe of its own: saves the sign-in for the stand-in at kServerUrlVariable. With an empty
// kTokenVariable the store keeps none of its secrets, as a keyring made anew would.
int SaveSignInProbe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Core::DataTypes::Auth::Server server;
    server.id = 1;
    server.name = "stand-in";
    server.url = qEnvironmentVariable(kServerUrlVariable).toStdString();
    if (!SaveSignIn(server))
        return 1;
    if (!qEnvironmentVariableIsSet(kTokenVariable) || !qEnvironmentVariableIsEmpty(kTokenVariable))
        return 0;
    using Entry = Core::DataBase::CredentialStore::Entry;
    return Core::DataBase::CredentialStore::Remove(Entry::Password) && Core::DataBase::CredentialStore::Remove(Entry::Token)
        ? 0
        : 1;
}

// A probe of its own: a start of the program as far as its first decision; writes whether it
// found a sign-in to restore.
int SignedInAtStartProbe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", Core::UserEnvironment::UserIsSignedIn() ? "signed in" : "not signed in");
    EndProbe(0);
}

// The user row's password and token columns, through a connection of the test's own; `write`
// gives them these values first, as an older player kept them.
QStringList ClearTextColumns(const QStringList& write = QStringList())
{
    QStringList columns;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase("QSQLITE", "older player");
        connection.setDatabaseName(QCoreApplication::applicationDirPath() + "/db.sqlite");
        if (connection.open()) {
            QSqlQuery query(connection);
            if (!write.isEmpty()) {
                query.prepare("UPDATE user SET password = ?, token = ?;");
                query.addBindValue(write.value(0));
                query.addBindValue(write.value(1));
                query.exec();
            }
            if (query.exec("SELECT password, token FROM user;") && query.next())
                columns << query.value(0).toString() << query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase("older player");
    return columns;
}

bool SignInStillSaved()
{
    Core::DataTypes::Auth::PlaybackObject object;
    Core::DataTypes::Auth::Server server;
    return Core::DataBase::DbManager::GetInstance()->SavedAuthDataWithoutSecrets(object, server)
        && object.code == StandInObject().code;
}

bool StoreConfiguration(const ServedConfiguration& configuration)
{
    const QByteArray body = QJsonDocument(QJsonObject{{"configuration", configuration.Json()}}).toJson();
    return Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(
        *Core::Networking::JsonConverter::PlaybackConfigurationFromResponse(QString::fromUtf8(body)));
}

long StoredVersion()
{
    Core::DataTypes::Playback::PlaybackConfiguration configuration;
    return Core::DataBase::DbManager::GetInstance()->SavedPlaybackConfiguration(configuration)
        ? long(configuration.version)
        : -1;
}

// How often the stand-in received the report.
int TimesReceived(const StandInService& service, const Core::Statistics::Report& report)
{
    int times = 0;
    for (const QJsonArray& batch : StatisticsBatches(service))
        times += int(std::count(batch.begin(), batch.end(), QJsonValue(ReportJson(report))));
    return times;
}

CredentialStoreNoticeWidgetDesktop* Notice(PlayerWidgetDesktop* shell)
{
    return shell->findChild<CredentialStoreNoticeWidgetDesktop*>();
}

std::shared_ptr<Core::ContentPlaying::Player> CurrentPlayer()
{
    std::shared_ptr<Core::ContentPlaying::Player> player;
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> environment) { player = environment->GetContentPlayer(); });
    return player;
}

} // namespace

// Each runs in a process whose session bus is its own, with a secret service that the probe
// starts, stops, locks and unlocks.
class CredentialStoreWaitProbes : public ShellFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ShellFixture::initTestCase();
        QVERIFY(!ToneFiles::Tone(QCoreApplication::applicationDirPath(), "m1.wav", 20).isEmpty());
    }

    void lockedAtStart()
    {
        StartsOnceTheStoreOpens(
            [this] {
                QVERIFY(SaveSignIn(StandInServer(*service)));
                QCOMPARE(keyring.LockLoginCollection(), QString());
            },
            [this] { QCOMPARE(keyring.UnlockLoginCollection(), QString()); });
        if (QTest::currentTestFailed())
            return;
        // Locked again under a running environment: what it was built with is enough for the
        // queries, which neither wait nor let anything else run inside them.
        QCOMPARE(keyring.LockLoginCollection(), QString());
        std::shared_ptr<Core::UserEnvironment> environment;
        Core::UserEnvironment::GetSignedInEnvironment(
            [&](std::shared_ptr<Core::UserEnvironment> current) { environment = current; });
        QVERIFY(environment);
        const auto delivered = std::make_shared<bool>(false);
        QTimer::singleShot(0, [delivered] { *delivered = true; });
        QElapsedTimer clock;
        clock.start();
        const auto object = environment->CurrentPlaybackObject();
        std::string email, phone, landing;
        const bool serverInfo = environment->GetServerInfo(email, phone, landing);
        const std::string account = environment->PersonalAccountPageUrl();
        QVERIFY(!*delivered);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(object && object->code == StandInObject().code);
        QVERIFY(serverInfo);
        QCOMPARE(QString::fromStdString(account), QString("http://127.0.0.1"));
    }

    // The sign-in was saved by an earlier run, which talked to the service; this run never has.
    void serviceComesLater()
    {
        StartsOnceTheStoreOpens(
            [this] {
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(kServerUrlVariable, service->BaseUrl());
                const ProbeRun run = RunProbeIn("saveSignIn", environment);
                QVERIFY2(run.exitCode == 0, run.output + run.errors);
                keyring.Stop();
            },
            [this] { QVERIFY(keyring.Start()); });
    }

    // A sign-in saved with a configuration stored and its music on disk; the store closed at
    // start as kCloseStoreVariable says ("lock" or "stop"), and opened, as kOpenStoreVariable
    // says, once tracks have played ("afterTracks") or as soon as the shell shows ("atOnce").
    void playsWhileTheStoreIsClosed()
    {
        const bool stopService = qEnvironmentVariable(kCloseStoreVariable) == "stop";
        const bool afterTracks = qEnvironmentVariable(kOpenStoreVariable) == "afterTracks";
        const std::string token = qEnvironmentVariable(kTokenVariable).toStdString();
        QVERIFY(keyring.Start());
        StoreMusic();
        if (QTest::currentTestFailed())
            return;
        if (stopService) {
            // By an earlier run, as serviceComesLater has it: this one never talks to the service
            // before it comes.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(kServerUrlVariable, service->BaseUrl());
            const ProbeRun run = RunProbeIn("saveSignIn", environment);
            QVERIFY2(run.exitCode == 0, run.output + run.errors);
            keyring.Stop();
        } else {
            QVERIFY(Core::DataBase::DbManager::GetInstance()->SaveAuthData(StandInObject(), StandInServer(*service),
                                                                           kLogin, kPassword, token));
            QCOMPARE(keyring.LockLoginCollection(), QString());
        }
        ClearLog();
        service->ClearRequests();

        MakeWindow();
        QTRY_VERIFY(TopAs<PlayerWidgetDesktop>());
        const QPointer<PlayerWidgetDesktop> shell = TopAs<PlayerWidgetDesktop>();
        QVERIFY(Notice(shell));
        QVERIFY(WaitForRendering(shell));
        QVERIFY(TextShown(Notice(shell), kHeader));
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Notice(shell))->rootObject()), QStringList());
        // The shell shows mostly its side bar's colour.
        for (bool dark : {false, true}) {
            UseTheme(dark);
            const QString problem = ScreenshotProblem(
                SaveScreenshot(window.get(), "shell-" + qEnvironmentVariable(kCloseStoreVariable)),
                UI::UiKit::GetInstance()->SideBarBackgroundColor());
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        // Its text whole in the smallest window too, however many lines it takes there.
        QVERIFY(ResizeWindow(UsualWindows().front()));
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Notice(shell))->rootObject()), QStringList());

        std::vector<Core::Statistics::Report> playedWhileClosed;
        if (afterTracks) {
            QTRY_VERIFY_WITH_TIMEOUT(CurrentPlayer() && CurrentPlayer()->CurrentState().playingNow, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(StoredReports().size() >= 2, 30000);
            // The pages that ask the service say why they cannot, and ask nothing.
            ClickSideBar(shell, "Музыка");
            QTRY_VERIFY(TopAs<PlayerWidgetDesktop>() && PageStack(shell)->currentWidget()
                        && qobject_cast<UI::Desktop::MusicPlaylistsWidgetDesktop*>(PageStack(shell)->currentWidget()));
            QTRY_VERIFY(TextShown(PageStack(shell)->currentWidget(), kLockedError));
            ClickSideBar(shell, "Ваши объекты");
            QTRY_VERIFY(qobject_cast<UI::Desktop::ObjectsWidgetDesktop*>(PageStack(shell)->currentWidget()));
            QTRY_VERIFY(TextShown(PageStack(shell)->currentWidget(), kLockedError));
            QVERIFY(Notice(shell) && Notice(shell)->isVisible());
            ClickSideBar(shell, "Плеер");
            playedWhileClosed = StoredReports();
        }
        const auto player = CurrentPlayer();
        QVERIFY(player);
        QCOMPARE(int(service->Requests().size()), 0);
        QCOMPARE(Logged(kWaiting), 1);

        if (stopService)
            QVERIFY(keyring.Start());
        else
            QCOMPARE(keyring.UnlockLoginCollection(), QString());
        if (token.empty()) {
            // Nothing can restore the sign-in: the music stops and the sign-in screen comes.
            QTRY_VERIFY_WITH_TIMEOUT(TopAs<UI::Desktop::SignInWidgetDesktop>(), 15000);
            QCOMPARE(Logged(kNoSignInInStore), 1);
            QVERIFY(!player->CurrentState().playingNow);
            for (const auto& request : service->Requests())
                QVERIFY2(!request.Path().contains("/shop-1/"), request.target.constData());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!Notice(shell), 15000);
        QCOMPARE(Logged(kRestored), 1);
        if (token != kStandInToken) {
            // As any request the service refuses the token of.
            QTRY_VERIFY_WITH_TIMEOUT(TopAs<UI::Desktop::UnauthErrorWidgetDesktop>(), 15000);
            QVERIFY(TextShown(Top(), "Ошибка авторизации"));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(StoredVersion(), 2L, 15000);
        // The reports of the closed store go out once, and those of later tracks as usual.
        ReportsReachTheServiceOnce(playedWhileClosed, 15000);
        if (QTest::currentTestFailed())
            return;
        for (const auto& request : service->Requests()) {
            if (request.Path().contains("/shop-1/") && !request.Path().contains("/media/"))
                QCOMPARE(request.Header("token"), QByteArray("tok-1"));
        }
        // Played on throughout, by the same player.
        QCOMPARE(CurrentPlayer(), player);
        QVERIFY(player->CurrentState().playingNow);
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell.data());
    }

    // The desktop's unlock dialog on this display, and nobody at it: the stored configuration
    // plays, and an unlock made elsewhere while a dialog stays open restores the sign-in. The
    // person who cancels the dialog later finds the sign-in whole.
    void unlockDialogNobodyAnswers()
    {
        QVERIFY(keyring.Start());
        StoreMusic();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(SaveSignIn(StandInServer(*service)));
        QCOMPARE(keyring.LockLoginCollection(), QString());
        ClearLog();
        service->ClearRequests();

        const UnlockDialogsSeen dialogs;
        MakeWindow();
        QTRY_VERIFY_WITH_TIMEOUT(TopAs<PlayerWidgetDesktop>() && CurrentPlayer()
                                     && CurrentPlayer()->CurrentState().playingNow,
                                 45000);
        const QPointer<PlayerWidgetDesktop> shell = TopAs<PlayerWidgetDesktop>();
        QVERIFY(Notice(shell));
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().size() >= 2, 30000);
        QVERIFY2(dialogs.Count() <= 1, qPrintable(QString("%1 unlock dialogs").arg(dialogs.Count())));

        // The player's own dialog or, when it asked for none, another program's.
        if (UnlockDialogWindows().isEmpty())
            QCOMPARE(keyring.AskForUnlock(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!UnlockDialogWindows().isEmpty(), 15000);
        const std::vector<Core::Statistics::Report> playedWhileClosed = StoredReports();
        QCOMPARE(keyring.UnlockLoginCollection(), QString());
        ReportsReachTheServiceOnce(playedWhileClosed, 60000);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Logged(kRestored), 1);
        QVERIFY(!Notice(shell));

        QVERIFY(CancelUnlockDialogs());
        QTRY_VERIFY(UnlockDialogWindows().isEmpty());
        // "Ваши объекты" asks the service with the saved password.
        std::shared_ptr<Core::UserEnvironment> environment;
        Core::UserEnvironment::GetSignedInEnvironment(
            [&](std::shared_ptr<Core::UserEnvironment> current) { environment = current; });
        QVERIFY(environment);
        const auto listed = std::make_shared<std::optional<QString>>();
        environment->PlaybackObjects(
            [listed](Core::UserEnvironment::PlaybackObjectList objects) {
                *listed = objects.empty() ? QString("no objects") : QString();
            },
            [listed](std::shared_ptr<Core::DataTypes::Error> error) { *listed = QString::fromStdString(error->message); });
        QTRY_VERIFY_WITH_TIMEOUT(listed->has_value(), 15000);
        QCOMPARE(**listed, QString());
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell.data());
        QVERIFY(CurrentPlayer()->CurrentState().playingNow);
    }

    // An older player's database, its secrets in the user row, the collection locked and gcr's
    // dialog on this display with nobody at it: the start plays and talks to the service with
    // them at once, without the dialog; they go into the store once it is unlocked elsewhere.
    void olderDatabaseWhileLocked()
    {
        QVERIFY(keyring.Start());
        StoreMusic();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(SaveSignIn(StandInServer(*service)));
        using Core::DataBase::CredentialStore;
        QVERIFY(CredentialStore::Remove(CredentialStore::Entry::Password));
        QVERIFY(CredentialStore::Remove(CredentialStore::Entry::Token));
        const QStringList secrets{QString::fromStdString(kPassword), QString::fromStdString(kStandInToken)};
        QCOMPARE(ClearTextColumns(secrets), secrets);
        QCOMPARE(keyring.LockLoginCollection(), QString());
        ClearLog();
        service->ClearRequests();

        const UnlockDialogsSeen dialogs;
        MakeWindow();
        QTRY_VERIFY_WITH_TIMEOUT(TopAs<PlayerWidgetDesktop>() && CurrentPlayer()
                                     && CurrentPlayer()->CurrentState().playingNow,
                                 45000);
        const auto tokenSent = [this] {
            const auto requests = service->Requests();
            return std::any_of(requests.begin(), requests.end(),
                               [](const auto& request) { return request.Header("token") == "tok-1"; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(tokenSent(), 15000);
        QCOMPARE(ClearTextColumns(), secrets);

        QCOMPARE(keyring.UnlockLoginCollection(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(ClearTextColumns(), (QStringList{"", ""}), 60000);
        QVERIFY2(dialogs.Count() <= 1, qPrintable(QString("%1 unlock dialogs").arg(dialogs.Count())));
        std::string secret;
        QCOMPARE(ReadSecret(CredentialStore::Entry::Password, secret), CredentialStore::ReadResult::Found);
        QCOMPARE(secret, kPassword);
        QCOMPARE(ReadSecret(CredentialStore::Entry::Token, secret), CredentialStore::ReadResult::Found);
        QCOMPARE(secret, kStandInToken);
        QVERIFY(CurrentPlayer()->CurrentState().playingNow);
        const ProbeRun next = RunProbeIn("signedInAtStart", QProcessEnvironment::systemEnvironment());
        QCOMPARE(next.output.trimmed(), QByteArray("signed in"));
    }

    // Another program holds the database for longer than SQLite waits while the store stays
    // closed, as kCloseStoreVariable says: the checks that meet the held file try again, and the
    // sign-in comes back once the file is free and the store opens.
    void databaseHeldElsewhere()
    {
        const bool stopService = qEnvironmentVariable(kCloseStoreVariable) == "stop";
        QVERIFY(keyring.Start());
        StoreMusic();
        if (QTest::currentTestFailed())
            return;
        if (stopService) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(kServerUrlVariable, service->BaseUrl());
            const ProbeRun run = RunProbeIn("saveSignIn", environment);
            QVERIFY2(run.exitCode == 0, run.output + run.errors);
            keyring.Stop();
        } else {
            QVERIFY(SaveSignIn(StandInServer(*service)));
            QCOMPARE(keyring.LockLoginCollection(), QString());
        }
        ClearLog();
        service->ClearRequests();
        MakeWindow();
        QTRY_VERIFY_WITH_TIMEOUT(TopAs<PlayerWidgetDesktop>() && CurrentPlayer()
                                     && CurrentPlayer()->CurrentState().playingNow,
                                 30000);
        const QPointer<PlayerWidgetDesktop> shell = TopAs<PlayerWidgetDesktop>();
        const auto player = CurrentPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().size() >= 2, 30000);
        // Paused, nothing but the checks reads the file.
        player->TogglePlayback();
        QTRY_VERIFY(!player->CurrentState().playingNow);
        const std::vector<Core::Statistics::Report> playedWhileClosed = StoredReports();

        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start("python3", {"-c", kHoldDatabase, QCoreApplication::applicationDirPath() + "/db.sqlite"});
        QVERIFY(holder.waitForReadyRead(15000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("held"));
        // Ten checks meet the held file, none of them standing the GUI thread still in SQLite's wait.
        {
            const GuiStalls stalls;
            QTRY_VERIFY_WITH_TIMEOUT(stalls.Watched() > 10 * RetryMs() || Logged(kNoSignInInStore) > 0, 60000);
            QVERIFY2(stalls.Longest() < kLongestStallMs, qPrintable(QString::number(stalls.Longest())));
        }
        QCOMPARE(Logged(kNoSignInInStore), 0);
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell.data());
        QVERIFY(Notice(shell));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(15000));
        QCOMPARE(holder.exitCode(), 0);
        if (stopService)
            QVERIFY(keyring.Start());
        else
            QCOMPARE(keyring.UnlockLoginCollection(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!Notice(shell), 15000);
        QCOMPARE(Logged(kRestored), 1);
        QCOMPARE(Logged(kNoSignInInStore), 0);
        QCOMPARE(CurrentPlayer(), player);
        player->TogglePlayback();
        ReportsReachTheServiceOnce(playedWhileClosed, 15000);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell.data());
        QVERIFY(player->CurrentState().playingNow);
    }

    // A start while another program holds the database: a screen says what the player waits for
    // while it reads the saved sign-in again until the file is free, never taking it for none.
    void databaseHeldAtStart()
    {
        QVERIFY(keyring.Start());
        StoreMusic();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(SaveSignIn(StandInServer(*service)));
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start("python3", {"-c", kHoldDatabase, QCoreApplication::applicationDirPath() + "/db.sqlite"});
        QVERIFY(holder.waitForReadyRead(15000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("held"));
        ClearLog();

        // The window says at once what it waits for, and says it while the reads go on each second.
        {
            const GuiStalls stalls;
            MakeWindow();
            QTRY_VERIFY_WITH_TIMEOUT(TopAs<DatabaseHeldWidgetDesktop>(), 2000);
            QVERIFY(WaitForRendering(Top()));
            QVERIFY(TextShown(Top(), "Плеер ждёт свою базу данных"));
            QCOMPARE(TextsNotWhole(QuickWidgetOf(Top())->rootObject()), QStringList());
            const QString problem = ScreenshotsOfBothThemes("database-held");
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            QTRY_VERIFY_WITH_TIMEOUT(stalls.Watched() > 5 * kSavedSignInReadMs
                                         || TopAs<UI::Desktop::SignInWidgetDesktop>(),
                                     60000);
            QVERIFY2(stalls.Longest() < kLongestStallMs, qPrintable(QString::number(stalls.Longest())));
        }
        QVERIFY(TopAs<DatabaseHeldWidgetDesktop>());
        QCOMPARE(Stack()->count(), 1);
        QCOMPARE(Logged(kDatabaseHeld), 1);

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(15000));
        QCOMPARE(holder.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(TopAs<PlayerWidgetDesktop>() && CurrentPlayer()
                                     && CurrentPlayer()->CurrentState().playingNow,
                                 30000);
        QCOMPARE(Stack()->count(), 1);
        QCOMPARE(Logged(kDatabaseHeld), 1);
        QCOMPARE(Logged(kDatabaseFree), 1);
        QVERIFY(SignInStillSaved());
    }

    // The waiting screen without a configuration to play: what it promises, and its way out.
    void signsInAgain()
    {
        const bool autoPlay = qEnvironmentVariableIntValue(kAutoPlayVariable) != 0;
        QVERIFY(keyring.Start());
        Core::Settings::SetAutoPlayOnAppStart(autoPlay);
        ServeMusic();
        QVERIFY(SaveSignIn(StandInServer(*service)));
        QCOMPARE(keyring.LockLoginCollection(), QString());
        service->ClearRequests();

        MakeWindow();
        QTRY_VERIFY(TopAs<CredentialStoreLockedWidgetDesktop>());
        QVERIFY(WaitForRendering(Top()));
        const QString subtitle = TextOf("subtitleText");
        QCOMPARE(subtitle.contains("воспроизведение начнётся само"), autoPlay);
        QCOMPARE(subtitle.contains("Воспроизведение при запуске выключено"), !autoPlay);
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Top())->rootObject()), QStringList());
        const QString problem = ScreenshotsOfBothThemes(QString("waiting-auto-play-%1").arg(int(autoPlay)));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // Cancelled, it waits on.
        Click(Item("signInAgainButton"));
        QTRY_VERIFY(TopAs<UI::Desktop::SkippableDialogWidgetDesktop>());
        QVERIFY(WaitForRendering(Top()));
        QVERIFY(TextShown(Top(), "Войти заново"));
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Top())->rootObject()), QStringList());
        Click(Item("cancelButton"));
        QTRY_VERIFY(TopAs<CredentialStoreLockedWidgetDesktop>());
        QVERIFY(SignInStillSaved());

        Click(Item("signInAgainButton"));
        QTRY_VERIFY(TopAs<UI::Desktop::SkippableDialogWidgetDesktop>());
        QVERIFY(WaitForRendering(Top()));
        Click(Item("okButton"));
        QTRY_VERIFY(TopAs<UI::Desktop::SignInWidgetDesktop>());
        QCOMPARE(Stack()->count(), 1);
        QVERIFY(!SignInStillSaved());
        for (const auto& request : service->Requests())
            QVERIFY2(!request.HasHeader("token"), request.target.constData());

        SignsInForThisRun();
    }

    // Signed out while the store is locked: what the sign-out could not take from the store
    // stands in the way of no later sign-in.
    void signsOutWhileLocked()
    {
        QVERIFY(keyring.Start());
        ServeMusic();
        PlayerWidgetDesktop* shell = StartSignedIn(StandInServer(*service));
        QVERIFY(shell);
        QCOMPARE(keyring.LockLoginCollection(), QString());
        QVERIFY(SignOut(shell));
        QVERIFY(!SignInStillSaved());

        SignsInForThisRun();
    }

    // Locked again after the start: a switch of the object that could not be saved is refused
    // before the service hears of it, and the saved sign-in stays as it was.
    void refusesASwitchItCannotSave()
    {
        PlayerWidgetDesktop* shell = nullptr;
        QPointer<QWidget> page;
        OpenObjectsPage(shell, page);
        if (QTest::currentTestFailed())
            return;
        const QString other = QString::fromStdString(SecondObject().name);
        QCOMPARE(keyring.LockLoginCollection(), QString());
        service->ClearRequests();

        Click(TextShown(page, other));
        QTRY_VERIFY(TopAs<UI::Desktop::SkippableDialogWidgetDesktop>());
        QVERIFY(WaitForRendering(Top()));
        Click(Item("okButton"));
        QTRY_VERIFY(TextShown(page, kSwitchRefused));
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell);
        QCOMPARE(TextsNotWhole(QuickWidgetOf(page)->rootObject()), QStringList());
        const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "switch-refused"),
                                                  UI::UiKit::GetInstance()->ScreenBackgroundColor());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const auto& request : service->Requests())
            QVERIFY2(!request.Path().contains("sign_"), request.target.constData());
        QVERIFY(SignInStillSaved());
        QCOMPARE(keyring.UnlockLoginCollection(), QString());
        using Entry = Core::DataBase::CredentialStore::Entry;
        std::string secret;
        QCOMPARE(ReadSecret(Entry::Token, secret), Core::DataBase::CredentialStore::ReadResult::Found);
        QCOMPARE(secret, kStandInToken);
        QCOMPARE(ReadSecret(Entry::Password, secret), Core::DataBase::CredentialStore::ReadResult::Found);
        QCOMPARE(secret, kPassword);
    }

    // The store locks while the switch is under way, after the old object was signed out on the
    // service: the new object's sign-in holds for this run, and the shell says so.
    void switchesWhileTheStoreLocks()
    {
        PlayerWidgetDesktop* shell = nullptr;
        QPointer<QWidget> page;
        OpenObjectsPage(shell, page);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!Notice(shell));
        const QString other = QString::fromStdString(SecondObject().name);
        service->SetFaults(QJsonObject{{"sign_out", QJsonObject{{"delay_ms", 2000}}}});
        service->ClearRequests();

        Click(TextShown(page, other));
        QTRY_VERIFY(TopAs<UI::Desktop::SkippableDialogWidgetDesktop>());
        QVERIFY(WaitForRendering(Top()));
        Click(Item("okButton"));
        QTRY_VERIFY(!service->RequestsTo("sign_out").empty());
        QCOMPARE(keyring.LockLoginCollection(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(Notice(shell), 30000);
        QVERIFY(WaitForRendering(Notice(shell)));
        QVERIFY(TextShown(Notice(shell), kNotRememberedHeader));
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell);
        QTRY_COMPARE(TextsNotWhole(QuickWidgetOf(Notice(shell))->rootObject()), QStringList());
        QVERIFY(ResizeWindow(UsualWindows().front()));
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Notice(shell))->rootObject()), QStringList());
        const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "switched-not-remembered"),
                                                  UI::UiKit::GetInstance()->SideBarBackgroundColor());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        Core::DataTypes::Auth::PlaybackObject object;
        Core::DataTypes::Auth::Server server;
        QVERIFY(Core::DataBase::DbManager::GetInstance()->SavedAuthDataWithoutSecrets(object, server));
        QCOMPARE(object.code, SecondObject().code);
        // The new object's configuration is asked for.
        QTRY_VERIFY(!service->RequestsTo("/playback/configuration_v2").empty());

        QCOMPARE(keyring.UnlockLoginCollection(), QString());
        const ProbeRun next = RunProbeIn("signedInAtStart", QProcessEnvironment::systemEnvironment());
        QCOMPARE(next.output.trimmed(), QByteArray("not signed in"));
    }

    // Another program holds the database while the switch is under way, after the old object was
    // signed out on the service, until the switch has given up saving it: the new object's
    // sign-in holds for this run, and the shell says so.
    void switchesWhileTheDatabaseIsHeld()
    {
        PlayerWidgetDesktop* shell = nullptr;
        QPointer<QWidget> page;
        OpenObjectsPage(shell, page);
        if (QTest::currentTestFailed())
            return;
        const QString other = QString::fromStdString(SecondObject().name);
        service->SetFaults(QJsonObject{{"sign_out", QJsonObject{{"delay_ms", 3000}}}});
        service->ClearRequests();

        Click(TextShown(page, other));
        QTRY_VERIFY(TopAs<UI::Desktop::SkippableDialogWidgetDesktop>());
        QVERIFY(WaitForRendering(Top()));
        Click(Item("okButton"));
        QTRY_VERIFY(!service->RequestsTo("sign_out").empty());
        HeldDataBase held(HeldDataBase::Hold::Exclusive, kNotRememberedEntry);
        QVERIFY(held.IsHeld());
        QVERIFY(service->RequestsTo("sign_in").empty());
        QTRY_VERIFY_WITH_TIMEOUT(Notice(shell), 30000);
        QVERIFY(WaitForRendering(Notice(shell)));
        QVERIFY(TextShown(Notice(shell), kNotRememberedHeader));
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell);
        QVERIFY(held.Release());
        std::shared_ptr<Core::UserEnvironment> environment;
        Core::UserEnvironment::GetSignedInEnvironment(
            [&](std::shared_ptr<Core::UserEnvironment> current) { environment = current; });
        QVERIFY(environment && !environment->SignInRemembered());
        QCOMPARE(environment->CurrentPlaybackObject()->code, SecondObject().code);
        // The new object's configuration is asked for, with its token.
        const auto configurations = service->RequestsTo("/playback/configuration_v2");
        QVERIFY(!configurations.empty());
        for (const auto& request : configurations) {
            QVERIFY2(request.Path().contains(QByteArray::fromStdString(SecondObject().code)), request.target.constData());
            QCOMPARE(request.Header("token"), QByteArray("tok-2"));
        }
        const ProbeRun next = RunProbeIn("signedInAtStart", QProcessEnvironment::systemEnvironment());
        QCOMPARE(next.output.trimmed(), QByteArray("not signed in"));
    }

private:
    // A start signed in with the keyring open, and its page of objects once it lists the second.
    void OpenObjectsPage(PlayerWidgetDesktop*& shell, QPointer<QWidget>& page)
    {
        QVERIFY(keyring.Start());
        shell = StartSignedIn(StandInServer(*service));
        QVERIFY(shell);
        ClickSideBar(shell, "Ваши объекты");
        QTRY_VERIFY((page = qobject_cast<UI::Desktop::ObjectsWidgetDesktop*>(PageStack(shell)->currentWidget())));
        QTRY_VERIFY(TextShown(page, QString::fromStdString(SecondObject().name)));
        QVERIFY(WaitForRendering(page));
    }

    // The stand-in serves a configuration of one music track for every object.
    void ServeMusic()
    {
        ServedConfiguration configuration(1, service->MediaUrl());
        configuration.AddTrack(Music, 1, QCoreApplication::applicationDirPath() + "/m1.wav");
        configuration.AddPlaylist(1, Music, {1});
        configuration.AddPeriod(QDate::currentDate().toString("dd.MM.yyyy"), "day", "00:00", "00:00", 1);
        service->SetState(configuration.ServedIn(ServiceState()));
    }

    // From the sign-in screen with the store locked: the sign-in holds for this run, says so and
    // plays; the next start finds no sign-in, also once the store is open.
    void SignsInForThisRun()
    {
        PlayerWidgetDesktop* shell = SignIn();
        QVERIFY(shell);
        QVERIFY(Notice(shell));
        QVERIFY(WaitForRendering(Notice(shell)));
        QVERIFY(TextShown(Notice(shell), kNotRememberedHeader));
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Notice(shell))->rootObject()), QStringList());
        QVERIFY(WaitForNowPlayingLoad(shell));
        Click(FindItem(PageStack(shell)->currentWidget(), "playButton"));
        QTRY_VERIFY_WITH_TIMEOUT(CurrentPlayer() && CurrentPlayer()->CurrentState().playingNow, 15000);
        QCOMPARE(TopAs<PlayerWidgetDesktop>(), shell);
        QVERIFY(ResizeWindow(UsualWindows().front()));
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Notice(shell))->rootObject()), QStringList());
        const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "not-remembered"),
                                                  UI::UiKit::GetInstance()->SideBarBackgroundColor());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        QCOMPARE(keyring.UnlockLoginCollection(), QString());
        const ProbeRun next = RunProbeIn("signedInAtStart", QProcessEnvironment::systemEnvironment());
        QCOMPARE(next.output.trimmed(), QByteArray("not signed in"));
    }

    // Automatic play, a configuration stored with its music on disk, and a newer version of the
    // same music on the stand-in.
    void StoreMusic()
    {
        Core::Settings::SetAutoPlayOnAppStart(true);
        const QString music = QCoreApplication::applicationDirPath() + "/music/";
        ServedConfiguration stored(1, service->MediaUrl());
        ServedConfiguration served(2, service->MediaUrl());
        for (int id = 1; id <= 3; ++id) {
            const QString file = QString("m%1.wav").arg(id);
            QVERIFY(WriteMediaFile(Music, file, 2, 300 + 100 * id));
            for (ServedConfiguration* configuration : {&stored, &served})
                configuration->AddTrack(Music, id, music + file);
        }
        for (ServedConfiguration* configuration : {&stored, &served}) {
            configuration->AddPlaylist(1, Music, {1, 2, 3});
            configuration->AddPeriod(QDate::currentDate().toString("dd.MM.yyyy"), "day", "00:00", "00:00", 1);
        }
        QVERIFY(StoreConfiguration(stored));
        service->SetState(served.ServedIn(ServiceState()));
    }

    // Once the stand-in has the reports played while the store was closed, and one of a later
    // track: each of the first reached it once.
    void ReportsReachTheServiceOnce(const std::vector<Core::Statistics::Report>& playedWhileClosed, int timeoutMs)
    {
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(playedWhileClosed.begin(), playedWhileClosed.end(),
                                             [this](const auto& report) { return TimesReceived(*service, report) > 0; }),
                                 timeoutMs);
        const auto reportedLater = [&] {
            int count = 0;
            for (const QJsonArray& batch : StatisticsBatches(*service))
                count += batch.size();
            return count > int(playedWhileClosed.size());
        };
        QTRY_VERIFY_WITH_TIMEOUT(reportedLater(), 30000);
        for (const auto& report : playedWhileClosed)
            QCOMPARE(TimesReceived(*service, report), 1);
    }

    // With a sign-in that `closeStore` saves and whose secrets it makes unreadable, the program waits on its
    // screen, keeps the sign-in, and once `openStore` has run opens the shell and plays, as
    // automatic play says, without a hand on it.
    void StartsOnceTheStoreOpens(const std::function<void()>& closeStore, const std::function<void()>& openStore)
    {
        QVERIFY(keyring.Start());
        Core::Settings::SetAutoPlayOnAppStart(true);
        ServedConfiguration configuration(1, service->MediaUrl());
        configuration.AddTrack(Music, 1, QCoreApplication::applicationDirPath() + "/m1.wav");
        configuration.AddPlaylist(1, Music, {1});
        configuration.AddPeriod(QDate::currentDate().toString("dd.MM.yyyy"), "day", "00:00", "00:00", 1);
        service->SetState(configuration.ServedIn(ServiceState()));
        closeStore();
        if (QTest::currentTestFailed())
            return;
        ClearLog();
        service->ClearRequests();

        MakeWindow();
        QTRY_VERIFY(TopAs<CredentialStoreLockedWidgetDesktop>());
        QVERIFY(WaitForRendering(Top()));
        QVERIFY(TextShown(Top(), kHeader));
        const QString problem = ScreenshotsOfBothThemes(QTest::currentTestFunction());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(Logged(kWaiting), 1);

        // Waiting drops nothing and asks nothing of the service, also when it asks the store again.
        QTest::qWait(1000);
        QVERIFY(TopAs<CredentialStoreLockedWidgetDesktop>());
        QVERIFY(SignInStillSaved());
        QCOMPARE(Logged(kWaiting), 1);
        QVERIFY(service->Requests().empty());

        openStore();
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(TopAs<PlayerWidgetDesktop>(), 5000);
        if (RetryMs() == kLongRetryMs)
            QVERIFY2(clock.elapsed() < kLongRetryMs / 4, "the shell came with the next retry, not with the store's signal");
        QCOMPARE(Stack()->count(), 1);
        QCOMPARE(Logged(kRestored), 1);
        QTRY_VERIFY_WITH_TIMEOUT(CurrentPlayer() && CurrentPlayer()->CurrentState().playingNow, 15000);
        QVERIFY(SignInStillSaved());
    }

    SecretServiceDaemon keyring;
};

class CredentialStoreWaitTest : public QObject {
    Q_OBJECT

private slots:
    void waitsForTheStore_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<int>("retryMs");
        QTest::newRow("collection locked at start") << "lockedAtStart" << kLongRetryMs;
        QTest::newRow("collection locked at start, asked again meanwhile") << "lockedAtStart" << 150;
        QTest::newRow("no secret service yet") << "serviceComesLater" << kLongRetryMs;
    }

    void playsWhileTheStoreIsClosed_data()
    {
        QTest::addColumn<QString>("closeStore");
        QTest::addColumn<QString>("openStore");
        QTest::addColumn<QString>("token");
        const QString token = QString::fromStdString(kStandInToken);
        QTest::newRow("collection locked, unlocked after tracks played") << "lock" << "afterTracks" << token;
        QTest::newRow("collection locked, unlocked before the first track") << "lock" << "atOnce" << token;
        QTest::newRow("no secret service, started after tracks played") << "stop" << "afterTracks" << token;
        QTest::newRow("no secret service, started without the sign-in") << "stop" << "afterTracks" << "";
        QTest::newRow("unlocked with a token the service refuses") << "lock" << "atOnce" << "tok-old";
    }

    void playsWhileTheStoreIsClosed()
    {
        QFETCH(QString, closeStore);
        QFETCH(QString, openStore);
        QFETCH(QString, token);
        QProcessEnvironment environment = ProbeEnvironment(kLongRetryMs);
        environment.insert(kCloseStoreVariable, closeStore);
        environment.insert(kOpenStoreVariable, openStore);
        environment.insert(kTokenVariable, token);
        environment.insert("PLAYER_MUSIC_REPORT_HOLD_MS", "500");
        RunProbeKeepingItsOutput("playsWhileTheStoreIsClosed", environment, closeStore + "-" + openStore + "-" + token);
    }

    void signsInAgain_data()
    {
        QTest::addColumn<bool>("autoPlay");
        QTest::newRow("auto-play at start") << true;
        QTest::newRow("no auto-play at start") << false;
    }

    void signsInAgain()
    {
        QFETCH(bool, autoPlay);
        QProcessEnvironment environment = ProbeEnvironment(kLongRetryMs);
        environment.insert(kAutoPlayVariable, QString::number(int(autoPlay)));
        RunProbeKeepingItsOutput("signsInAgain", environment, QString::number(int(autoPlay)));
    }

    void signsOutWhileLocked()
    {
        RunProbeKeepingItsOutput("signsOutWhileLocked", ProbeEnvironment(kLongRetryMs), "");
    }

    void refusesASwitchItCannotSave()
    {
        RunProbeKeepingItsOutput("refusesASwitchItCannotSave", ProbeEnvironment(kLongRetryMs), "");
    }

    void switchesWhileTheStoreLocks()
    {
        RunProbeKeepingItsOutput("switchesWhileTheStoreLocks", ProbeEnvironment(kLongRetryMs), "");
    }

    // gcr's dialog on the probe's display, the store's signal alone to follow an unlock.
    void unlockDialogNobodyAnswers()
    {
        QProcessEnvironment environment = ProbeEnvironment(kLongRetryMs, NoSecretService::Kind::BusWithUnlockDialog);
        environment.insert("PLAYER_MUSIC_REPORT_HOLD_MS", "500");
        RunProbeKeepingItsOutput("unlockDialogNobodyAnswers", environment, "nobody");
    }

    void olderDatabaseWhileLocked()
    {
        RunProbeKeepingItsOutput("olderDatabaseWhileLocked",
                                 ProbeEnvironment(5000, NoSecretService::Kind::BusWithUnlockDialog), "");
    }

    void switchesWhileTheDatabaseIsHeld()
    {
        RunProbeKeepingItsOutput("switchesWhileTheDatabaseIsHeld", ProbeEnvironment(kLongRetryMs), "");
    }

    void databaseHeldElsewhere_data()
    {
        QTest::addColumn<QString>("closeStore");
        QTest::newRow("collection locked") << "lock";
        QTest::newRow("no secret service") << "stop";
    }

    void databaseHeldElsewhere()
    {
        QFETCH(QString, closeStore);
        QProcessEnvironment environment = ProbeEnvironment(500);
        environment.insert(kCloseStoreVariable, closeStore);
        environment.insert("PLAYER_MUSIC_REPORT_HOLD_MS", "500");
        RunProbeKeepingItsOutput("databaseHeldElsewhere", environment, closeStore);
    }

    void databaseHeldAtStart()
    {
        RunProbeKeepingItsOutput("databaseHeldAtStart", ProbeEnvironment(kLongRetryMs), "");
    }

    void waitsForTheStore()
    {
        QFETCH(QString, probe);
        QFETCH(int, retryMs);
        RunProbeKeepingItsOutput(probe, ProbeEnvironment(retryMs), QString::number(retryMs));
    }

private:
    // A session bus of the probe's own, on which the probe starts the secret service.
    QProcessEnvironment ProbeEnvironment(int retryMs,
                                         NoSecretService::Kind kind = NoSecretService::Kind::BusWithoutService)
    {
        bus = std::make_unique<NoSecretService>(kind);
        if (!bus->IsReady())
            return QProcessEnvironment();
        QProcessEnvironment environment = bus->Environment();
        environment.insert("PLAYER_CREDENTIAL_STORE_RETRY_MS", QString::number(retryMs));
        return environment;
    }

    void RunProbeKeepingItsOutput(const QString& probe, const QProcessEnvironment& environment, const QString& row)
    {
        QVERIFY(bus->IsReady());
        const ProbeRun run = RunProbeIn(probe, environment, QString(), 120);
        // Kept with a failed test's directory: the message below shows only its start.
        QFile output(QCoreApplication::applicationDirPath() + "/" + probe + "-" + row + ".txt");
        if (output.open(QIODevice::WriteOnly))
            output.write(run.output + run.errors);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    std::unique_ptr<NoSecretService> bus;
};

int main(int argc, char** argv)
{
    if (ProbeName() == "saveSignIn")
        return SaveSignInProbe(argc, argv);
    if (ProbeName() == "signedInAtStart")
        return SignedInAtStartProbe(argc, argv);
    if (!ProbeName().isEmpty())
        return RunShellTest<CredentialStoreWaitTest, CredentialStoreWaitProbes>(argc, argv);
    QCoreApplication app(argc, argv);
    CredentialStoreWaitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CredentialStoreWaitTest.moc"
