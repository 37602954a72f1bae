#pragma once

#include <QList>
#include <QMetaType>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// An environment for a child process in which no secret service answers. The child also gets a
// home and XDG directories of its own, so that a test can search them for clear text afterwards.
class NoSecretService {
public:
    enum class Kind {
        BusWithoutService, // a session bus of its own, with nothing that provides the service
        NoBusAtAddress,    // the bus address names a socket that does not exist
        NoBusAddress,      // no bus address at all, and nothing to start a bus from
    };
    static QList<Kind> AllKinds();
    static const char* Name(Kind kind);

    explicit NoSecretService(Kind kind);
    ~NoSecretService();
    NoSecretService(const NoSecretService&) = delete;
    NoSecretService& operator=(const NoSecretService&) = delete;

    // False when the private bus could not be started.
    bool IsReady() const;
    QProcessEnvironment Environment() const;
    // Holds the child's home and XDG directories.
    QString RootPath() const;

private:
    QTemporaryDir mDir;
    QProcess mBus;
    QProcessEnvironment mEnvironment;
    bool mReady = false;
};

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::NoSecretService::Kind)
