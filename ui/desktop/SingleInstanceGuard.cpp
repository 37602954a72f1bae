#include "ui/desktop/SingleInstanceGuard.h"

#include "core/utilities/Logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace UI::Desktop {

namespace {

const int kHandOverMs = 5000;
// The arguments of a start are a few words; anything longer is not a start of this program.
const qint64 kMessageLimit = 64 * 1024;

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

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& folder)
    : lock(QDir(folder).filePath("lirano_player.lock")), socketName(SocketName(folder))
{
    // Stale only when its process is gone, however long a player has run.
    lock.setStaleLockTime(0);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstanceGuard::Receive);
}

bool SingleInstanceGuard::TakeFolder()
{
    if (lock.tryLock(0)) {
        Listen();
        return true;
    }
    return lock.error() != QLockFile::LockFailedError;
}

// The lock says that no player runs here: a socket of this name is what a dead one left.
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
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    // The player that holds the lock may not be listening yet: it took the lock a moment ago.
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    while (clock.elapsed() < kHandOverMs) {
        socket.connectToServer(socketName);
        if (socket.waitForConnected(1000)) {
            socket.write(message);
            socket.disconnectFromServer();
            return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(1000);
        }
        socket.abort();
        QThread::msleep(100);
    }
    return false;
}

// A start writes its arguments as a JSON array of strings and closes the connection.
void SingleInstanceGuard::Receive()
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        const auto drop = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, drop] {
            if (socket->bytesAvailable() > kMessageLimit)
                drop();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            socket->deleteLater();
            const QJsonDocument message = QJsonDocument::fromJson(socket->readAll());
            if (!message.isArray())
                return;
            QStringList arguments;
            for (const QJsonValue& argument : message.array())
                arguments << argument.toString();
            emit StartedAgain(arguments);
        });
        // One that never closes is not left open.
        QTimer::singleShot(kHandOverMs, socket, drop);
    }
}

} // namespace UI::Desktop
