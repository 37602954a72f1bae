#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/DemoService.h"
#include "support/EngineMedia.h"
#include "support/NoSecretService.h"
#include "support/PlayerProgram.h"
#include "support/PrivateSink.h"
#include "support/SecretServiceDaemon.h"
#include "support/SelfProbe.h"
#include "support/UnlockDialogs.h"
#include "support/UnlockDialogsSeen.h"
#include "support/XDisplay.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace TestSupport;

namespace {

const QString kTitle = "ЛИРАНО";
const QString kStartTimerFired = "Сработал таймер запуска плеера";

QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

// The session's configuration and home folders, the test's own: nothing reaches the real ones.
QString ConfigDir()
{
    return AppDir() + "/config";
}

QString AutostartDir()
{
    return ConfigDir() + "/autostart";
}

QString HomeDir()
{
    return AppDir() + "/home";
}

QStringList Entries()
{
    return QDir(AutostartDir()).entryList({"*.desktop"}, QDir::Files);
}

// The running processes of the program of that folder.
QList<qint64> ProcessesOf(const QString& folder)
{
    const QString executable = QDir(folder).filePath("lirano_player");
    QList<qint64> found;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (isPid && QFileInfo("/proc/" + name + "/exe").symLinkTarget() == executable)
            found << pid;
    }
    return found;
}

QString TextOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the entries as a desktop session does at login, from the home folder.
bool LogIn(const QStringList& command, const QProcessEnvironment& environment)
{
    QProcess session;
    session.setProcessEnvironment(environment);
    session.setWorkingDirectory(HomeDir());
    session.setProcessChannelMode(QProcess::ForwardedChannels);
    session.start(command.first(), command.mid(1));
    return session.waitForFinished(15000) && session.exitStatus() == QProcess::NormalExit;
}

} // namespace

