#include "core/database/CredentialStore.h"
#include "core/database/CredentialStoreUnlock.h"
#include "support/NoSecretService.h"
#include "support/SecretServiceDaemon.h"
#include "support/SelfProbe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

#include <cstdio>

using Core::DataBase::CredentialStore;
using namespace TestSupport;

namespace {

// What the probe meets: the desktop ("plasma5", "xfce"), KDE's wallet daemon ("open", "closed",
// "none") and gnome-keyring's secret service ("unlocked", "none").
const char kDesktopVariable[] = "TEST_DESKTOP";
const char kWalletVariable[] = "TEST_WALLET";
const char kKeyringVariable[] = "TEST_KEYRING";
const char kStandInProbe[] = "kwalletStandIn";

// KDE's wallet daemon as far as a client sees it before its wallet is open: it names its network
// wallet and says whether that is open, refuses to open it (as a person who cancels the dialog
// does) and writes every call to its standard output.
class WalletDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWallet")

public:
    explicit WalletDaemon(bool open) : walletOpen(open) {}

public slots:
    QString networkWallet()
    {
        Called("networkWallet");
        return "kdewallet";
    }
    bool isOpen(const QString& wallet)
    {
        Called("isOpen " + wallet);
        return walletOpen && wallet == "kdewallet";
    }
    int open(const QString& wallet, qlonglong, const QString&)
    {
        Called("open " + wallet);
        return -1;
    }
    // Switched off in the desktop's settings, the daemon takes no request; a silent one never
    // tells how its request ended.
    int openAsync(const QString& wallet, qlonglong, const QString&, bool)
    {
        Called("openAsync " + wallet);
        if (qEnvironmentVariable(kWalletVariable) == "disabled")
            return -1;
        if (qEnvironmentVariable(kWalletVariable) != "silent")
            QTimer::singleShot(500, this, [this] { emit walletAsyncOpened(7, -1); });
        return 7;
    }

signals:
    void walletAsyncOpened(int tId, int handle);

private:
    static void Called(const QString& call)
    {
        std::printf("%s\n", qPrintable(call));
        std::fflush(stdout);
    }

    const bool walletOpen;
};

int WalletDaemonProbe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WalletDaemon daemon(qEnvironmentVariable(kWalletVariable) == "open");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/modules/kwalletd5", &daemon, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerService("org.kde.kwalletd5"))
        return 1;
    return app.exec();
}

} // namespace

// Each runs in a process of its own whose session bus is its own.
class KWalletStoreProbes : public QObject {
    Q_OBJECT

private slots:
    // Prints whether the store counts as open, and where the keychain library's write went.
    void storeChoice()
    {
        SecretServiceDaemon keyring;
        if (qEnvironmentVariable(kKeyringVariable) == "unlocked")
            QVERIFY(keyring.Start());
        QProcess wallet;
        if (qEnvironmentVariable(kWalletVariable) != "none")
            QVERIFY(StartWalletDaemon(wallet));
        std::printf("store %s\n", CredentialStore::IsOpen() ? "open" : "closed");
        const bool written = CredentialStore::Write(CredentialStore::Entry::Token, "token");
        wallet.waitForReadyRead(500);
        const QStringList calls = QString::fromUtf8(wallet.readAllStandardOutput()).split('\n');
        std::printf("write %s\n", !calls.filter(QRegularExpression("^open ")).isEmpty() ? "to the wallet"
                                  : written               ? "to the secret service"
                                                          : "nowhere");
        std::fflush(stdout);
        wallet.kill();
        wallet.waitForFinished();
    }

    // Two requests to open the store, the second while the first is open: the wallet daemon
    // hears one; a request after its refusal is heard again.
    // A request that the daemon did not take, or whose daemon ended before it answered, is over:
    // the next is heard.
    void askAgainAfterNoAnswer()
    {
        QProcess wallet;
        QVERIFY(StartWalletDaemon(wallet));
        Core::DataBase::CredentialStoreUnlock::Ask();
        QByteArray calls;
        QTRY_VERIFY((calls += wallet.readAllStandardOutput()).contains("openAsync"));
        if (qEnvironmentVariable(kWalletVariable) == "silent") {
            wallet.kill();
            wallet.waitForFinished();
            QVERIFY(StartWalletDaemon(wallet));
            calls.clear();
        }
        const int heard = calls.count("openAsync kdewallet");
        QTRY_VERIFY_WITH_TIMEOUT((Core::DataBase::CredentialStoreUnlock::Ask(),
                                  (calls += wallet.readAllStandardOutput()).count("openAsync kdewallet") > heard),
                                 10000);
        wallet.kill();
        wallet.waitForFinished();
    }

