// Preloaded (LD_PRELOAD) into the real program by the start-up test. Once the program's event
// loop runs and its window is up, it writes what start-up left behind to standard error as
// "probe: <key>=<value>" lines, sends one Qt message of each type through the program's message
// handler, plays a tone (STARTUP_PROBE_TONE) through a libVLC started only now, under the
// environment the program set, and closes the main window as a user would.

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <vlc/vlc.h>

#include <cstdio>

namespace {

void Report(const char* key, const QString& value)
{
    fprintf(stderr, "probe: %s=%s\n", key, value.toUtf8().constData());
    fflush(stderr);
}

QString SizeText(QSize size)
{
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

// Shown, with its first screen: that comes once the saved sign-in has been read.
QMainWindow* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        auto* stack = window ? qobject_cast<QStackedWidget*>(window->centralWidget()) : nullptr;
        if (window && window->isVisible() && stack && stack->count() > 0)
            return window;
    }
    return nullptr;
}

// "playing" once half a second of the file has played.
QString PlayTone(const QString& path)
{
    const char* arguments[] = {"--quiet", "--vout", "dummy", "--no-stats"};
    libvlc_instance_t* vlc = libvlc_new(sizeof(arguments) / sizeof(arguments[0]), arguments);
    if (!vlc)
        return "libVLC did not start";
    libvlc_media_t* media = libvlc_media_new_path(vlc, path.toUtf8().constData());
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    libvlc_media_player_play(player);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && libvlc_media_player_get_time(player) < 500)
        QThread::msleep(20);
    const bool playing = libvlc_media_player_get_state(player) == libvlc_Playing
        && libvlc_media_player_get_time(player) >= 500;
    const QString state = QString("state %1").arg(libvlc_media_player_get_state(player));
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    libvlc_release(vlc);
    return playing ? "playing" : state;
}

void Inspect()
{
    QMainWindow* window = MainWindow();
    if (!window) {
        QTimer::singleShot(50, Inspect);
        return;
    }
    Report("QT_FONT_DPI", qEnvironmentVariable("QT_FONT_DPI", "(unset)"));
    Report("logical_dpi", QString::number(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
    Report("VLC_PLUGIN_PATH", qEnvironmentVariable("VLC_PLUGIN_PATH", "(unset)"));
    Report("version", QCoreApplication::applicationVersion());
    Report("title", window->windowTitle());
    Report("minimized", window->isMinimized() ? "1" : "0");
    auto* stack = qobject_cast<QStackedWidget*>(window->centralWidget());
    Report("screens", QString::number(stack ? stack->count() : -1));
    Report("screen", stack && stack->currentWidget() ? stack->currentWidget()->metaObject()->className() : "none");
    Report("minimum_size", SizeText(window->minimumSize()));
    window->resize(100, 100);
    Report("size_after_shrinking", SizeText(window->size()));
    Report("vlc", PlayTone(qEnvironmentVariable("STARTUP_PROBE_TONE")));

    qDebug("probe debug");
    qInfo("probe info");
    qWarning("probe warning");
    qCritical("probe critical");
    qWarning("probe first line\nprobe second line");
    Report("messages", "sent");
    window->close();
}

void Arm()
{
    QTimer::singleShot(0, Inspect);
}

Q_COREAPP_STARTUP_FUNCTION(Arm)

} // namespace
