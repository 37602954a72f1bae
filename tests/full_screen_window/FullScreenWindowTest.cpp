#include "FullScreenFixture.h"

#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "support/PlayReports.h"
#include "support/SelfProbe.h"
#include "support/ToneFiles.h"
#include "ui/desktop/FullScreenWidgetDesktop.h"
#include "ui/desktop/UploadedByUserWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace Core::DataTypes::Playback;
using UI::Desktop::FullScreenWidgetDesktop;
using UI::Desktop::UploadedByUserWidget;
using namespace TestSupport;

namespace {

QScreen* VideoScreen()
{
    return Core::Settings::GetVideoOutput().screen;
}

// What the page does when a video advertisement starts and no window is open.
class PageStandIn : public Core::ContentPlaying::PlayerObserver {
public:
    explicit PageStandIn(QPointer<FullScreenWidgetDesktop>& window) : window(window) {}

    void PlayerDidStartPlayingTrack(const Core::ContentPlaying::Player& player, ContentType type, const Track&,
                                    bool) override
    {
        if (type == Ads && player.CurrentState().playbackStates.at(Ads).isVideo && !window)
            window = FullScreenFixture::OpenWindow(Ads, VideoScreen());
    }

private:
    QPointer<FullScreenWidgetDesktop>& window;
};

bool ShowsOneColour(const QImage& screen, const QColor& colour)
{
    for (const QPoint& point : {QPoint(screen.width() / 2, screen.height() / 2), QPoint(20, 20),
                                QPoint(screen.width() - 20, screen.height() - 20)}) {
        if (!FullScreenFixture::IsColour(screen.pixelColor(point), colour))
            return false;
    }
    return true;
}

bool ShowsAPhoto(const QImage& screen)
{
    return ShowsOneColour(screen, Qt::yellow) || ShowsOneColour(screen, Qt::cyan);
}

// The photo that the window's picture label shows (41 yellow, 42 cyan); 0 for none.
int PhotoShownIn(const FullScreenWidgetDesktop* window)
{
    if (!window)
        return 0;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // The badge is a label as well, the window's own child.
        const QPixmap picture = label->parentWidget() == window ? QPixmap() : label->pixmap(Qt::ReturnByValue);
        if (picture.isNull())
            continue;
        const QColor colour = picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
        if (FullScreenFixture::IsColour(colour, Qt::yellow))
            return 41;
        if (FullScreenFixture::IsColour(colour, Qt::cyan))
            return 42;
    }
    return 0;
}

// The photos of the play reports that the stand-in received, in order.
QString PhotoReportsReceived(const StandInService& service)
{
    QStringList photos;
    for (const QJsonArray& batch : StatisticsBatches(service)) {
        for (const auto& report : batch) {
            if (report["type"].toString() == "photo")
                photos << QString::number(report["track_id"].toInt());
        }
    }
    return photos.join(' ');
}

} // namespace

class FullScreenWindowTest : public FullScreenFixture {
    Q_OBJECT

private slots:
    void showsTheVideoOverTheWholeScreen();
    void showsThePhotos();
    void attachesOnlyAboveFourFifthsOfItsScreen_data();
    void attachesOnlyAboveFourFifthsOfItsScreen();
    void badge_data();
    void badge();
    void badgeWaitsWhileMinimized();
    void everyCloseDetaches_data();
    void everyCloseDetaches();
    void byTheClock_data();
    void byTheClock();
    void onTheChosenOfTwoScreens();
};

// Without a window manager the window takes its screen's size itself, attaches and shows the clip.
void FullScreenWindowTest::showsTheVideoOverTheWholeScreen()
{
    ServedConfiguration configuration = Configuration();
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{0, 2, 0, true});
    Play(configuration, Video);
    window = OpenWindow(Video, VideoScreen());
    QTRY_COMPARE(window->geometry(), VideoScreen()->geometry());
    QTRY_VERIFY_WITH_TIMEOUT(ShowsTheClip(ScreenOfX("full_screen_video")), 5000);
    // The next clip shows in it as well.
    const int started = events->TextsStartingWith("track video").size();
    QTRY_VERIFY_WITH_TIMEOUT(events->TextsStartingWith("track video").size() > started, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsTheClip(ScreenOfX("full_screen_video_next")), 5000);
}

