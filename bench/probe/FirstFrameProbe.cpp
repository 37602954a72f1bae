// Preloaded (LD_PRELOAD) into a program by the start-up benchmark. When a QQuickWidget that has
// rendered its document has been painted for the first time, it writes
// "first_frame steady_ms=<steady clock in ms> rss_kb=<resident set>" to standard error and ends
// the program.

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <set>

namespace {

long ResidentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void Report()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    fprintf(stderr, "first_frame steady_ms=%.3f rss_kb=%ld\n",
            std::chrono::duration<double, std::milli>(now).count(), ResidentKb());
    fflush(stderr);
    QCoreApplication::exit(0);
}

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* view = qobject_cast<QQuickWidget*>(watched);
        if (!view || reported || !view->quickWindow())
            return false;
        if (!watched->property("renderedOnce").isValid()) {
            view->setProperty("renderedOnce", false);
            QPointer<QQuickWidget> guarded = view;
            connect(view->quickWindow(), &QQuickWindow::afterRendering, view, [guarded] {
                if (guarded)
                    guarded->setProperty("renderedOnce", true);
            }, Qt::DirectConnection);
        }
        if (event->type() == QEvent::Paint && view->rootObject() && view->property("renderedOnce").toBool()) {
            reported = true;
            // Once this paint is done.
            QTimer::singleShot(0, Report);
        }
        return false;
    }

private:
    bool reported = false;
};

void Install()
{
    qApp->installEventFilter(new FirstFrame);
}

Q_COREAPP_STARTUP_FUNCTION(Install)

} // namespace