    void askToOpen()
    {
        QProcess wallet;
        QVERIFY(StartWalletDaemon(wallet));
        Core::DataBase::CredentialStoreUnlock::Ask();
        Core::DataBase::CredentialStoreUnlock::Ask();
        QByteArray calls;
        QTRY_VERIFY((calls += wallet.readAllStandardOutput()).contains("openAsync"));
        QTest::qWait(1500);
        calls += wallet.readAllStandardOutput();
        QCOMPARE(calls.count("openAsync kdewallet"), 1);
        Core::DataBase::CredentialStoreUnlock::Ask();
        QTRY_VERIFY((calls += wallet.readAllStandardOutput()).count("openAsync kdewallet") == 2);
        wallet.kill();
        wallet.waitForFinished();
    }

private:
    static bool StartWalletDaemon(QProcess& wallet)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PLAYER_TEST_PROBE", kStandInProbe);
        wallet.setProcessEnvironment(environment);
        wallet.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wallet.start(QCoreApplication::applicationFilePath(), QStringList());
        return wallet.waitForStarted() && QTest::qWaitFor([] {
                   return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.kde.kwalletd5").value();
               });
    }
};

class KWalletStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Where the keychain library writes decides which store is asked whether it is open.
    void asksTheStoreThatKeepsTheEntries_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("wallet");
        QTest::addColumn<QString>("keyring");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Plasma 5, wallet open") << "plasma5" << "open" << "none" << "store open\nwrite to the wallet";
        QTest::newRow("Plasma 5, wallet closed, keyring unlocked")
            << "plasma5" << "closed" << "unlocked" << "store closed\nwrite to the wallet";
        QTest::newRow("Plasma 5 without its wallet daemon")
            << "plasma5" << "none" << "unlocked" << "store open\nwrite to the secret service";
        QTest::newRow("Xfce, wallet open, no secret service")
            << "xfce" << "open" << "none" << "store closed\nwrite nowhere";
        QTest::newRow("Xfce, wallet open, keyring unlocked")
            << "xfce" << "open" << "unlocked" << "store open\nwrite to the secret service";
    }

    void asksTheStoreThatKeepsTheEntries()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, wallet);
        QFETCH(QString, keyring);
        QFETCH(QString, expected);
        QProcessEnvironment environment = Environment(desktop);
        environment.insert(kWalletVariable, wallet);
        environment.insert(kKeyringVariable, keyring);
        const ProbeRun run = RunProbeIn("storeChoice", environment);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
        QCOMPARE(QString::fromUtf8(run.output).split('\n').filter(QRegularExpression("^(store|write) ")).join('\n'),
                 expected);
    }

    void asksAgainAfterNoAnswer_data()
    {
        QTest::addColumn<QString>("wallet");
        QTest::newRow("switched off") << "disabled";
        QTest::newRow("daemon ended while asked") << "silent";
    }

    void asksAgainAfterNoAnswer()
    {
        QFETCH(QString, wallet);
        QProcessEnvironment environment = Environment("plasma5");
        environment.insert(kWalletVariable, wallet);
        const ProbeRun run = RunProbeIn("askAgainAfterNoAnswer", environment);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    void asksTheWalletToOpen()
    {
        QProcessEnvironment environment = Environment("plasma5");
        environment.insert(kWalletVariable, "closed");
        const ProbeRun run = RunProbeIn("askToOpen", environment);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

private:
    QProcessEnvironment Environment(const QString& desktop)
    {
        bus = std::make_unique<NoSecretService>(NoSecretService::Kind::BusWithoutService);
        if (!bus->IsReady())
            return QProcessEnvironment();
        QProcessEnvironment environment = bus->Environment();
        // As each desktop's session sets them.
        environment.insert("XDG_CURRENT_DESKTOP", desktop == "plasma5" ? "KDE" : "XFCE");
        if (desktop == "plasma5")
            environment.insert("KDE_SESSION_VERSION", "5");
        else
            environment.remove("KDE_SESSION_VERSION");
        return environment;
    }

    std::unique_ptr<NoSecretService> bus;
};

int main(int argc, char** argv)
{
    if (ProbeName() == kStandInProbe)
        return WalletDaemonProbe(argc, argv);
    QCoreApplication app(argc, argv);
    if (!ProbeName().isEmpty()) {
        KWalletStoreProbes probes;
        return ExecProbeTest(&probes);
    }
    KWalletStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KWalletStoreTest.moc"
