#include "ScreenSaverStandIn.h"

#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/AccountsFixture.h"
#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/DemoService.h"
#include "support/EngineMedia.h"
#include "support/Files.h"
#include "support/NoSecretService.h"
#include "support/PlayerProgram.h"
#include "support/XDisplay.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

using Core::ContentPlaying::Player;
using Core::DataBase::DbManager;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::PlaybackConfiguration;
using namespace TestSupport;

namespace {

const QString kRestart = QString::fromUtf8("Перезапуск воспроизведения");
const QString kTrackStarted = QString::fromUtf8("Начато воспроизведение трека");
const QRect kScreen(0, 0, 1280, 1024);
const QString kServiceFiles = QStringLiteral("services");

QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

// A whole-day period of music today, its one track a tone of half a minute.
PlaybackConfiguration MusicConfiguration(int version)
{
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.version = version;
    configuration.content[Music].push_back(MakeTrack(1, Music, "m1.wav"));
    configuration.playlists.push_back(MakePlaylist(1, Music, {1}));
    configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                      {MakePeriod("day", "00:00", "00:00", 1)})};
    return configuration;
}

bool PlaysMusic(const Player& player)
{
    return player.CurrentState().playbackStates[Music].trackIdentifier == 1;
}

// The play button of the now-playing page, as the program lays it out in a window of kScreen:
// below the music player left of 0.66 of the page right of the side bar (a fifth of the width),
// above the bottom buttons (65 high, 32/800 of the height above the bottom).
QPoint PlayButton()
{
    const int sideBar = kScreen.width() / 5;
    const double playerBottom = kScreen.height() - kScreen.height() * 32 / 800.0 - 65;
    return QPoint(int(sideBar + (kScreen.width() - sideBar) * 0.66 / 2), int(playerBottom - 10 - 31));
}

} // namespace

