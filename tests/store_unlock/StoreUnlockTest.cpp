#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/networking/JsonConverter.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AppLog.h"
#include "support/EngineMedia.h"
#include "support/NoSecretService.h"
#include "support/Screens.h"
#include "support/SecretServiceDaemon.h"
#include "support/SelfProbe.h"
#include "support/ServedConfiguration.h"
#include "support/ShellFixture.h"
#include "support/UnlockDialogs.h"
#include "support/UnlockDialogsSeen.h"
#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"
#include "ui/desktop/CredentialStoreNoticeWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <unordered_set>

using Core::DataTypes::Playback::Music;
using UI::Desktop::CredentialStoreLockedWidgetDesktop;
using UI::Desktop::CredentialStoreNoticeWidgetDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using namespace TestSupport;

namespace {

// How the person at the dialog answers the first one: "password" or "cancel".
const char kAnswerVariable[] = "TEST_ANSWER";
// The keyring's password as the shop's person types it into the dialog.
const QString kKeyringPassword = "kassa";
const QString kRestored = QString::fromUtf8("Хранилище паролей открылось, вход восстановлен");

std::shared_ptr<Core::ContentPlaying::Player> CurrentPlayer()
{
    std::shared_ptr<Core::ContentPlaying::Player> player;
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> environment) { player = environment->GetContentPlayer(); });
    return player;
}

bool Playing()
{
    return CurrentPlayer() && CurrentPlayer()->CurrentState().playingNow;
}

int TimesReceived(const StandInService& service, const Core::Statistics::Report& report)
{
    int times = 0;
    for (const QJsonArray& batch : StatisticsBatches(service))
        times += int(std::count(batch.begin(), batch.end(), QJsonValue(ReportJson(report))));
    return times;
}

// The stored reports as the player sends them: one of a track in a minute.
std::vector<Core::Statistics::Report> ReportsToSend()
{
    std::vector<Core::Statistics::Report> reports;
    std::unordered_set<Core::Statistics::Report> seen;
    for (const auto& report : StoredReports()) {
        if (seen.insert(report).second)
            reports.push_back(report);
    }
    return reports;
}


} // namespace

