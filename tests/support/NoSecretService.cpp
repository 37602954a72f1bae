/*
 * Prepares a process environment in which a secret service cannot be reached, in one of several
 * ways. The constructor makes a temporary root with its own home and XDG folders, then, by kind,
 * starts a private dbus-daemon, names a socket nobody listens on, or removes the address. A test
 * checks IsReady, starts its child process with Environment, and afterwards searches with
 * FilesHolding for a secret left in clear text. The object must outlive that child, as it owns the
 * bus and the folders.
 */
#include "support/NoSecretService.h"

#include "support/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace TestSupport {

namespace {

// A session bus without service directories: nothing can be started on demand, so no
// secret service ever appears on it.
const char kBusConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>%1</listen>%2
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// gcr's prompter, the unlock dialog that gnome-keyring asks for.
const char kPrompterService[] = "/usr/share/dbus-1/services/org.gnome.keyring.SystemPrompter.service";

} // namespace

QByteArray NoSecretService::BusConfiguration(const QString& listen, const QString& serviceDirectory)
{
    const QString services = serviceDirectory.isEmpty() ? QString() : "\n  <servicedir>" + serviceDirectory + "</servicedir>";
    // Both markers are filled in one call, so a percent sign in the address is not taken for a
    // marker. Without a service directory the second becomes nothing.
    return QString(kBusConfiguration).arg(listen, services).toUtf8();
}

void NoSecretService::AddKindRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("bus without secret service") << Kind::BusWithoutService;
    QTest::newRow("no bus at the address") << Kind::NoBusAtAddress;
    QTest::newRow("no bus address") << Kind::NoBusAddress;
}

NoSecretService::NoSecretService(Kind kind)
    : mEnvironment(QProcessEnvironment::systemEnvironment())
{
    // Each early return from here on leaves mReady false.
    if (!mDir.isValid())
        return;
    const QString root = mDir.path();
    for (const char* name : {"home", "data", "config", "cache", "run"})
        QDir(root).mkpath(name);
    // The XDG rules ask for a runtime directory that its owner alone can access.
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mEnvironment.insert("HOME", root + "/home");
    mEnvironment.insert("XDG_DATA_HOME", root + "/data");
    mEnvironment.insert("XDG_CONFIG_HOME", root + "/config");
    mEnvironment.insert("XDG_CACHE_HOME", root + "/cache");
    mEnvironment.insert("XDG_RUNTIME_DIR", root + "/run");

    switch (kind) {
    case Kind::BusWithoutService:
    case Kind::BusWithUnlockDialog: {
        QString services;
        if (kind == Kind::BusWithUnlockDialog) {
            services = root + "/services";
            if (!QDir(root).mkpath("services")
                || !QFile::copy(kPrompterService, services + "/" + QFileInfo(kPrompterService).fileName()))
                return;
        }
        QFile configuration(root + "/bus.conf");
        if (!configuration.open(QIODevice::WriteOnly))
            return;
        configuration.write(BusConfiguration("unix:path=" + root + "/bus.socket", services));
        // Closed before the daemon starts, so that the whole text is on disk when it is read.
        configuration.close();
        // With --nofork the daemon stays this object's direct child, which the destructor can
        // stop; --print-address=1 makes it write its address to standard output.
        mBus.start("dbus-daemon", {"--nofork", "--print-address=1",
                                   "--config-file=" + configuration.fileName()});
        // The address may arrive in pieces, so this reads on until a line is complete. It gives up
        // after 5 s without output or when the daemon exits.
        while (mBus.waitForReadyRead(5000) && !mBus.canReadLine()) {
        }
        if (!mBus.canReadLine())
            return;
        mEnvironment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(mBus.readLine()).trimmed());
        // A desktop session hands its display to what the bus starts once the display is up.
        if (kind == Kind::BusWithUnlockDialog) {
            // Runs with the new bus address already in its environment, so the display goes to the
            // private bus and not to the session of whoever runs the test.
            QProcess update;
            update.setProcessEnvironment(mEnvironment);
            update.start("dbus-update-activation-environment", {"DISPLAY"});
            if (!update.waitForFinished(10000) || update.exitCode() != 0)
                return;
        }
        break;
    }
    case Kind::NoBusAtAddress:
        // The folder is new, so no socket of that name exists in it.
        mEnvironment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/no-bus");
        break;
    case Kind::NoBusAddress:
        // Without a display a client library does not try to start a bus of its own.
        mEnvironment.remove("DBUS_SESSION_BUS_ADDRESS");
        mEnvironment.remove("DISPLAY");
        break;
    }
    mReady = true;
}

NoSecretService::~NoSecretService()
{
    // The bus is stopped here, before the members go and the temporary folder with its socket is
    // removed. A daemon that ignores the request for 5 s is killed.
    if (mBus.state() != QProcess::NotRunning) {
        mBus.terminate();
        if (!mBus.waitForFinished(5000)) {
            mBus.kill();
            mBus.waitForFinished();
        }
    }
}

bool NoSecretService::IsReady() const
{
    return mReady;
}

QProcessEnvironment NoSecretService::Environment() const
{
    return mEnvironment;
}

// Covers what the child wrote beside the executable as well as in its home, XDG and runtime
// folders. A file that cannot be opened is not listed.
QStringList NoSecretService::FilesHolding(const QByteArray& secret) const
{
    return FilesContaining(QCoreApplication::applicationDirPath(), secret)
        + FilesContaining(mDir.path(), secret);
}

} // namespace TestSupport