// The player keeps the session's screen saver (a stand-in of the desktop's service on the test's
// own session bus) and the X screen saver of the test's X server off while it plays. logind is on
// the system bus, which the tests do not have.
class AwakeHelperTest : public AccountsFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AccountsFixture::initTestCase();
        QVERIFY(standIn.Register());
    }

    void init()
    {
        AccountsFixture::init();
        standIn.Clear();
    }

    void heldOnceUntilPlaybackEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stop") << "stop";
        QTest::newRow("sign-out") << "sign-out";
    }

    // Restarts for a new configuration, at once and after the track, keep the one hold.
    void heldOnceUntilPlaybackEnds()
    {
        QFETCH(QString, end);
        const std::shared_ptr<Core::UserEnvironment> environment = SignInFromSavedData();
        QVERIFY(environment);
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(MusicConfiguration(1)));
        QVERIFY(WriteMediaFile(Music, "m1.wav", 30));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        QVERIFY(player);
        player->Start();
        QTRY_VERIFY(PlaysMusic(*player));
        QTRY_COMPARE(OwnCalls("Inhibit").size(), size_t(1));
        const ScreenSaverStandIn::Call inhibit = OwnCalls("Inhibit")[0];
        QCOMPARE(inhibit.application, QString::fromUtf8("ЛИРАНО"));
        QVERIFY2(inhibit.reason.contains(QString::fromUtf8("ЛИРАНО"))
                     && inhibit.reason.contains(QString::fromUtf8("оспроизведение музыки")),
                 qPrintable(inhibit.reason));
        // The answer, with the cookie, reaches the player.
        QTest::qWait(300);

        player->UpdateConfiguration(MusicConfiguration(2), true);
        QTRY_VERIFY(PlaysMusic(*player));
        player->UpdateConfiguration(MusicConfiguration(3), false);
        player->GoToNextTrack(Music);
        QCOMPARE(int(LogEntries().count(kRestart)), 1);
        QTRY_VERIFY(PlaysMusic(*player));
        player->Start();
        QTest::qWait(500);
        QCOMPARE(OwnCalls("Inhibit").size(), size_t(1));
        QCOMPARE(OwnCalls("UnInhibit").size(), size_t(0));

        if (end == "stop")
            player->Stop(true);
        else
            environment->SignOut();
        QTRY_COMPARE(OwnCalls("UnInhibit").size(), size_t(1));
        QCOMPARE(OwnCalls("UnInhibit")[0].cookie, inhibit.cookie);
        QTest::qWait(300);
        QCOMPARE(OwnCalls("Inhibit").size(), size_t(1));
        QCOMPARE(OwnCalls("UnInhibit").size(), size_t(1));
    }

    // Without the service the player plays all the same, and says so once.
    void absentServiceLoggedOnce()
    {
        standIn.Unregister();
        const auto reRegister = qScopeGuard([&] { standIn.Register(); });
        const std::shared_ptr<Core::UserEnvironment> environment = SignInFromSavedData();
        QVERIFY(environment);
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(MusicConfiguration(1)));
        QVERIFY(WriteMediaFile(Music, "m1.wav", 30));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        for (int start = 0; start < 2; ++start) {
            player->Start();
            QTRY_VERIFY(PlaysMusic(*player));
            player->Stop(true);
            QTest::qWait(300);
        }
        QStringList told;
        for (const QString& entry : LogEntries()) {
            if (entry.contains("org.freedesktop.ScreenSaver"))
                told << entry;
        }
        QCOMPARE(told, QStringList{QString::fromUtf8("Хранитель экрана сеанса не отложен: на шине сеанса нет службы "
                                                     "org.freedesktop.ScreenSaver")});
    }

    // The desktop's service registers after the first track, and starts again while the player plays:
    // each time it is held within a second. The cookie of a service that ended is not given to the
    // one after it, and after a stop a service that starts gets nothing.
    void heldWhenTheServiceComesLater()
    {
        standIn.Unregister();
        const auto reRegister = qScopeGuard([&] { standIn.Register(); });
        const std::shared_ptr<Core::UserEnvironment> environment = SignInFromSavedData();
        QVERIFY(environment);
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(MusicConfiguration(1)));
        QVERIFY(WriteMediaFile(Music, "m1.wav", 30));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        player->Start();
        QTRY_VERIFY(PlaysMusic(*player));

        auto first = std::make_unique<ScreenSaverStandIn>();
        QVERIFY(first->Register());
        QTRY_COMPARE_WITH_TIMEOUT(OwnCalls(*first, "Inhibit").size(), size_t(1), 1000);

        first.reset();
        ScreenSaverStandIn second;
        QVERIFY(second.Register());
        QTRY_COMPARE_WITH_TIMEOUT(OwnCalls(second, "Inhibit").size(), size_t(1), 1000);
        QCOMPARE(OwnCalls(second, "UnInhibit").size(), size_t(0));

        player->Stop(true);
        QTRY_COMPARE(OwnCalls(second, "UnInhibit").size(), size_t(1));
        QCOMPARE(OwnCalls(second, "UnInhibit")[0].cookie, OwnCalls(second, "Inhibit")[0].cookie);
        second.Unregister();
        ScreenSaverStandIn third;
        QVERIFY(third.Register());
        QTest::qWait(300);
        QCOMPARE(OwnCalls(third, "Inhibit").size(), size_t(0));
        QCOMPARE(OwnCalls(second, "Inhibit").size(), size_t(1));
    }

    // Another service takes the name over while the first runs on: the first gets its hold back and
    // the new owner is held. When the new one ends, the first, owner again, is held anew.
    void heldByWhicheverServiceOwnsTheName()
    {
        const std::shared_ptr<Core::UserEnvironment> environment = SignInFromSavedData();
        QVERIFY(environment);
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(MusicConfiguration(1)));
        QVERIFY(WriteMediaFile(Music, "m1.wav", 30));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        player->Start();
        QTRY_VERIFY(PlaysMusic(*player));
        QTRY_COMPARE(OwnCalls("Inhibit").size(), size_t(1));

        auto other = std::make_unique<ScreenSaverStandIn>();
        QVERIFY(other->TakeOver());
        QTRY_COMPARE(OwnCalls(*other, "Inhibit").size(), size_t(1));
        QTRY_COMPARE(OwnCalls("UnInhibit").size(), size_t(1));
        QCOMPARE(OwnCalls("UnInhibit")[0].cookie, OwnCalls("Inhibit")[0].cookie);
        QCOMPARE(OwnCalls(*other, "UnInhibit").size(), size_t(0));

        other.reset();
        QTRY_COMPARE(OwnCalls("Inhibit").size(), size_t(2));
        player->Stop(true);
        QTRY_COMPARE(OwnCalls("UnInhibit").size(), size_t(2));
        QCOMPARE(OwnCalls("UnInhibit")[1].cookie, OwnCalls("Inhibit")[1].cookie);
    }

    // A service that the bus starts on demand counts as there: the player's hold starts it. The
    // bus starts it by running a launcher, on whose word the test's stand-in takes the name.
    void activatableServiceIsStarted()
    {
        standIn.Unregister();
        const QString launched = AppDir() + "/launched";
        const QString serviceFile = AppDir() + "/" + kServiceFiles + "/org.freedesktop.ScreenSaver.service";
        QVERIFY(WriteBytes(serviceFile, "[D-BUS Service]\nName=org.freedesktop.ScreenSaver\n"
                                        "Exec=/bin/sh -c \"echo $$ >" + launched.toUtf8() + " && exec sleep 300\"\n"));
        const auto restore = qScopeGuard([&] {
            QFile::remove(serviceFile);
            const pid_t launcher = pid_t(FileBytes(launched).trimmed().toLong());
            if (launcher > 0)
                ::kill(launcher, SIGTERM);
            standIn.Register();
        });
        const std::shared_ptr<Core::UserEnvironment> environment = SignInFromSavedData();
        QVERIFY(environment);
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(MusicConfiguration(1)));
        QVERIFY(WriteMediaFile(Music, "m1.wav", 30));
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        player->Start();
        QTRY_VERIFY(!FileBytes(launched).trimmed().isEmpty());

        ScreenSaverStandIn started;
        QVERIFY(started.Register());
        QTRY_COMPARE(OwnCalls(started, "Inhibit").size(), size_t(1));
        QVERIFY(PlaysMusic(*player));
        player->Stop(true);
        QTRY_COMPARE(OwnCalls(started, "UnInhibit").size(), size_t(1));
    }

    // The built program from a saved sign-in, without a hand on it: its screen saver set to come on
    // after three seconds, the X server keeps it off while the program plays and lets it come on
    // after a stop, after the end of the program and after its crash.
    void wholeProgramKeepsTheScreenOn()
    {
        DemoService demo(AppDir() + "/demo", DemoService::Schedule{30, 2, 30});
        QVERIFY(demo.IsRunning());
        QVERIFY(demo.SaveSignIn());
        Core::Settings::SetAutoPlayOnAppStart(true);
        Core::Settings::SetAutoShowVideoPhoto(false);
        QVERIFY(XDisplay::SetScreenSaverTimeout(3));
        PlayerProgram program(AppDir());
        QVERIFY(program.IsReady());
        const QProcessEnvironment environment = demo.ProgramEnvironment(QProcessEnvironment::systemEnvironment());
        program.Start(environment);
        const qulonglong window = XDisplay::WaitForWindow(program.Pid(), QString::fromUtf8("ЛИРАНО"));
        QVERIFY(window);
        QVERIFY(XDisplay::Place(window, kScreen));
        QTRY_COMPARE_WITH_TIMEOUT(standIn.CallsFrom(program.Pid(), "Inhibit").size(), size_t(1), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(program.Log().contains(kTrackStarted), 20000);
        QVERIFY(StaysOff(10000));

        // The play button stops it; with the next press it plays again.
        QVERIFY(XDisplay::Click(PlayButton()));
        QTRY_COMPARE(standIn.CallsFrom(program.Pid(), "UnInhibit").size(), size_t(1));
        QCOMPARE(standIn.CallsFrom(program.Pid(), "UnInhibit")[0].cookie,
                 standIn.CallsFrom(program.Pid(), "Inhibit")[0].cookie);
        QTRY_VERIFY_WITH_TIMEOUT(XDisplay::ScreenSaverIsOn(), 10000);
        QVERIFY(XDisplay::Click(PlayButton()));
        QTRY_COMPARE_WITH_TIMEOUT(standIn.CallsFrom(program.Pid(), "Inhibit").size(), size_t(2), 10000);
        QVERIFY(StaysOff(4000));

        // Closed, it gives the hold back.
        const qint64 pid = program.Pid();
        QVERIFY(XDisplay::Close(window));
        QVERIFY(program.WaitForExit(10000));
        QCOMPARE(program.ExitCode(), 0);
        QCOMPARE(program.Messages(), QStringList());
        QTRY_COMPARE(standIn.CallsFrom(pid, "UnInhibit").size(), size_t(2));
        QCOMPARE(standIn.CallsFrom(pid, "UnInhibit")[1].cookie, standIn.CallsFrom(pid, "Inhibit")[1].cookie);
        QTRY_VERIFY_WITH_TIMEOUT(XDisplay::ScreenSaverIsOn(), 10000);

        // A crashed program holds nothing either.
        program.Start(environment);
        QTRY_COMPARE_WITH_TIMEOUT(standIn.CallsFrom(program.Pid(), "Inhibit").size(), size_t(1), 30000);
        QVERIFY(StaysOff(4000));
        QCOMPARE(::kill(pid_t(program.Pid()), SIGKILL), 0);
        QVERIFY(program.WaitForExit(10000));
        QTRY_VERIFY_WITH_TIMEOUT(XDisplay::ScreenSaverIsOn(), 10000);
    }

private:
    std::vector<ScreenSaverStandIn::Call> OwnCalls(const QString& method) const
    {
        return OwnCalls(standIn, method);
    }

    static std::vector<ScreenSaverStandIn::Call> OwnCalls(const ScreenSaverStandIn& service, const QString& method)
    {
        return service.CallsFrom(QCoreApplication::applicationPid(), method);
    }

    // The X screen saver, which comes on after three seconds without input, is not on for the
    // whole time.
    static bool StaysOff(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (XDisplay::ScreenSaverIsOn())
                return false;
            QTest::qWait(250);
        }
        return true;
    }

    ScreenSaverStandIn standIn;
};