// Each runs in a process whose session bus is its own and starts gcr's dialog on its display, as
// a desktop's does; the probe starts the keyring and locks it.
class StoreUnlockProbes : public ShellFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ShellFixture::initTestCase();
        QVERIFY(keyring.Start());
        QCOMPARE(keyring.ChangeLoginPassword(kKeyringPassword.toUtf8()), QString());
    }

    // A start with a saved sign-in and music stored: the desktop's dialog comes once and the music
    // plays meanwhile; a cancelled dialog is not asked for again, and the notice's button brings
    // one; once the password is given the locked time's reports reach the service.
    void unlockAtStart()
    {
        const bool cancel = qEnvironmentVariable(kAnswerVariable) == "cancel";
        StoreMusic();
        LockWithSignInSaved();
        if (QTest::currentTestFailed())
            return;
        UnlockDialogsSeen dialogs;
        MakeWindow();
        QTRY_VERIFY_WITH_TIMEOUT(TopAs<PlayerWidgetDesktop>() && Playing() && dialogs.Count() > 0, 45000);
        const QPointer<PlayerWidgetDesktop> shell = TopAs<PlayerWidgetDesktop>();
        QTRY_VERIFY_WITH_TIMEOUT(StoredReports().size() >= 2, 30000);
        QCOMPARE(dialogs.Count(), 1);
        QVERIFY(service->Requests().empty());

        if (cancel) {
            QVERIFY(CancelUnlockDialogs());
            QTRY_VERIFY(UnlockDialogWindows().isEmpty());
            // The store is asked again every half second and on its signals: no dialog comes of it.
            QTest::qWait(5000);
            QCOMPARE(dialogs.Count(), 1);
            QVERIFY(keyring.LoginCollectionLocked());
            auto* notice = shell->findChild<CredentialStoreNoticeWidgetDesktop*>();
            QVERIFY(notice);
            QVERIFY(WaitForRendering(notice));
            QVERIFY(TextShown(notice, "Разблокировать"));
            QCOMPARE(TextsNotWhole(QuickWidgetOf(notice)->rootObject()), QStringList());
            const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "notice"),
                                                      UI::UiKit::GetInstance()->SideBarBackgroundColor());
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            UseTheme(false);
            QVERIFY(WaitForRendering(notice));
            const QString light = ScreenshotProblem(SaveScreenshot(window.get(), "notice"),
                                                    UI::UiKit::GetInstance()->SideBarBackgroundColor());
            QVERIFY2(light.isEmpty(), qPrintable(light));
            Click(FindItem(notice, "unlockButton"));
            QTRY_COMPARE_WITH_TIMEOUT(dialogs.Count(), 2, 15000);
            // A second click while that dialog is up asks for no other.
            Click(FindItem(notice, "unlockButton"));
            QTest::qWait(2000);
            QCOMPARE(dialogs.Count(), 2);
        }
        const std::vector<Core::Statistics::Report> playedWhileLocked = ReportsToSend();
        QVERIFY(AnswerUnlockDialogs(kKeyringPassword));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(playedWhileLocked.begin(), playedWhileLocked.end(),
                        [this](const auto& report) { return TimesReceived(*service, report) > 0; }),
            60000);
        for (const auto& report : playedWhileLocked)
            QCOMPARE(TimesReceived(*service, report), 1);
        QVERIFY(!keyring.LoginCollectionLocked());
        QCOMPARE(int(LogEntries().count(kRestored)), 1);
        QVERIFY(!shell->findChild<CredentialStoreNoticeWidgetDesktop*>());
        QTRY_VERIFY(!service->RequestsTo("/playback/version").empty());
        QVERIFY(Playing());
        QCOMPARE(dialogs.Count(), cancel ? 2 : 1);
    }

    // Nothing stored to play: the waiting screen's button brings the dialog after a cancel, and
    // the player opens once it is answered.
    void unlockFromWaitingScreen()
    {
        Core::Settings::SetAutoPlayOnAppStart(true);
        ServeMusic();
        LockWithSignInSaved();
        if (QTest::currentTestFailed())
            return;
        UnlockDialogsSeen dialogs;
        MakeWindow();
        QTRY_VERIFY(TopAs<CredentialStoreLockedWidgetDesktop>());
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.Count(), 1, 45000);
        QVERIFY(CancelUnlockDialogs());
        QTRY_VERIFY(UnlockDialogWindows().isEmpty());
        QVERIFY(WaitForRendering(Top()));
        QVERIFY(TextShown(Top(), "Разблокировать"));
        QCOMPARE(TextsNotWhole(QuickWidgetOf(Top())->rootObject()), QStringList());
        const QString problem = ScreenshotsOfBothThemes("waiting-screen");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(dialogs.Count(), 1);

        Click(FindItem(Top(), "unlockButton"));
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.Count(), 2, 15000);
        QVERIFY(AnswerUnlockDialogs(kKeyringPassword));
        QTRY_VERIFY_WITH_TIMEOUT(TopAs<PlayerWidgetDesktop>(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(Playing(), 30000);
        QCOMPARE(dialogs.Count(), 2);
    }

private:
    void LockWithSignInSaved()
    {
        QVERIFY(Core::DataBase::DbManager::GetInstance()->SaveAuthData(StandInObject(), StandInServer(*service), kLogin,
                                                                       kPassword, kStandInToken));
        QCOMPARE(keyring.LockLoginCollection(), QString());
        ClearLog();
        service->ClearRequests();
    }

    // The stand-in serves a configuration of two-second music tracks for every object.
    ServedConfiguration ServeMusic()
    {
        const QString music = QCoreApplication::applicationDirPath() + "/music/";
        ServedConfiguration configuration(1, service->MediaUrl());
        for (int id = 1; id <= 3; ++id) {
            const QString file = QString("m%1.wav").arg(id);
            if (!WriteMediaFile(Music, file, 2, 300 + 100 * id))
                qWarning("no media file %s", qPrintable(file));
            configuration.AddTrack(Music, id, music + file);
        }
        configuration.AddPlaylist(1, Music, {1, 2, 3});
        configuration.AddPeriod(QDate::currentDate().toString("dd.MM.yyyy"), "day", "00:00", "00:00", 1);
        service->SetState(configuration.ServedIn(ServiceState()));
        return configuration;
    }

    // Automatic play and the served configuration stored, its music on disk.
    void StoreMusic()
    {
        Core::Settings::SetAutoPlayOnAppStart(true);
        const QByteArray body = QJsonDocument(QJsonObject{{"configuration", ServeMusic().Json()}}).toJson();
        QVERIFY(Core::DataBase::DbManager::GetInstance()->SavePlaybackConfiguration(
            *Core::Networking::JsonConverter::PlaybackConfigurationFromResponse(QString::fromUtf8(body))));
    }

    SecretServiceDaemon keyring;
};

class StoreUnlockTest : public QObject {
    Q_OBJECT

private slots:
    void unlockAtStart_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("the password given") << "password";
        QTest::newRow("cancelled, then asked again by the button") << "cancel";
    }

    void unlockAtStart()
    {
        QFETCH(QString, answer);
        RunProbeKeepingItsOutput("unlockAtStart", answer);
    }

    void unlockFromWaitingScreen()
    {
        RunProbeKeepingItsOutput("unlockFromWaitingScreen", "");
    }

private:
    void RunProbeKeepingItsOutput(const QString& probe, const QString& answer)
    {
        NoSecretService bus(NoSecretService::Kind::BusWithUnlockDialog);
        QVERIFY(bus.IsReady());
        QProcessEnvironment environment = bus.Environment();
        environment.insert("PLAYER_CREDENTIAL_STORE_RETRY_MS", "500");
        environment.insert("PLAYER_MUSIC_REPORT_HOLD_MS", "500");
        environment.insert(kAnswerVariable, answer);
        const ProbeRun run = RunProbeIn(probe, environment, QString(), 200);
        // Kept with a failed test's directory: the message below shows only its start.
        QFile output(QCoreApplication::applicationDirPath() + "/" + probe + "-" + answer + ".txt");
        if (output.open(QIODevice::WriteOnly))
            output.write(run.output + run.errors);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }
};

int main(int argc, char** argv)
{
    if (!ProbeName().isEmpty())
        return RunShellTest<StoreUnlockTest, StoreUnlockProbes>(argc, argv);
    QCoreApplication app(argc, argv);
    StoreUnlockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StoreUnlockTest.moc"
