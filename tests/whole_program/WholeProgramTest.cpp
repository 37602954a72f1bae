#include "core/data_types/ContentType.h"
#include "core/settings/Settings.h"
#include "support/DamagedDataBase.h"
#include "support/DemoService.h"
#include "support/EngineMedia.h"
#include "support/Files.h"
#include "support/PlayReports.h"
#include "support/PlayerProgram.h"
#include "support/PrivateSink.h"
#include "support/ToneAnalysis.h"
#include "support/XDisplay.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace TestSupport;

namespace {

const QRect kScreen(0, 0, 1280, 1024);
const QString kTitle = "ЛИРАНО";
const int kChunkMs = 200;
const qint64 kMaxSilenceMs = 2000;

QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

// The colours of one theme that the screenshots are checked against.
struct Theme {
    QString name;
    QColor screen;
    QColor secondary;
    QColor sideBar;
    QColor card;
    QColor banner;
};

Theme ThemeOf(bool dark)
{
    UI::UiKit* kit = UI::UiKit::GetInstance();
    kit->SetDarkTheme(dark);
    return {dark ? "dark" : "light", kit->ScreenBackgroundColor(), kit->ScreenSecondaryBackgroundColor(),
            kit->SideBarBackgroundColor(), kit->property("listInfoViewBackgroundColor").value<QColor>(),
            kit->property("localTimeWarningViewBackgroundColor").value<QColor>()};
}

// The colours of a part of a screenshot: how many there are, and the most frequent one.
struct Colours {
    int count = 0;
    QRgb most = 0;
};

Colours ColoursOf(const QImage& shot, const QRect& part)
{
    std::map<QRgb, int> counts;
    const QImage pixels = shot.copy(part).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[line[x] | 0xFF000000];
    }
    Colours colours;
    colours.count = int(counts.size());
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            colours.most = colour;
        }
    }
    return colours;
}

// Empty when the part of the screenshot shows a screen drawn in one of the colours: the most
// frequent colour of the part is one of them, and the part is more than a surface of a few colours
// (a screen that has not drawn its content yet); else what is wrong.
QString PartProblem(const QImage& shot, const QRect& part, const QList<QColor>& backgrounds)
{
    if (shot.isNull())
        return "no screenshot";
    const Colours colours = ColoursOf(shot, part);
    QStringList names;
    for (const QColor& colour : backgrounds)
        names << colour.name();
    if (!names.contains(QColor(colours.most).name()))
        return QString("most frequent colour %1, not one of %2").arg(QColor(colours.most).name(), names.join(", "));
    if (colours.count < 16)
        return QString("only %1 colours").arg(colours.count);
    return QString();
}

// Heights of one line of the kit's texts, as the program lays them out.
double LineHeight(const QFont& family, int pointSize)
{
    QFont font(family.family());
    font.setPointSize(pointSize);
    return QFontMetricsF(font).height();
}

double HeaderLine()
{
    UI::UiKit* kit = UI::UiKit::GetInstance();
    return LineHeight(kit->property("headerTextFont").value<QFont>(), kit->property("headerTextFontPointSize").toInt());
}

double SubtitleLine()
{
    UI::UiKit* kit = UI::UiKit::GetInstance();
    return LineHeight(kit->property("subtitleTextFont").value<QFont>(), kit->property("subtitleTextFontPointSize").toInt());
}

// Positions on the screens of a window that covers kScreen, from their layout: sizes written as
// shares of the window (so many 800ths of its height) and the heights of their lines of text.
double Share800(double share)
{
    return kScreen.height() * share / 800;
}