// The test runs on a session bus of its own, so that the stand-in answers only this test's player
// and programs, with a secret service of its own on it for the saved sign-in.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("AWAKE_HELPER_TEST_BUS")) {
        qputenv("AWAKE_HELPER_TEST_BUS", "1");
        QFile configuration("bus.conf");
        if (!configuration.open(QIODevice::WriteOnly))
            return 1;
        // Service files put into the folder while the test runs make services that the bus starts.
        QDir().mkpath(kServiceFiles);
        configuration.write(NoSecretService::BusConfiguration("unix:tmpdir=/tmp")
                                .replace("</busconfig>", "  <servicedir>" + QDir(kServiceFiles).absolutePath().toUtf8()
                                                             + "</servicedir>\n</busconfig>"));
        configuration.close();
        // The keyring daemon of the session keeps its socket in the runtime folder: this one
        // gets folders of its own.
        const char* script = "mkdir -p keyring/run keyring/data && chmod 700 keyring/run"
                             " && echo '' | XDG_RUNTIME_DIR=$PWD/keyring/run XDG_DATA_HOME=$PWD/keyring/data"
                             " gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec \"$0\" \"$@\"";
        std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--config-file=bus.conf"),
                                   const_cast<char*>("--"), const_cast<char*>("sh"), const_cast<char*>("-c"),
                                   const_cast<char*>(script)};
        for (int i = 0; i < argc; ++i)
            command.push_back(argv[i]);
        command.push_back(nullptr);
        execvp(command[0], command.data());
        return 1;
    }
    QApplication app(argc, argv);
    AwakeHelperTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AwakeHelperTest.moc"