// The built program against the demo service, in folders of its own beside the test's, started
// by hand and then from its autostart entry as a desktop session starts it at login.
class AutorunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(HomeDir()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigDir()));
        // A probe has a session bus of its own, whose keyring it may lock; the sign-in goes there.
        if (!ProbeName().isEmpty())
            QVERIFY(keyring.Start());
        service = std::make_unique<DemoService>(AppDir() + "/demo" + ProbeName(), DemoService::Schedule{30, 30, 30});
        QVERIFY(service->IsRunning());
        QVERIFY(sink.IsLoaded());
        QVERIFY(Core::DataBase::DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(service->SaveSignIn());
        QVERIFY(UseAudioOutput(sink.Name()));
        environment = service->ProgramEnvironment(QProcessEnvironment::systemEnvironment());
        environment.insert("HOME", HomeDir());
    }

    void init()
    {
        QFile::remove(AutostartDir());
        QVERIFY(QDir(AutostartDir()).removeRecursively());
    }

    // A test that failed leaves no player behind.
    void cleanup()
    {
        for (const QString& folder : folders) {
            for (const qint64 pid : ProcessesOf(folder))
                ::kill(pid_t(pid), SIGKILL);
            QTRY_VERIFY(ProcessesOf(folder).isEmpty());
        }
    }

    // "auto_run" set in the settings file is enough: one start writes the entry, and the session
    // that runs it at login, from the home folder, starts the player, which plays once its start
    // timer has waited "delay" seconds, with its files beside its executable. The folder's name
    // asks for the quoting of a desktop entry; dex parses no escapes inside quotes, GLib does.
    void startedAtLoginPlays_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("launcher");
        QTest::newRow("blank and Cyrillic, dex") << "Плеер кафе Берёзка" << "dex";
        QTest::newRow("quote, dollar, backtick, backslash, GLib") << "Плеер \"Зал\" $HOME `id` \\1" << "gio";
    }

    void startedAtLoginPlays()
    {
        QFETCH(QString, folder);
        QFETCH(QString, launcher);
        const auto program = PlayerFolder(folder, true);
        QVERIFY(program);
        QVERIFY(StartByHand(*program));
        QCOMPARE(Entries().size(), 1);

        const QString entry = AutostartDir() + "/" + Entries().first();
        const QStringList command = launcher == "dex" ? QStringList{"dex", "-a", "-s", AutostartDir()}
                                                      : QStringList{"gio", "launch", entry};
        QVERIFY(LogIn(command, environment));
        QList<qint64> started;
        QTRY_VERIFY_WITH_TIMEOUT(!(started = ProcessesOf(program->Dir())).isEmpty(), 10000);
        QCOMPARE(started.size(), 1);
        QCOMPARE(QFileInfo(QString("/proc/%1/cwd").arg(started.first())).symLinkTarget(), HomeDir());
        const int delaySeconds = int(Core::Settings::GetDelayValueSeconds());
        QVERIFY2(sink.WaitForSound((delaySeconds + 30) * 1000), qPrintable(TextOf(program->Dir() + "/log.txt")));
        QVERIFY(TextOf(program->Dir() + "/log.txt").contains(kStartTimerFired));
        for (const QString& file : {"db.sqlite", "settings.ini", "log.txt", "lirano_player.lock", "music"})
            QVERIFY2(!QFileInfo::exists(HomeDir() + "/" + file), qPrintable(file));
        Close(started.first(), program->Dir());
    }

    // The entry follows the key at every start, also when it was set off by hand.
    void startFollowsTheKey_data()
    {
        QTest::addColumn<bool>("wasOn");
        QTest::addColumn<QVariant>("autoRun");
        QTest::newRow("no key") << false << QVariant();
        QTest::newRow("off") << false << QVariant(false);
        QTest::newRow("set off by hand after a start with it on") << true << QVariant(false);
    }

    void startFollowsTheKey()
    {
        QFETCH(bool, wasOn);
        QFETCH(QVariant, autoRun);
        const auto program = PlayerFolder("Плеер", wasOn ? QVariant(true) : autoRun);
        QVERIFY(program);
        if (wasOn) {
            QVERIFY(StartByHand(*program));
            QCOMPARE(Entries().size(), 1);
            SetAutoRun(program->Dir(), autoRun);
        }
        QVERIFY(StartByHand(*program));
        QCOMPARE(Entries(), QStringList());
    }

    // A folder moved or copied elsewhere starts from its new place at the next login, once it has
    // been started there, and a copy never leaves two players to start: the entry is one. A copy
    // without start at login that is started leaves the other's entry as it is.
    void folderElsewhereStartsFromItsNewPlace_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::newRow("moved") << false;
        QTest::newRow("copied") << true;
    }

    void folderElsewhereStartsFromItsNewPlace()
    {
        QFETCH(bool, copied);
        const auto before = PlayerFolder("Плеер", true);
        QVERIFY(before);
        QVERIFY(StartByHand(*before));
        QCOMPARE(Entries().size(), 1);
        const QString elsewhere = AppDir() + "/Плеер в зале";
        QDir(elsewhere).removeRecursively();
        folders << elsewhere;
        if (copied) {
            QProcess copy;
            copy.start("cp", {"-a", before->Dir(), elsewhere});
            QVERIFY(copy.waitForFinished(30000) && copy.exitCode() == 0);
        } else {
            QVERIFY(QDir().rename(before->Dir(), elsewhere));
        }
        PlayerProgram after(elsewhere);
        QVERIFY(StartByHand(after));
        QCOMPARE(Entries().size(), 1);
        if (copied) {
            SetAutoRun(before->Dir(), false);
            QVERIFY(StartByHand(*before));
            QCOMPARE(Entries().size(), 1);
        }

        QVERIFY(LogIn({"dex", "-a", "-s", AutostartDir()}, environment));
        QList<qint64> started;
        QTRY_VERIFY_WITH_TIMEOUT(!(started = ProcessesOf(elsewhere)).isEmpty(), 10000);
        QCOMPARE(started.size(), 1);
        QCOMPARE(ProcessesOf(before->Dir()), QList<qint64>());
        Close(started.first(), elsewhere);
    }

    // An autostart folder that cannot be made (a file holds its name; root writes anywhere else)
    // is told in the log, and the player starts all the same.
    void entryThatCannotBeWrittenIsLogged()
    {
        QVERIFY(QDir().mkpath(ConfigDir()));
        QFile blocking(AutostartDir());
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        const auto program = PlayerFolder("Плеер", true);
        QVERIFY(program);
        QVERIFY(StartByHand(*program));
        const QString log = TextOf(program->Dir() + "/log.txt");
        QVERIFY2(log.contains("Запуск плеера при входе в систему не включён: не удалось записать файл " + AutostartDir()),
                 qPrintable(log));
    }

    // The morning after a power cut: the desktop logs in by itself and runs the entry, the keyring
    // stays locked with its unlock dialog on the screen and nobody at it, the lock file that the
    // player wrote seconds before the cut came back empty, and the database is an older player's,
    // its secrets in the clear. The player plays by itself all the same, and puts up one dialog
    // at most. Run as a probe, on a session bus whose keyring the probe locks.
    void playsByItselfAfterAPowerCut()
    {
        if (ProbeName().isEmpty()) {
            NoSecretService bus(NoSecretService::Kind::BusWithUnlockDialog);
            QVERIFY(bus.IsReady());
            const ProbeRun run = RunProbeIn("playsByItselfAfterAPowerCut", bus.Environment(), QString(), 240);
            QVERIFY2(run.exitCode == 0, run.output + run.errors);
            return;
        }
        const auto program = PlayerFolder("Плеер магазина", true);
        QVERIFY(program);
        QCOMPARE(keyring.LockLoginCollection(), QString());
        // Set up the day before, by hand, with the keyring locked as every morning.
        QVERIFY(StartByHand(*program));
        QVERIFY(CancelUnlockDialogs());
        QTRY_VERIFY(UnlockDialogWindows().isEmpty());
        QCOMPARE(Entries().size(), 1);
        QFile lock(program->Dir() + "/lirano_player.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.close();

        const UnlockDialogsSeen dialogs;
        QVERIFY(LogIn({"dex", "-a", "-s", AutostartDir()}, environment));
        QList<qint64> started;
        QTRY_VERIFY_WITH_TIMEOUT(!(started = ProcessesOf(program->Dir())).isEmpty(), 10000);
        const int delaySeconds = int(Core::Settings::GetDelayValueSeconds());
        QVERIFY2(sink.WaitForSound((delaySeconds + 30) * 1000), qPrintable(TextOf(program->Dir() + "/log.txt")));
        QVERIFY2(dialogs.Count() <= 1, qPrintable(QString("%1 unlock dialogs").arg(dialogs.Count())));
        QCOMPARE(ProcessesOf(program->Dir()).size(), 1);
        QVERIFY(keyring.LoginCollectionLocked());
        Close(started.first(), program->Dir());
        QVERIFY(CancelUnlockDialogs());
    }

    // Sign-out returns the settings to their defaults, start at login off among them.
    void signOutRemovesTheEntry()
    {
        Core::Settings::SetAutoRunEnabled(true);
        QCOMPARE(Entries().size(), 1);
        std::shared_ptr<Core::UserEnvironment> signedIn;
        Core::UserEnvironment::GetSignedInEnvironment(
            [&](std::shared_ptr<Core::UserEnvironment> environment) { signedIn = environment; });
        QVERIFY(signedIn);
        signedIn->SignOut();
        signedIn.reset();
        QTRY_COMPARE_WITH_TIMEOUT(Entries(), QStringList(), 10000);
        QVERIFY(!Core::Settings::AutoRunEnabled());
    }

private:
    // A folder of the player as a shop has it: the program, the demo's sign-in in the clear as an
    // older player keeps it (the keyring holds the test folder's, not this one's), the test's
    // sink, and "auto_run" as given, or none.
    std::unique_ptr<PlayerProgram> PlayerFolder(const QString& name, const QVariant& autoRun)
    {
        const QString dir = AppDir() + "/" + name;
        QDir(dir).removeRecursively();
        folders << dir;
        auto program = std::make_unique<PlayerProgram>(dir);
        if (!program->IsReady() || !QFile::copy(AppDir() + "/db.sqlite", dir + "/db.sqlite")
            || !QFile::copy(AppDir() + "/settings.ini", dir + "/settings.ini"))
            return nullptr;
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copy");
            copy.setDatabaseName(dir + "/db.sqlite");
            QSqlQuery query(copy);
            const bool written = copy.open() && query.prepare("UPDATE user SET password = ?, token = ?;");
            query.addBindValue(QString(DemoService::kPassword));
            query.addBindValue(QString::fromStdString(service->Token()));
            if (!written || !query.exec())
                return nullptr;
        }
        QSqlDatabase::removeDatabase("copy");
        SetAutoRun(dir, autoRun);
        return program;
    }

    static void SetAutoRun(const QString& dir, const QVariant& autoRun)
    {
        QSettings settings(dir + "/settings.ini", QSettings::IniFormat);
        if (autoRun.isValid())
            settings.setValue("auto_run", autoRun);
        else
            settings.remove("auto_run");
    }

    // Started from its folder, until its window is up, and closed; false when it did not end so.
    bool StartByHand(PlayerProgram& program)
    {
        program.Start(environment);
        const qulonglong window = XDisplay::WaitForWindow(program.Pid(), kTitle, 30000);
        if (!window)
            qWarning("no window: %s", qPrintable(program.Output()));
        return window && XDisplay::Close(window) && program.WaitForExit(10000) && program.ExitCode() == 0;
    }

    void Close(qint64 pid, const QString& folder)
    {
        const qulonglong window = XDisplay::WaitForWindow(pid, kTitle, 30000);
        QVERIFY(window);
        QVERIFY(XDisplay::Close(window));
        QTRY_VERIFY_WITH_TIMEOUT(ProcessesOf(folder).isEmpty(), 10000);
    }

    SecretServiceDaemon keyring;
    std::unique_ptr<DemoService> service;
    PrivateSink sink;
    QProcessEnvironment environment;
    QStringList folders;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AutorunTest test;
    if (!ProbeName().isEmpty())
        return ExecProbeTest(&test);
    return QTest::qExec(&test, argc, argv);
}

#include "AutorunTest.moc"