// The sign-in screen: its form is a column a third of the window wide, centred in the right half
// above the support button (48/800 above the bottom, 24 high).
QPoint SignInFormPoint(int row)
{
    const double gap4 = Share800(4);
    const double gap16 = Share800(16);
    const double gap24 = Share800(24);
    const double form = HeaderLine() + gap4 + SubtitleLine() + gap24 + 56 + gap16 + 56 + gap4 + gap16 + 56 + gap24
        + SubtitleLine() + gap4 + 24;
    const double supportTop = kScreen.height() - Share800(48) - 24;
    const double login = supportTop / 2 - form / 2 + HeaderLine() + gap4 + SubtitleLine() + gap24 + 28;
    const double rows[] = {login, login + 56 + gap16, login + 56 + gap16 + 56 + gap4 + gap16};
    return QPoint(kScreen.width() * 3 / 4, int(rows[row]));
}

const int kLoginRow = 0;
const int kPasswordRow = 1;
const int kSignInButtonRow = 2;

// The choose-object screen: "Выбрать", the middle third of the width, 16/800 above the bottom.
QPoint ChooseButton()
{
    return QPoint(kScreen.width() / 2, int(kScreen.height() - Share800(16) - 28));
}

// The side bar: a fifth of the window wide; its seven items, 48 × (height / 708) high and 8 apart,
// are centred in its height; the theme switch is centred between them and the sign-out item, which
// stands 0.08 of the bar's width above the bottom.
const int kSideBarWidth = kScreen.width() / 5;
const double kItemHeight = 48.0 * kScreen.height() / 708;

QPoint SideBarItem(int item)
{
    return QPoint(kSideBarWidth / 2, int(kScreen.height() / 2.0 + (item - 3) * (kItemHeight + 8)));
}

QPoint SignOutItem()
{
    return QPoint(kSideBarWidth / 2, int(kScreen.height() - 0.08 * kSideBarWidth - kItemHeight / 2));
}

QPoint ThemeSwitch()
{
    const double itemsBottom = kScreen.height() / 2.0 + 3.5 * kItemHeight + 3 * 8;
    const double signOutTop = kScreen.height() - 0.08 * kSideBarWidth - kItemHeight;
    return QPoint(kSideBarWidth / 2, int((itemsBottom + signOutTop) / 2));
}

const QRect kPage(kSideBarWidth, 0, kScreen.width() - kSideBarWidth, kScreen.height());
const QRect kSideBar(0, 0, kSideBarWidth, kScreen.height());

// The now-playing page: the music player left of a line at 0.66 of the page's width, its play
// button 62 × 62 at the bottom centre of the controls, which take 180/768 of the player's height
// 10 above its bottom; the player runs from 16/800 below the tabs (48/727 of the page's height)
// to the bottom buttons (65 high, 32/800 above the bottom).
QPoint PlayButton()
{
    const double playerBottom = kScreen.height() - Share800(32) - 65;
    return QPoint(int(kPage.x() + kPage.width() * 0.66 / 2), int(playerBottom - 10 - 31));
}

// Under the player, in the first of the three cells of the row of bottom buttons: the schedule.
QPoint ScheduleButton()
{
    return QPoint(int(kPage.x() + kPage.width() * 0.66 / 6), int(kScreen.height() - Share800(32) - 65 / 2.0));
}

// The local-time banner stands over the bottom buttons, 16/360 of the page's width in from the
// sides of the player and 16/800 above the bottom; its cross (48 × 48) is at its top right corner.
// Its height follows its wrapped text, so its top is found by its colour in the gap left of the
// cross; 0 when it is not shown.
const double kBannerRight = kPage.x() + kPage.width() * (0.66 - 16.0 / 360);

int BannerTop(const QImage& shot, const QColor& banner)
{
    const QImage pixels = shot.convertToFormat(QImage::Format_RGB32);
    const int x = int(kBannerRight - 48 - 8);
    int y = int(kScreen.height() - Share800(16)) - 4;
    if (pixels.isNull() || QColor(pixels.pixel(x, y)) != banner)
        return 0;
    while (y > 0 && QColor(pixels.pixel(x, y - 1)) == banner)
        --y;
    return y;
}

