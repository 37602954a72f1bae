#pragma once

#include <QMetaType>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// An environment for a probe (SelfProbe.h) in which no secret service answers. The probe also
// gets a home and XDG directories of its own, so that a test can search them for clear text.
class NoSecretService {
public:
    enum class Kind {
        BusWithoutService, // a session bus of its own, with nothing that provides the service
        // The same, which starts gcr's unlock dialog on demand on this process's display, as a
        // desktop session's bus does. Not among AddKindRows.
        BusWithUnlockDialog,
        NoBusAtAddress,    // the bus address names a socket that does not exist
        NoBusAddress,      // no bus address at all, and nothing to start a bus from
    };
    // Adds the column "kind" to the current Qt Test data table, with a row per kind.
    static void AddKindRows();

    explicit NoSecretService(Kind kind);
    ~NoSecretService();
    NoSecretService(const NoSecretService&) = delete;
    NoSecretService& operator=(const NoSecretService&) = delete;

    // The configuration of a session bus without service directories that listens at `listen`;
    // with `serviceDirectory`, it starts the services found there.
    static QByteArray BusConfiguration(const QString& listen, const QString& serviceDirectory = QString());

    // False when the private bus could not be started.
    bool IsReady() const;
    QProcessEnvironment Environment() const;
    // The files, in the application directory or among the child's own, that hold `secret`.
    QStringList FilesHolding(const QByteArray& secret) const;

private:
    QTemporaryDir mDir;
    QProcess mBus;
    QProcessEnvironment mEnvironment;
    bool mReady = false;
};

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::NoSecretService::Kind)