void FullScreenWindowTest::showsThePhotos()
{
    ServedConfiguration configuration = Configuration();
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{0, 0, 3, true});
    Play(configuration, Photo);
    window = OpenWindow(Photo, VideoScreen());
    QTRY_COMPARE(window->geometry(), VideoScreen()->geometry());
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT(ShowsAPhoto(shown = ScreenOfX("full_screen_photo")), 5000);
    // The slideshow goes on in the window.
    const QColor first = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage next = ScreenOfX("full_screen_photo_next");
            return ShowsAPhoto(next) && !IsColour(next.pixelColor(next.width() / 2, next.height() / 2), first);
        }(),
        5000);
}

void FullScreenWindowTest::attachesOnlyAboveFourFifthsOfItsScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("attaches");
    const QSize screen = VideoScreen()->size();
    const QSize fifths(screen.width() * 4 / 5, screen.height() * 4 / 5);
    QTest::newRow("four fifths wide") << QSize(fifths.width(), screen.height()) << false;
    QTest::newRow("four fifths high") << QSize(screen.width(), fifths.height()) << false;
    QTest::newRow("a pixel more both ways") << fifths + QSize(1, 1) << true;
}

// An attached window hears the player: when it stops, the window closes itself.
void FullScreenWindowTest::attachesOnlyAboveFourFifthsOfItsScreen()
{
    QFETCH(QSize, size);
    QFETCH(bool, attaches);
    ServedConfiguration configuration = Configuration();
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{0, 2, 0, true});
    Play(configuration, Video);
    window = new FullScreenWidgetDesktop(Video);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(QRect(QPoint(0, 0), size));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), size);
    Player()->Stop(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(window.isNull(), attaches);
}

void FullScreenWindowTest::badge_data()
{
    QTest::addColumn<QList<int>>("uploaded");
    QTest::addColumn<bool>("shown");
    QTest::newRow("uploaded by a user") << QList<int>{31, 32} << true;
    QTest::newRow("not uploaded") << QList<int>{} << false;
}

// The badge stands in the top right corner of the screen without taking the keyboard: the next
// key still closes the window.
void FullScreenWindowTest::badge()
{
    QFETCH(QList<int>, uploaded);
    QFETCH(bool, shown);
    ServedConfiguration configuration = Configuration();
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{0, 2, 0, true});
    Play(configuration, Video, uploaded);
    window = OpenWindow(Video, VideoScreen());
    QTRY_COMPARE(window->geometry(), VideoScreen()->geometry());
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* badge = window->findChild<UploadedByUserWidget*>();
    QVERIFY(badge);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsTheClip(ScreenOfX(shown ? "full_screen_badge" : "full_screen_no_badge")), 5000);
    QCOMPARE(badge->isVisible(), shown);
    if (shown) {
        QCOMPARE(badge->text(), QString(" загружено пользователем "));
        const QRect screen = VideoScreen()->geometry();
        QCOMPARE(badge->frameGeometry().topRight(), QPoint(screen.right() - 21, screen.top() + 20));
        QCOMPARE(QApplication::activeWindow(), window.data());
    }
    QTest::keyPress(window->windowHandle(), Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

// A track that starts while the window is minimized shows its badge when the window is restored,
// not over the desktop.
void FullScreenWindowTest::badgeWaitsWhileMinimized()
{
    ServedConfiguration configuration = Configuration();
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{0, 2, 0, true});
    Play(configuration, Video, {32});
    window = OpenWindow(Video, VideoScreen());
    QTRY_COMPARE(window->geometry(), VideoScreen()->geometry());
    auto* badge = window->findChild<UploadedByUserWidget*>();
    QVERIFY(badge);
    auto playing = [this] { return Player()->CurrentState().playbackStates[Video].trackIdentifier; };
    QTRY_COMPARE_WITH_TIMEOUT(playing(), 31, 10000);
    window->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(playing(), 32, 10000);
    QTest::qWait(300);
    QVERIFY(!badge->isVisible());
    window->showFullScreen();
    QTRY_VERIFY(badge->isVisible());
}

void FullScreenWindowTest::everyCloseDetaches_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"key", "another key", "mouse button", "right mouse button", "close()",
                            "window manager", "application quit", "player stop"})
        QTest::newRow(how) << QString(how);
}

