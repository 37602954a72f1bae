#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace UI::Desktop {

// One player per application folder, which holds its database, settings and media: the first
// start holds an advisory lock on the folder's lock file and listens on a local socket named after
// the folder; a later start hands its arguments to it there, waits for its answer and ends. The
// kernel drops the lock with the process that held it, so whatever a crash, a kill or a power cut
// left in the file, or whoever owns it, no start is kept out by it. The socket lies in the user's
// private runtime directory, so that only this user's starts reach it.
class SingleInstanceGuard : public QObject {
    Q_OBJECT

public:
    explicit SingleInstanceGuard(const QString& folder);
    ~SingleInstanceGuard() override;

    // False only when a player that still runs holds the folder: it holds the lock, or it answers
    // on the folder's socket (its lock file was deleted). A folder that cannot be locked at all
    // (read-only, say) does not stop the start: the player then plays without the guard.
    bool TakeFolder();
    // Hands the arguments to the player that holds the folder; false when it has not said within
    // a few seconds that it took them.
    bool HandOver(const QStringList& arguments);

signals:
    // The folder's player was started again with these arguments (without the program's name).
    void StartedAgain(const QStringList& arguments);

private:
    bool SomeoneListens() const;
    void Listen();
    void Receive();

    const QString folder;
    const QString socketName;
    int lockFile = -1;
    QLocalServer server;
};

} // namespace UI::Desktop