// The sign-out dialog: a column a third of the window wide, centred in its height, of the header,
// 16/800, the subtitle, 48/800 and the confirm button (56 high), 36/800, the cancel button (24).
QPoint ConfirmButton()
{
    const double column = HeaderLine() + Share800(16) + SubtitleLine() + Share800(48) + 56 + Share800(36) + 24;
    return QPoint(kScreen.width() / 2,
                  int(kScreen.height() / 2.0 - column / 2 + HeaderLine() + Share800(16) + SubtitleLine() + Share800(48) + 28));
}

// Side-bar items with the names of their screenshots.
const std::vector<std::pair<int, QString>> kPages = {
    {0, "now-playing"}, {1, "music"}, {2, "video"}, {3, "photo"}, {4, "objects"}, {5, "licence"}, {6, "settings"}};
const int kSettingsItem = 6;

} // namespace

// The built program as a user meets it: started on the test's own X server against the demo
// service, driven by X input events at the places where its screens lay out their controls, and
// checked by screenshots of the X server, the sound it plays and the requests the service receives.
// The functions run in order, each going on from where the one before left the program.
class WholeProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The first period of the demo plays music and video for longer than the test runs, and
        // no advertising comes within that time.
        service = std::make_unique<DemoService>(AppDir() + "/demo", DemoService::Schedule{30, 2, 30});
        QVERIFY(service->IsRunning());
        QVERIFY(service->TlsPort() != 0);
        QVERIFY(sink.IsLoaded());
        themes = {ThemeOf(true), ThemeOf(false)};
        // The program starts in its default theme, the dark one.
        ThemeOf(true);
        // The program plays into this test's sink, the first track of a playlist first.
        QVERIFY(UseAudioOutput(sink.Name()));
        Core::Settings::SetShuffle(Core::DataTypes::Playback::Music, false);
        QVERIFY(program.IsReady());
        StartProgram();
        QVERIFY(window);
    }

    void signInWithTheDemoAccount()
    {
        // The sign-in screen has the server list, which came over TLS, and the one server chosen.
        QVERIFY(WaitForRequests("/auth/servers", 1));
        QVERIFY(service->RequestsTo("/auth/servers")[0].tls);
        QVERIFY2(WaitForScreen("sign-in", kScreen, Backgrounds(Dark())), qPrintable(problem));
        QVERIFY(XDisplay::Click(SignInFormPoint(kLoginRow)));
        QVERIFY(XDisplay::Type(DemoService::kLogin));
        QVERIFY(XDisplay::Click(SignInFormPoint(kPasswordRow)));
        QVERIFY(XDisplay::Type(DemoService::kPassword));
        QVERIFY(XDisplay::Click(SignInFormPoint(kSignInButtonRow)));
        QVERIFY(WaitForRequests("/auth/objects", 1));
        const QJsonObject sent = QJsonDocument::fromJson(service->RequestsTo("/auth/objects")[0].body).object();
        QCOMPARE(sent["login"].toString(), QString(DemoService::kLogin));
        QCOMPARE(sent["password"].toString(), QString(DemoService::kPassword));
        QVERIFY2(WaitForScreen("choose-object", kScreen, Backgrounds(Dark())), qPrintable(problem));
        // The first object is selected from the start.
        QVERIFY(XDisplay::Click(ChooseButton()));
        QVERIFY(WaitForRequests("/auth/sign_in", 1));
        QCOMPARE(QJsonDocument::fromJson(service->RequestsTo("/auth/sign_in")[0].body).object()["code"].toString(),
                 QString(DemoService::kObjectCode));
        // The shell's now-playing page loads the configuration.
        QVERIFY(WaitForRequests("/playback/configuration_v2", 1));
        QVERIFY2(WaitForShell("now-playing-signed-in", Dark()), qPrintable(problem));
        // After a sign-in the page asks to check the clock; the banner's cross closes it.
        const int bannerTop = BannerTop(shown, Dark().banner);
        QVERIFY(bannerTop > 0);
        QVERIFY(XDisplay::Click(QPoint(int(kBannerRight - 24), bannerTop + 24)));
        QVERIFY(QTest::qWaitFor([&] { return !BannerTop(Screenshot("banner-closed"), Dark().banner); }, 5000));
    }

    void playsTheFirstTone()
    {
        const QJsonObject period = service->CurrentPeriod();
        const QList<int> tracks = service->PlaylistTracks(period["music_playlist_id"].toInt());
        QVERIFY(!tracks.isEmpty());
        const int expected = DemoService::ToneHz(service->Track(tracks.first()));
        QVERIFY(expected > 0);
        QVERIFY(XDisplay::Click(PlayButton()));
        QVERIFY(sink.WaitForSound(30000));
        // A second and a half tells tones a few hertz apart.
        const ToneAnalysis recorded(sink.Record(1500), PrivateSink::kSampleRate);
        std::set<int> tones;
        for (const QJsonValue& kind : service->Configuration()["content"].toArray()) {
            for (const QJsonValue& track : kind["tracks"].toArray()) {
                if (const int hz = DemoService::ToneHz(track.toObject()))
                    tones.insert(hz);
            }
        }
        int loudest = 0;
        for (int hz : tones) {
            if (!loudest || recorded.LevelOverAll(hz) > recorded.LevelOverAll(loudest))
                loudest = hz;
        }
        QCOMPARE(loudest, expected);
        QVERIFY(recorded.LevelOverAll(expected) > -40);
    }

    // The period plays music and video: the full-screen window opens by itself on the screen,
    // shows the clip, and a key closes it.
    void showsTheVideoFullScreen()
    {
        const qulonglong video = XDisplay::WaitForOtherWindow(program.Pid(), window, 30000);
        QVERIFY(video);
        QVERIFY(QTest::qWaitFor([&] { return XDisplay::Geometry(video) == kScreen; }, 10000));
        QVERIFY2(WaitForVideo(), qPrintable(problem));
        CloseVideoWindow();
        QVERIFY2(WaitForShell("now-playing-after-video", Dark()), qPrintable(problem));
        // The music goes on.
        QVERIFY(sink.WaitForSound());
    }

    void everyPageInBothThemes()
    {
        for (const Theme& theme : themes) {
            for (const auto& [item, name] : kPages) {
                // Each page but the first, which is there already, replaces the one before.
                const QImage before = item == 0 ? QImage() : shown;
                QVERIFY(XDisplay::Click(SideBarItem(item)));
                QVERIFY2(WaitForShell(name, theme, before), qPrintable(problem));
                if (item == 0)
                    QVERIFY2(OpenSchedule(theme), qPrintable(problem));
            }
            QVERIFY2(OpenLogViewer(theme), qPrintable(problem));
            QVERIFY(XDisplay::Click(SideBarItem(0)));
            if (theme.name == "dark")
                QVERIFY(XDisplay::Click(ThemeSwitch()));
        }
        QVERIFY(XDisplay::Click(ThemeSwitch()));
        QVERIFY2(WaitForShell("now-playing-dark-again", Dark()), qPrintable(problem));
    }

    // Closing the window ends the program at once, with nothing of Qt's in its output.
    void closesTheWindow()
    {
        CloseProgram();
    }

    // Started again, it opens the shell from the saved sign-in without the sign-in screen and,
    // with automatic play on, plays without input.
    void startsFromTheSavedSignIn()
    {
        Core::Settings::SetAutoPlayOnAppStart(true);
        // What the recorder had in hand when the program ended has come by now.
        QTest::qWait(1000);
        QVERIFY(!sink.WaitForSound(1000));
        service->ClearRequests();
        StartProgram();
        QVERIFY(window);
        QVERIFY(WaitForRequests("/playback/version", 1));
        QVERIFY(sink.WaitForSound(20000));
        QVERIFY(service->RequestsTo("/auth/servers").empty());
        CloseVideoWindow();
        QVERIFY2(WaitForShell("now-playing-saved-sign-in", Dark()), qPrintable(problem));
        CloseProgram();
    }

    // Started with a page of its database overwritten, the last of the play reports, it keeps
    // what still reads: it is signed in and plays the stored configuration without input, sends
    // the stored reports that read, and keeps the damaged file. A second damage, of every report,
    // keeps both damaged files.
    void startsFromADamagedDataBase()
    {
        // Reports of tracks 1 to 3000 of a shop of their own, in this order.
        StoreDistinctReports(3000);
        QVERIFY(OverwritePage("reports", TablePage::LastRows));
        const QByteArray damaged = FileBytes(DataBasePath());
        // Until the end of what the sink had in hand when the program ended.
        QVERIFY(QTest::qWaitFor([&] { return !sink.WaitForSound(500); }, 5000));
        service->ClearRequests();
        StartProgram();
        QVERIFY(window);
        QVERIFY(sink.WaitForSound(20000));
        CloseVideoWindow();
        QVERIFY2(WaitForShell("now-playing-damaged-data-base", Dark()), qPrintable(problem));
        QVERIFY(service->RequestsTo("/auth/servers").empty());
        QVERIFY(service->RequestsTo("/configuration_v2").empty());
        const auto storedShopReports = [] {
            const std::vector<Core::Statistics::Report> stored = StoredReports();
            return int(std::count_if(stored.begin(), stored.end(), [](const auto& report) { return report.shop_id == 900; }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(storedShopReports(), 0, 30000);
        QList<int> sent;
        for (const QJsonArray& batch : StatisticsBatches(*service)) {
            for (const QJsonValue& report : batch) {
                if (report["shop_id"].toInt() == 900)
                    sent << report["track_id"].toInt();
            }
        }
        std::sort(sent.begin(), sent.end());
        QVERIFY2(sent.size() > 2700 && sent.size() < 3000, qPrintable(QString::number(sent.size())));
        QCOMPARE(sent.first(), 1);
        QCOMPARE(sent.last(), sent.size());
        QCOMPARE(QSet<int>(sent.begin(), sent.end()).size(), sent.size());
        QCOMPARE(DamagedCopies(), QStringList{"db.sqlite.damaged.1"});
        QCOMPARE(FileBytes(AppDir() + "/db.sqlite.damaged.1"), damaged);
        CloseProgram();

        QVERIFY(OverwritePage("reports", TablePage::Root));
        QVERIFY(QTest::qWaitFor([&] { return !sink.WaitForSound(500); }, 5000));
        StartProgram();
        QVERIFY(window);
        QVERIFY(sink.WaitForSound(20000));
        CloseVideoWindow();
        QVERIFY2(WaitForShell("now-playing-damaged-again", Dark()), qPrintable(problem));
        QCOMPARE(DamagedCopies(), (QStringList{"db.sqlite.damaged.1", "db.sqlite.damaged.2"}));
        QCOMPARE(FileBytes(AppDir() + "/db.sqlite.damaged.1"), damaged);
        QCOMPARE(program.Log().count(QString::fromUtf8(kDamagedFileMovedAside)), 2);
        CloseProgram();
    }

    // Started from the saved sign-in, it meets a newer configuration whose download brings
    // garbage: it plays the stored one by itself and without a gap, and the next timed check that
    // gets the newer one hands it to the player, which plays it after the current track.
    void getsOverAGarbageConfiguration()
    {
        const int playlistId = service->CurrentPeriod()["music_playlist_id"].toInt();
        const QList<int> played = service->PlaylistTracks(playlistId);
        // In the newer configuration the period's playlist holds one tone of another playlist alone.
        int newcomer = 0;
        std::set<int> tones;
        QJsonObject configuration = service->Configuration();
        for (const QJsonValue& kind : configuration["content"].toArray()) {
            for (const QJsonValue& track : kind["tracks"].toArray()) {
                const int hz = DemoService::ToneHz(track.toObject());
                if (!hz)
                    continue;
                tones.insert(hz);
                if (!newcomer && !played.contains(track["id"].toInt()))
                    newcomer = track["id"].toInt();
            }
        }
        QVERIFY(newcomer);
        QJsonArray playlists = configuration["playlists"].toArray();
        for (int i = 0; i < playlists.size(); ++i) {
            QJsonObject playlist = playlists[i].toObject();
            if (playlist["id"].toInt() != playlistId)
                continue;
            playlist["tracks"] = QJsonArray{newcomer};
            playlists[i] = playlist;
        }
        configuration["playlists"] = playlists;
        configuration["version"] = configuration["version"].toInt() + 1;
        QJsonObject state = service->State();
        QJsonObject objects = state["objects"].toObject();
        QJsonObject object = objects[DemoService::kObjectCode].toObject();
        object["configuration"] = configuration;
        objects[DemoService::kObjectCode] = object;
        state["objects"] = objects;
        const QJsonObject served = state["faults"].toObject();
        QJsonObject faults = served;
        faults["/playback/configuration_v2"] = QJsonObject{{"body", "<html><body>502 Bad Gateway</body></html>"}};
        state["faults"] = faults;
        service->ClearRequests();
        service->SetState(state);
        StartProgram({}, {{"PLAYER_UPDATE_INTERVAL_MS", "3000"}});
        QVERIFY(window);
        QVERIFY(sink.WaitForSound(20000));

        const int expected = DemoService::ToneHz(service->Track(newcomer));
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer silent;
        qint64 longestSilenceMs = 0;
        QVector<qint16> heard;
        int loudest = 0;
        while (loudest != expected && clock.elapsed() < 60000) {
            // The first load and a timed check have met the garbage; the next check gets the
            // configuration.
            if (faults != served && service->RequestsTo("/configuration_v2").size() >= 2) {
                faults = served;
                service->SetFaults(served);
            }
            const QVector<qint16> chunk = sink.Record(kChunkMs);
            if (chunk.size() < PrivateSink::kSampleRate * kChunkMs / 1000 / 2 || PrivateSink::Rms(chunk) < 0.001) {
                if (!silent.isValid())
                    silent.start();
                longestSilenceMs = std::max(longestSilenceMs, silent.elapsed() + kChunkMs);
            } else {
                silent.invalidate();
            }
            heard += chunk;
            if (heard.size() < PrivateSink::kSampleRate * 3 / 2)
                continue;
            const ToneAnalysis recorded(heard, PrivateSink::kSampleRate);
            loudest = 0;
            for (int hz : tones) {
                if (!loudest || recorded.LevelOverAll(hz) > recorded.LevelOverAll(loudest))
                    loudest = hz;
            }
            heard.clear();
        }
        QVERIFY2(faults == served, "the garbage was never asked for twice");
        QCOMPARE(loudest, expected);
        QVERIFY2(longestSilenceMs <= kMaxSilenceMs, qPrintable(QString("silent for %1 ms").arg(longestSilenceMs)));
        CloseProgram();
    }

    // Started at login with automatic play off, it starts playback after the delay; the
    // now-playing page, whose load of the configuration ends only after that, does not stop it.
    void startedAtLoginPlaysAfterTheDelay()
    {
        Core::Settings::SetAutoPlayOnAppStart(false);
        Core::Settings::SetAutoRunEnabled(true);
        const int delayMs = int(Core::Settings::GetDelayValueSeconds()) * 1000;
        QJsonObject faults = service->State()["faults"].toObject();
        const QJsonObject served = faults;
        faults["/playback/version"] = QJsonObject{{"delay_ms", delayMs + 5000}, {"times", 1}};
        service->SetFaults(faults);
        // The delay runs from the program's start, before its window shows.
        QElapsedTimer clock;
        clock.start();
        StartProgram({"-autorun"});
        QVERIFY(window);
        QVERIFY(!sink.WaitForSound(delayMs - 3000 - int(clock.elapsed())));
        QVERIFY(sink.WaitForSound(10000));
        QVERIFY2(clock.elapsed() >= delayMs - 500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(WaitForRequests("/playback/version", 1));
        // The delayed answer has arrived; playback goes on.
        QTest::qWait(6000 + delayMs + 5000 - int(clock.elapsed()));
        QVERIFY(sink.WaitForSound(1000));
        QVERIFY(PrivateSink::Rms(sink.Record(3000)) > 0.01);
        service->SetFaults(served);
        Core::Settings::SetAutoRunEnabled(false);
        CloseVideoWindow();
    }

    // Signing out asks the service and shows the sign-in screen again.
    void signsOut()
    {
        QVERIFY(XDisplay::Click(SignOutItem()));
        QVERIFY2(WaitForScreen("sign-out-dialog", kScreen, Backgrounds(Dark())), qPrintable(problem));
        service->ClearRequests();
        QVERIFY(XDisplay::Click(ConfirmButton()));
        QVERIFY(WaitForRequests(QByteArray(DemoService::kObjectCode) + "/sign_out", 1));
        QVERIFY(WaitForRequests("/auth/servers", 1));
        QVERIFY2(WaitForScreen("signed-out", kScreen, Backgrounds(Dark())), qPrintable(problem));
        CloseProgram();
    }

private:
    const Theme& Dark() const
    {
        return themes[0];
    }

    static QList<QColor> Backgrounds(const Theme& theme)
    {
        return {theme.screen, theme.secondary};
    }

    void StartProgram(const QStringList& arguments = {}, const QList<QPair<QString, QString>>& variables = {})
    {
        QProcessEnvironment environment = service->ProgramEnvironment(QProcessEnvironment::systemEnvironment());
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        program.Start(environment, arguments);
        window = XDisplay::WaitForWindow(program.Pid(), kTitle);
        if (window && XDisplay::Place(window, kScreen) && XDisplay::Focus(window))
            return;
        window = 0;
    }

    void CloseProgram()
    {
        QVERIFY(XDisplay::Close(window));
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.ExitCode(), 0);
        QCOMPARE(program.Messages(), QStringList());
    }

    bool WaitForRequests(const QByteArray& pathSuffix, int count)
    {
        return QTest::qWaitFor([&] { return int(service->RequestsTo(pathSuffix).size()) >= count; }, 20000);
    }

    // Saved as "<n>-<name>.png", numbered in the order of the steps; a step's later screenshot
    // replaces its earlier one.
    QImage Screenshot(const QString& name)
    {
        if (name != lastShot) {
            lastShot = name;
            ++shots;
        }
        return XDisplay::Screenshot(QDir(AppDir()).filePath(QStringLiteral("%1-%2.png").arg(shots, 2, 10, QChar('0')).arg(name)));
    }

    // Takes screenshots until the part shows a screen in one of the colours and stays the same
    // for a moment (a page that has loaded its content); the last one is kept as `name`.
    bool WaitForScreen(const QString& name, const QRect& part, const QList<QColor>& backgrounds,
                       const std::function<QString(const QImage&)>& more = {})
    {
        QImage last;
        const bool found = QTest::qWaitFor(
            [&] {
                const QImage shot = Screenshot(name);
                problem = PartProblem(shot, part, backgrounds);
                if (problem.isEmpty() && more)
                    problem = more(shot);
                const bool settled = problem.isEmpty() && shot.copy(part) == last.copy(part);
                last = shot;
                if (settled)
                    shown = shot;
                return settled;
            },
            15000);
        problem = name + ": " + problem;
        return found;
    }

    // The shell: the side bar in the theme's colour beside a page of the theme, which is not the
    // page `before` shows when that is given.
    bool WaitForShell(const QString& name, const Theme& theme, const QImage& before = QImage())
    {
        return WaitForScreen(name + "-" + theme.name, kPage, Backgrounds(theme) << theme.sideBar,
                             [&](const QImage& shot) {
                                 if (!before.isNull() && shot.copy(kPage) == before.copy(kPage))
                                     return QString("the page before is still shown");
                                 return PartProblem(shot, kSideBar, {theme.sideBar});
                             });
    }

    // The schedule button of the now-playing page opens the schedule in its place; the schedule's
    // back button, at the left of its navigation bar, returns.
    bool OpenSchedule(const Theme& theme)
    {
        const QImage nowPlaying = shown;
        if (!XDisplay::Click(ScheduleButton()) || !WaitForShell("schedule", theme, nowPlaying))
            return false;
        const int navigationBar = UI::UiKit::GetInstance()->property("navBarHeight").toInt();
        return XDisplay::Click(QPoint(kPage.x() + 24, navigationBar / 2))
            && WaitForShell("now-playing-after-schedule", theme, shown);
    }

    // The clip covers the screen: vivid colours, which no screen of the program shows so much of.
    bool WaitForVideo()
    {
        return QTest::qWaitFor(
            [&] {
                const QImage shot = Screenshot("full-screen-video").convertToFormat(QImage::Format_RGB32);
                int vivid = 0;
                for (int y = 0; y < shot.height(); y += 4) {
                    for (int x = 0; x < shot.width(); x += 4) {
                        const QColor colour(shot.pixel(x, y));
                        vivid += colour.hsvSaturation() > 200 && colour.value() > 150;
                    }
                }
                const double share = shot.isNull() ? 0 : vivid * 16.0 / (shot.width() * shot.height());
                problem = QString("video: %1 of the screen in vivid colours").arg(share);
                return share > 0.5;
            },
            20000);
    }

    // The window that shows video by itself when a period with video starts closes at a key.
    void CloseVideoWindow()
    {
        const qulonglong video = XDisplay::WaitForOtherWindow(program.Pid(), window, 30000);
        QVERIFY(video);
        QVERIFY(XDisplay::Focus(video));
        QVERIFY(XDisplay::Key("Escape"));
        QVERIFY(QTest::qWaitFor([&] { return !XDisplay::Windows(program.Pid()).contains(video); }, 5000));
    }

    // "Открыть логи" of the settings page, below its second group on the left, opens the log
    // viewer over the window; its back button returns.
    bool OpenLogViewer(const Theme& theme);

    std::unique_ptr<DemoService> service;
    PrivateSink sink;
    PlayerProgram program{AppDir()};
    qulonglong window = 0;
    std::vector<Theme> themes;
    int shots = 0;
    QString lastShot;
    QString problem;
    // The last screenshot that WaitForScreen found settled.
    QImage shown;
};

bool WholeProgramTest::OpenLogViewer(const Theme& theme)
{
    // The left column of the settings page starts 32/1024 of the page's width in; its cards,
    // 12/708 of the window's height apart, are found by their colour just inside its edge (the
    // separators between the rows of a card are thinner than that gap).
    const QImage shot = Screenshot("settings-cards-" + theme.name).convertToFormat(QImage::Format_RGB32);
    const int x = kPage.x() + kPage.width() * 32 / 1024 + 8;
    const int gap = kScreen.height() * 12 / 708;
    QList<QPair<int, int>> cards;
    for (int y = 0; y < shot.height(); ++y) {
        if (QColor(shot.pixel(x, y)) != theme.card)
            continue;
        if (cards.isEmpty() || y - cards.last().second > gap / 2)
            cards.append({y, y});
        else
            cards.last().second = y;
    }
    if (cards.size() < 3) {
        problem = QString("%1 cards on the settings page").arg(cards.size());
        return false;
    }
    if (!XDisplay::Click(QPoint(kPage.x() + kPage.width() / 4, (cards[2].first + cards[2].second) / 2)))
        return false;
    if (!WaitForScreen("log-viewer-" + theme.name, kScreen, {theme.screen}))
        return false;
    // The back button, 48 × 48, stands at the left of the navigation bar.
    const int navigationBar = UI::UiKit::GetInstance()->property("navBarHeight").toInt();
    return XDisplay::Click(QPoint(24, navigationBar / 2)) && WaitForShell("settings-after-log-viewer", theme);
}

int main(int argc, char** argv)
{
    // The program's font resolution, so that its texts measure here as they do there.
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    WholeProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WholeProgramTest.moc"