// However the window goes, the player drops it as observer and as both outputs and plays on: a
// player still holding the destroyed window or its surface would call into freed memory at the
// next notification or the next start of its blocks, which AddressSanitizer reports.
void FullScreenWindowTest::everyCloseDetaches()
{
    QFETCH(QString, how);
    ServedConfiguration configuration = Configuration();
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{0, 2, 3, true});
    Play(configuration, Video);
    window = OpenWindow(Video, VideoScreen());
    QTRY_COMPARE(window->geometry(), VideoScreen()->geometry());
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Video and photos take turns in the window, each as its track starts.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage shown = ScreenOfX("full_screen_before_close");
            return ShowsTheClip(shown) || ShowsAPhoto(shown);
        }(),
        5000);

    // Each closes on the press; the window is gone before any release could reach it.
    const auto player = Player();
    if (how == "key")
        QTest::keyPress(window->windowHandle(), Qt::Key_Escape);
    else if (how == "another key")
        QTest::keyPress(window->windowHandle(), Qt::Key_Shift);
    else if (how == "mouse button")
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    else if (how == "right mouse button")
        QTest::mousePress(window->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
    else if (how == "close()")
        window->close();
    else if (how == "window manager") {
        // What the platform does when the window manager asks the window to close.
        QCloseEvent event;
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    } else if (how == "application quit") {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QCOMPARE(QCoreApplication::exec(), 0);
    } else if (how == "player stop") {
        player->Stop(true);
        QVERIFY(!window || !window->isVisible());
        player->Start();
    }
    QVERIFY(!window || !window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);

    // Video plays on without an output, through its next tracks; photos wait without one, seen by
    // nobody and so not reported. A new chain of periods, which takes the player's outputs, starts
    // both again.
    const int videos = events->TextsStartingWith("track video").size();
    const int photos = events->TextsStartingWith("track photo").size();
    QTRY_VERIFY_WITH_TIMEOUT(events->TextsStartingWith("track video").size() >= videos + 2, 8000);
    QVERIFY(player->CurrentState().playingNow);
    player->Stop(true);
    player->Start();
    QTRY_VERIFY_WITH_TIMEOUT(events->TextsStartingWith("track video").size() >= videos + 4, 8000);
    QCOMPARE(events->TextsStartingWith("track photo").size(), photos);
    const QImage after = ScreenOfX("full_screen_after_close");
    QVERIFY(!ShowsTheClip(after) && !ShowsAPhoto(after));
}

void FullScreenWindowTest::byTheClock_data()
{
    QTest::addColumn<QString>("probe");
    QTest::newRow("a video advertisement opens the window, an audio one does not") << "advertisingOverMusic";
    QTest::newRow("photos come back after a video advertisement") << "advertisingOverPhotos";
}

void FullScreenWindowTest::byTheClock()
{
    QFETCH(QString, probe);
    const ProbeRun run = RunProbeFrom(probe, "2026-03-05 10:00:52", 1, false, "Europe/Moscow", 60);
    // Qt Test cuts long messages: the whole output stays in the test's directory.
    QFile output(QCoreApplication::applicationDirPath() + "/" + probe + ".txt");
    QVERIFY(output.open(QIODevice::WriteOnly));
    output.write(run.output + run.errors);
    QVERIFY2(run.exitCode == 0, qPrintable("see " + output.fileName()));
}

// On an X server of its own with two screens of different sizes, which Qt lists as two screens
// that are both named "screen".
void FullScreenWindowTest::onTheChosenOfTwoScreens()
{
    QProcess xvfb;
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24",
                        "-nolisten", "tcp", "-noreset"});
    QVERIFY(xvfb.waitForStarted());
    QTRY_VERIFY(xvfb.canReadLine());
    const QString display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    const ProbeRun run = RunProbeIn("twoScreens", environment);
    xvfb.terminate();
    xvfb.waitForFinished();
    QFile output(QCoreApplication::applicationDirPath() + "/twoScreens.txt");
    QVERIFY(output.open(QIODevice::WriteOnly));
    output.write(run.output + run.errors);
    QVERIFY2(run.exitCode == 0, qPrintable("see " + output.fileName()));
}

// Run under a clock that reaches the advertising block at 10:01 within seconds, or on a display
// of their own.
class FullScreenProbes : public FullScreenFixture {
    Q_OBJECT

private slots:
    // Music, then at 10:01 an interrupting block of the audio advertisement 21 and the video
    // advertisement 22; the page opens the window for the video advertisement only.
    void advertisingOverMusic()
    {
        ServedConfiguration configuration = Configuration();
        configuration.AddTrack(Music, 1, ToneFiles::Tone(QCoreApplication::applicationDirPath(), "m1.wav", 30));
        configuration.AddPlaylist(1, Music, {1});
        configuration.AddPeriod(Today(), "P", "10:00", "10:05", ServedConfiguration::Playlists{1, 0, 0, true});
        configuration.AddAdBlock("Реклама", "10:01", true, {21, 22}, Today());
        PageStandIn page(window);
        Play(configuration, Music);
        Player()->AddObserver(&page);

        QVERIFY(events->WaitFor("track clip 21 0", 15000));
        QVERIFY(!window);
        QVERIFY(events->WaitFor("track clip 22 0", 5000));
        QVERIFY(window);
        QTRY_COMPARE(window->geometry(), VideoScreen()->geometry());
        QTRY_VERIFY_WITH_TIMEOUT(ShowsTheClip(ScreenOfX("full_screen_advertisement")), 3000);
        // The block over, nothing visual is left: the window goes by itself, the music goes on.
        QVERIFY(events->WaitFor("track music 1 1", 5000));
        QTRY_VERIFY(!window);
        QVERIFY(Player()->CurrentState().playbackStates.at(Music).playing);
        Player()->RemoveObserver(&page);
    }

