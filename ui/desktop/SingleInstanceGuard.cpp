#include "ui/desktop/SingleInstanceGuard.h"

#include "core/utilities/Logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UI::Desktop {

namespace {

const int kHandOverMs = 5000;
// The arguments of a start are a few words; anything longer is not a start of this program.
const qint64 kMessageLimit = 64 * 1024;
// What the running player answers once it has taken a start's arguments.
const QByteArray kTaken = "taken\n";
// Readable by every account, so that a start of another account sees that the file is held.
const mode_t kLockFileMode = 0644;
// LockFile's answer when a live process holds the file.
const int kHeld = -2;

// A socket path has room for about a hundred bytes, and a folder's path may be longer: the socket
// is named by a hash of the folder.
QString SocketName(const QString& folder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    const QByteArray path = QDir(folder).canonicalPath().toUtf8();
    return runtime + "/lirano_player-" + QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16);
}

bool IsFileAt(int file, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(file, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// Removes a lock file of another account that this one cannot even read, when the folder lets it;
// true when the file can be opened now or is gone. No running player keeps such a file (each makes
// its own readable): a killed start of another account left it. Starts that meet it at the same
// moment take turns on the folder and look again in their turn, so that none removes a file that
// another one has just put in its place and locked.
bool RemoveUnreadable(const QByteArray& folder, const QByteArray& path)
{
    const int directory = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return false;
    bool gone = false;
    if (::flock(directory, LOCK_EX) == 0) {
        const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (file >= 0)
            ::close(file);
        gone = file >= 0 || errno != EACCES || ::unlink(path.constData()) == 0;
    }
    ::close(directory);
    return gone;
}

// The open, locked lock file of the folder; kHeld when a live process holds it, -1 when the folder
// allows no lock. The kernel drops the lock when its holder ends, however it ends, so the file's
// content and age say nothing.
int LockFile(const QString& folder)
{
    const QByteArray directory = QFile::encodeName(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath("lirano_player.lock"));
    // A start at the same moment may remove the file between the open and the lock: the lock is
    // then on a file without the name, and is taken again on the one that has it.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
        if (file >= 0) {
            // Readable by every account whatever the umask, so that no start of another one takes
            // it for a file that a killed start left (one of another account may keep its mode).
            ::fchmod(file, kLockFileMode);
        } else if (errno == EACCES) {
            // Another account's file: a lock taken on it for reading holds all the same.
            file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (file < 0 && errno == EACCES && RemoveUnreadable(directory, path))
                continue;
        }
        if (file < 0)
            return -1;
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(file);
            return held ? kHeld : -1;
        }
        if (IsFileAt(file, path))
            return file;
        ::close(file);
    }
    return -1;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& folder) : folder(folder), socketName(SocketName(folder))
{
    connect(&server, &QLocalServer::newConnection, this, &SingleInstanceGuard::Receive);
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // No later start may find the lock free while this player still listens.
    server.close();
    if (lockFile >= 0)
        ::close(lockFile);
}

bool SingleInstanceGuard::TakeFolder()
{
    const int file = LockFile(folder);
    if (file == kHeld)
        return false;
    if (file < 0)
        return true;
    lockFile = file;
    // A player whose lock file was deleted still runs, and answers on its socket.
    if (SomeoneListens())
        return false;
    Listen();
    return true;
}

// A player that is stopped or busy, and whose queue of connections is full, still counts.
bool SingleInstanceGuard::SomeoneListens() const
{
    if (socketName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketName);
    return socket.waitForConnected(1000) || socket.error() == QLocalSocket::SocketTimeoutError;
}

// Nobody answers on the socket: one of this name is what a dead player left.
void SingleInstanceGuard::Listen()
{
    if (socketName.isEmpty())
        return;
    QLocalServer::removeServer(socketName);
    // A later start then finds no one to hand over to and says so; the log says why.
    if (!server.listen(socketName))
        Core::Utilities::Logger::Log("Не удалось открыть канал для повторного запуска плеера: "
                                     + server.errorString().toStdString());
}

bool SingleInstanceGuard::HandOver(const QStringList& arguments)
{
    if (socketName.isEmpty())
        return false;
    const QByteArray message =
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
    // The player that holds the lock may not be listening yet: it took the lock a moment ago.
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    while (clock.elapsed() < kHandOverMs) {
        socket.connectToServer(socketName);
        if (socket.waitForConnected(1000)) {
            socket.write(message);
            socket.flush();
            // A player that hangs takes the connection into its queue, and never answers.
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState
                   && clock.elapsed() < kHandOverMs)
                socket.waitForReadyRead(int(kHandOverMs - clock.elapsed()));
            return socket.canReadLine() && socket.readLine() == kTaken;
        }
        socket.abort();
        QThread::msleep(100);
    }
    return false;
}

// A start writes its arguments as a JSON array of strings on one line, and waits for the answer.
void SingleInstanceGuard::Receive()
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        const auto drop = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, drop] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMessageLimit)
                    drop();
                return;
            }
            const QJsonDocument message = QJsonDocument::fromJson(socket->readLine());
            if (!message.isArray()) {
                drop();
                return;
            }
            QStringList arguments;
            for (const QJsonValue& argument : message.array())
                arguments << argument.toString();
            // A start that gave up on a player that hung meanwhile has said so and ended: it is
            // not answered late.
            socket->write(kTaken);
            if (socket->flush())
                emit StartedAgain(arguments);
            socket->disconnectFromServer();
        });
        // One that never writes its line is not left open.
        QTimer::singleShot(kHandOverMs, socket, drop);
    }
}

} // namespace UI::Desktop
