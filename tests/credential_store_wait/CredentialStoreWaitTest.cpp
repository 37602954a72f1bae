#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AppLog.h"
#include "support/NoSecretService.h"
#include "support/Screens.h"
#include "support/SecretServiceDaemon.h"
#include "support/SelfProbe.h"
#include "support/ServedConfiguration.h"
#include "support/ShellFixture.h"
#include "support/ToneFiles.h"
#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using Core::DataTypes::Playback::Music;
using UI::Desktop::CredentialStoreLockedWidgetDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using namespace TestSupport;

namespace {

const QString kWaiting = QString::fromUtf8("Не удалось прочитать данные входа из хранилища паролей: оно заблокировано "
                                           "или ещё не запущено. Вход сохранён; плеер ждёт, пока хранилище откроется");
const QString kRestored = QString::fromUtf8("Хранилище паролей открылось, вход восстановлен");
const QString kHeader = QString::fromUtf8("Хранилище паролей заблокировано");
const char kServerUrlVariable[] = "TEST_SERVER_URL";

// The pause between two questions to the store; the store's own signal must come well before.
const int kLongRetryMs = 60000;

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

// A probe of its own: saves the sign-in for the stand-in at kServerUrlVariable.
int SaveSignInProbe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Core::DataTypes::Auth::Server server;
    server.id = 1;
    server.name = "stand-in";
    server.url = qEnvironmentVariable(kServerUrlVariable).toStdString();
    return SaveSignIn(server) ? 0 : 1;
}

bool SignInStillSaved()
{
    Core::DataTypes::Auth::PlaybackObject object;
    Core::DataTypes::Auth::Server server;
    return Core::DataBase::DbManager::GetInstance()->SavedAuthDataWithoutSecrets(object, server)
        && object.code == StandInObject().code;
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

private:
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

    void waitsForTheStore()
    {
        QFETCH(QString, probe);
        QFETCH(int, retryMs);
        NoSecretService bus(NoSecretService::Kind::BusWithoutService);
        QVERIFY(bus.IsReady());
        QProcessEnvironment environment = bus.Environment();
        environment.insert("PLAYER_CREDENTIAL_STORE_RETRY_MS", QString::number(retryMs));
        const ProbeRun run = RunProbeIn(probe, environment);
        // Kept with a failed test's directory: the message below shows only its start.
        QFile output(QCoreApplication::applicationDirPath() + "/" + probe + "-" + QString::number(retryMs) + ".txt");
        if (output.open(QIODevice::WriteOnly))
            output.write(run.output + run.errors);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

int main(int argc, char** argv)
{
    if (ProbeName() == "saveSignIn")
        return SaveSignInProbe(argc, argv);
    if (!ProbeName().isEmpty())
        return RunShellTest<CredentialStoreWaitTest, CredentialStoreWaitProbes>(argc, argv);
    QCoreApplication app(argc, argv);
    CredentialStoreWaitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CredentialStoreWaitTest.moc"