    // The window shows photos; a video advertisement takes its surface as video output, and after
    // it the photos come back into the window, which stays. The service hears of each photo once
    // per showing: the photo that comes back after the advertisement is the same showing.
    void advertisingOverPhotos()
    {
        ServedConfiguration configuration = Configuration();
        configuration.AddPeriod(Today(), "P", "10:00", "10:05", ServedConfiguration::Playlists{0, 0, 3, true});
        configuration.AddAdBlock("Реклама", "10:01", true, {22}, Today());
        Play(configuration, Photo);
        // The showings as the window shows them: each new photo changes its picture. A photo stays
        // a second; the window is looked at far more often.
        QStringList shown;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            const QString photo = QString::number(PhotoShownIn(window));
            if (photo != "0" && (shown.isEmpty() || shown.last() != photo))
                shown << photo;
        });
        look.start(20);
        window = OpenWindow(Photo, VideoScreen());
        QTRY_COMPARE(window->geometry(), VideoScreen()->geometry());
        QTRY_VERIFY_WITH_TIMEOUT(ShowsAPhoto(ScreenOfX("full_screen_photo_before_advertisement")), 5000);

        QVERIFY(events->WaitFor("track clip 22 0", 15000));
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsTheClip(ScreenOfX("full_screen_advertisement_over_photos")), 1500);
        // The block over, the slideshow goes on in the window.
        QTRY_VERIFY_WITH_TIMEOUT(!Player()->CurrentState().playbackStates[Ads].playing, 4000);
        const qint64 over = events->ElapsedMs();
        QTRY_VERIFY_WITH_TIMEOUT(ShowsAPhoto(ScreenOfX("full_screen_photo_after_advertisement")), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(events->TimeOf("track photo 41 0", over) >= 0
                                     || events->TimeOf("track photo 42 0", over) >= 0,
                                 3000);
        QVERIFY(window);
        QVERIFY(window->isVisible());

        Player()->Stop(true);
        look.stop();
        QTRY_COMPARE(PhotoReportsReceived(*service), shown.join(' '));
    }

    // The window covers exactly the screen of the video output, the first of the two, since the
    // name-keyed setting cannot tell them apart, and shows the clip there; placed on the other,
    // smaller screen as the page places it, it covers that one and shows the clip there instead.
    void twoScreens()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens[0]->name(), screens[1]->name());
        const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
        ServedConfiguration configuration = Configuration();
        configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{0, 2, 0, true});
        Play(configuration, Video);

        QScreen* chosen = VideoScreen();
        QScreen* other = screens[1 - screens.indexOf(chosen)];
        QCOMPARE(other->size(), QSize(1024, 768));
        for (QScreen* screen : {chosen, other}) {
            window = OpenWindow(Video, screen);
            QTRY_COMPARE(window->windowHandle()->screen(), screen);
            QTRY_COMPARE(window->geometry(), screen->geometry());
            const QString name = screen == chosen ? "two_screens_chosen" : "two_screens_moved";
            const QString shown = display + "." + QString::number(screens.indexOf(screen));
            QTRY_VERIFY_WITH_TIMEOUT(ShowsTheClip(ScreenOfX(name, shown)), 5000);
            // The other X screen shows nothing of it.
            const QString notShown = display + "." + QString::number(1 - screens.indexOf(screen));
            QVERIFY(!ShowsTheClip(ScreenOfX(name + "_elsewhere", notShown)));
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!window);
        }
    }
};

int main(int argc, char** argv)
{
    // As the program does: the surface that libVLC draws into is a native window, and its
    // siblings, the quick widget among them, must stay plain widgets.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (!ProbeName().isEmpty()) {
        FullScreenProbes probes;
        return ExecProbeTest(&probes);
    }
    FullScreenWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FullScreenWindowTest.moc"
