/*
 * Locks the database from a second process, so that the code under test meets a real foreign lock.
 * The constructor starts a Python child that opens a transaction, and blocks until the child
 * reports it on standard output. From then on the child waits for either of two ends: its standard
 * input closes, which Release brings about, or the log shows the given text. The destructor calls
 * Release, so the child is asked to commit even when a test returns early.
 */
#include "support/HeldDataBase.h"

#include <QCoreApplication>

namespace TestSupport {

namespace {

// Holds with the transaction of argument 4 from "held" on, until its standard input ends or the
// log (argument 2) holds the text (argument 3), looked for every 50 ms.
const char kHolder[] = "import sqlite3, sys, threading, time\n"
                       "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                       "db.execute('BEGIN ' + sys.argv[4])\n"
                       "print('held', flush=True)\n"
                       "ended = threading.Event()\n"
                       "threading.Thread(target=lambda: (sys.stdin.read(), ended.set()), daemon=True).start()\n"
                       "text = sys.argv[3].encode()\n"
                       "def logged():\n"
                       "    try:\n"
                       "        with open(sys.argv[2], 'rb') as log:\n"
                       "            return text in log.read()\n"
                       "    except OSError:\n"
                       "        return False\n"
                       "while not ended.is_set() and not (text and logged()):\n"
                       "    time.sleep(0.05)\n"
                       "db.execute('COMMIT')\n";

} // namespace

HeldDataBase::HeldDataBase(Hold hold, const QString& releasedAtLogText)
{
    const QString directory = QCoreApplication::applicationDirPath();
    // The child's errors go to the test's own error output, which leaves standard output for the
    // single word "held".
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start("python3", {"-c", kHolder, directory + "/db.sqlite", directory + "/log.txt", releasedAtLogText,
                              hold == Hold::Exclusive ? "EXCLUSIVE" : "IMMEDIATE"});
    held = holder.waitForReadyRead(15000) && holder.readAll().trimmed() == "held";
}

HeldDataBase::~HeldDataBase()
{
    Release();
}

bool HeldDataBase::IsHeld() const
{
    return held;
}

bool HeldDataBase::Release()
{
    if (holder.state() == QProcess::NotRunning)
        return holder.exitStatus() == QProcess::NormalExit && holder.exitCode() == 0;
    // End of input wakes the child's reading thread; the polling loop then ends within about 50 ms
    // and commits.
    holder.closeWriteChannel();
    return holder.waitForFinished(15000) && holder.exitCode() == 0;
}

} // namespace TestSupport
