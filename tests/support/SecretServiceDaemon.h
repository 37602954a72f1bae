#pragma once

#include <QProcess>
#include <QString>

namespace TestSupport {

// gnome-keyring's secret service, started by the test on the session bus of this process (which
// must be a bus of the test's own, such as that of NoSecretService::Kind::BusWithoutService, so
// that locking it touches no other test). Its login collection has the empty password that
// scripts/headless-session gives it, and it keeps its files in XDG_DATA_HOME across starts.
class SecretServiceDaemon {
public:
    SecretServiceDaemon() = default;
    ~SecretServiceDaemon();
    SecretServiceDaemon(const SecretServiceDaemon&) = delete;
    SecretServiceDaemon& operator=(const SecretServiceDaemon&) = delete;

    // True once the service answers on the bus, its login collection unlocked.
    bool Start();
    void Stop();
    // Over the service's own D-Bus interfaces, as a session's screen lock or login would; empty
    // when done, else what went wrong.
    QString LockLoginCollection() const;
    QString UnlockLoginCollection() const;
    // What another program on the desktop does: asks the service to unlock the login collection,
    // which puts up the unlock dialog when the bus can start one; empty once asked.
    QString AskForUnlock() const;
    bool LoginCollectionLocked() const;
    // Gives the login collection a password that a person can type into the unlock dialog;
    // empty when done, else what went wrong.
    QString ChangeLoginPassword(const QByteArray& password);

private:
    QProcess daemon;
    QByteArray loginPassword;
};

} // namespace TestSupport
