#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace UI::Desktop {

// One player per application folder, which holds its database, settings and media: the first
// start holds the folder's lock file and listens on a local socket named after the folder; a
// later start hands its arguments to it there and ends. The socket lies in the user's private
// runtime directory, so that only this user's starts reach it. A lock that a crashed or killed
// player left is taken over (its process is gone), and its socket is replaced.
class SingleInstanceGuard : public QObject {
    Q_OBJECT

public:
    explicit SingleInstanceGuard(const QString& folder);

    // False only when a player that still runs holds the folder. A folder that cannot be locked at
    // all (read-only, say) does not stop the start: the player then plays without the guard.
    bool TakeFolder();
    // Hands the arguments to the player that holds the folder; false when it has not taken them
    // within a few seconds.
    bool HandOver(const QStringList& arguments);

signals:
    // The folder's player was started again with these arguments (without the program's name).
    void StartedAgain(const QStringList& arguments);

private:
    void Listen();
    void Receive();

    QLockFile lock;
    const QString socketName;
    QLocalServer server;
};

} // namespace UI::Desktop
