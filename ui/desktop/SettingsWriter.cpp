#include "ui/desktop/SettingsWriter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

namespace UI::Desktop {

namespace {

// Writes queued and not yet made; only the GUI thread adds to it.
std::atomic<int> sWaiting{0};

// The writes still waiting when the program quits are made before it goes on to close down.
QThreadPool& Worker()
{
    static QThreadPool* const worker = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [pool] { pool->waitForDone(); });
        return pool;
    }();
    return *worker;
}

} // namespace

void SettingsWriter::Write(std::function<void()> write)
{
    ++sWaiting;
    Worker().start([write = std::move(write)] {
        write();
        --sWaiting;
    });
}

void SettingsWriter::AfterWrites(QObject* context, std::function<void()> then)
{
    if (sWaiting == 0) {
        then();
        return;
    }
    QPointer<QObject> guard(context);
    Worker().start([guard, then = std::move(then)] {
        QMetaObject::invokeMethod(
            qApp,
            [guard, then] {
                if (guard)
                    then();
            },
            Qt::QueuedConnection);
    });
}

} // namespace UI::Desktop
