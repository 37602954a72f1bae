#include "support/NowPlayingFixture.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/EngineMedia.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "support/ToneAnalysis.h"
#include "support/ToneFiles.h"
#include "ui/desktop/FullScreenWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

#include <algorithm>

using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::Photo;
using Core::DataTypes::Playback::Video;
using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NowPlayingWidgetDesktop;
using namespace TestSupport;

namespace {

// The configuration's load and the first track's download and start, however long a loaded
// machine takes for them.
const int kFirstTrackWithinMs = 30000;

QString SourcesDir()
{
    return QCoreApplication::applicationDirPath() + "/sources";
}

// Depth-first search through the visual children, which can differ from the QObject children that
// findChild follows. Returns null when nothing below the item has the name; the item itself is not
// compared.
QQuickItem* ItemBelow(QQuickItem* item, const QString& objectName)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem* found = ItemBelow(child, objectName))
            return found;
    }
    return nullptr;
}

// The veil of the popup over the page's background.
QColor Veiled(const QColor& background)
{
    const QColor veil = UI::UiKit::GetInstance()->FullscreenPopupBackgroundColor();
    const double share = veil.alphaF();
    // Blends one channel and rounds to the nearest whole: with a share of 0.6, 200 under a veil of
    // 0 gives 80.
    auto mix = [share](int under, int over) { return int(under * (1 - share) + over * share + 0.5); };
    return QColor(mix(background.red(), veil.red()), mix(background.green(), veil.green()),
                  mix(background.blue(), veil.blue()));
}

} // namespace

QString NowPlayingFixture::Source(const QString& fileName)
{
    return SourcesDir() + "/" + fileName;
}

QString NowPlayingFixture::Today()
{
    return QDate::currentDate().toString("dd.MM.yyyy");
}

ServedConfiguration NowPlayingFixture::MusicTracks() const
{
    ServedConfiguration configuration(1, service->MediaUrl());
    // Ids 1 to 3 are served from m1.wav to m3.wav, the names under which MakeSources writes the
    // tones.
    for (int id = 1; id <= 3; ++id)
        configuration.AddTrack(Music, id, Source(QStringLiteral("m%1.wav").arg(id)));
    configuration.AddPlaylist(1, Music, {1, 2, 3});
    return configuration;
}

ServedConfiguration NowPlayingFixture::MusicConfiguration(const ServedConfiguration::Playlists& playlists) const
{
    ServedConfiguration configuration = MusicTracks();
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", playlists);
    return configuration;
}

// Adds no period: the playlists play only if the caller's period names them. The two empty ones
// let a test schedule a playlist that has nothing to show.
void NowPlayingFixture::AddVisualContent(ServedConfiguration& configuration)
{
    configuration.AddTrack(Video, 31, Source("v31.mp4"));
    configuration.AddTrack(Photo, 41, Source("p41.png"));
    configuration.AddTrack(Photo, 42, Source("p42.png"));
    configuration.AddPlaylist(2, Video, {31});
    configuration.AddPlaylist(3, Photo, {41, 42});
    configuration.AddPlaylist(4, Video, {});
    configuration.AddPlaylist(5, Photo, {});
}

bool NowPlayingFixture::MakeSources()
{
    // Made once for the test and the probes it starts, which share its directory.
    if (QFileInfo::exists(Source("p42.png")))
        return true;
    QDir().mkpath(SourcesDir());
    for (int i = 0; i < 3; ++i) {
        if (ToneFiles::Tone(SourcesDir(), QStringLiteral("m%1.wav").arg(i + 1), 6.5, kMusicFrequencies[i]).isEmpty())
            return false;
    }
    if (ToneFiles::Tone(SourcesDir(), "a21.wav", 3, kAdFrequency).isEmpty()
        || ToneFiles::VideoClip(SourcesDir(), "v31.mp4", 4).isEmpty()
        || ToneFiles::VideoClip(SourcesDir(), "a22.mp4", 4).isEmpty())
        return false;
    // The picture p42.png has to stay the last file made, because its presence is what the check
    // at the top takes for a complete set. A run that stopped halfway then makes everything again.
    for (const auto& [name, colour] : {std::pair{"p41.png", Qt::yellow}, std::pair{"p42.png", Qt::cyan}}) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(colour);
        if (!picture.save(Source(name)))
            return false;
    }
    return true;
}

void NowPlayingFixture::initTestCase()
{
    // The base class sets up first, as the sources and the sink build on its work.
    ShellFixture::initTestCase();
    QVERIFY(MakeSources());
    sound = std::make_unique<EngineSound>();
    QVERIFY(sound->IsReady());
}

void NowPlayingFixture::init()
{
    ShellFixture::init();
    // With the shuffle off the tracks play in playlist order, on which PlayFirstTrack relies when
    // it waits for track 1.
    Core::Settings::SetShuffle(Music, false);
    QVERIFY(UseAudioOutput(sound->SinkName()));
    // Files left by the previous test function would otherwise spare the program its downloads.
    Core::ContentPlaying::ContentFilesHelper::DropContentFiles();
}

void NowPlayingFixture::cleanup()
{
    // Playback is stopped while the program still stands; there is no player when the test ended
    // signed out.
    if (const auto player = Player())
        player->Stop(true);
    ShellFixture::cleanup();
    // The pointer clears itself when the widget is destroyed, so this checks that the base class's
    // cleanup really took the page down.
    QVERIFY(!page);
}

void NowPlayingFixture::ShowPage(const ServedConfiguration& configuration, const QJsonObject& faults,
                           bool showLocalTimeWarning)
{
    Serve(configuration, faults);
    StartProgram(showLocalTimeWarning);
}

void NowPlayingFixture::Serve(const ServedConfiguration& configuration, const QJsonObject& faults)
{
    // Starts from a fresh ServiceState, so nothing of an earlier state is carried over into this
    // one.
    service->SetState(configuration.ServedIn(ServiceState()));
    service->SetFaults(faults);
}

// A failed QVERIFY in here returns from this function only, and the calling test goes on. A test
// that needs the page should see that it is set.
void NowPlayingFixture::StartProgram(bool showLocalTimeWarning)
{
    if (showLocalTimeWarning) {
        // The keys of the sign-in go to the window's focus: a full-screen window before may have
        // taken it.
        QVERIFY(Activate(window.get()));
        SignIn();
    }
    else
        StartSignedIn(StandInServer(*service));
    // An account dialog of the shell may stand above it already.
    const QList<UI::Desktop::PlayerWidgetDesktop*> shells = window->findChildren<UI::Desktop::PlayerWidgetDesktop*>();
    QVERIFY(!shells.isEmpty());
    shell = shells.last();
    // A fixed size, set before the wait for rendering, gives layout and screenshots the same
    // dimensions in each test.
    window->resize(1280, 800);
    page = shell->findChild<UI::Desktop::NowPlayingWidgetDesktop*>();
    QVERIFY(page);
    QVERIFY(WaitForRendering(page));
}

bool NowPlayingFixture::WaitForLoad()
{
    // The wait keeps the event loop running, without which the load could not finish. False after
    // 30 s.
    return QTest::qWaitFor([this] { return Item("playButton")->isEnabled(); }, kFirstTrackWithinMs);
}

// Returns false at the first wait that runs out; the two together may take up to 60 s. The title
// alone is not enough, since the like buttons can become usable later than it appears.
bool NowPlayingFixture::PlayFirstTrack()
{
    if (!WaitForLoad())
        return false;
    Click("playButton");
    return QTest::qWaitFor(
        [this] { return Title() == "track 1" && Item("playerControlView")->property("likeButtonsEnabled").toBool(); },
        kFirstTrackWithinMs);
}

std::shared_ptr<Core::ContentPlaying::Player> NowPlayingFixture::Player() const
{
    // The callback fills this local by reference, so it has to run before GetSignedInEnvironment
    // returns. The result stays null when it is not called.
    std::shared_ptr<Core::ContentPlaying::Player> player;
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> environment) { player = environment->GetContentPlayer(); });
    return player;
}

// Null, with a warning in the test output, when there is no page or no such item. The property
// readers below use the result directly, so they need a page that has the item.
QQuickItem* NowPlayingFixture::Item(const QString& objectName) const
{
    QQuickItem* item = page ? FindItem(page, objectName) : nullptr;
    if (!item)
        qWarning("no item %s on the page", qPrintable(objectName));
    return item;
}

QString NowPlayingFixture::Title() const
{
    return Item("trackInfoView")->property("title").toString();
}

QString NowPlayingFixture::Subtitle() const
{
    return Item("trackInfoView")->property("subtitle").toString();
}

QString NowPlayingFixture::Elapsed() const
{
    return Item("playerControlView")->property("elapsedText").toString();
}

QString NowPlayingFixture::Duration() const
{
    return Item("playerControlView")->property("durationText").toString();
}

bool NowPlayingFixture::Playing() const
{
    return Item("playerControlView")->property("playing").toBool();
}

QList<QQuickItem*> NowPlayingFixture::Rows() const
{
    QList<QQuickItem*> rows;
    // Rows that exist but are not shown are left out, and the rest are put in order by position,
    // since the search need not find them from top to bottom.
    for (QQuickItem* row : FindItems(page, "musicTrackRow")) {
        if (row->isVisible())
            rows << row;
    }
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

// Recognises the playing row by the background colour of its first child. Gives the index, -1 when
// no row has the colour and -2 when several do: matches at rows 0 and 2 take the value from -1 to
// 0 to -2.
int NowPlayingFixture::SelectedRow() const
{
    const QColor playing = UI::UiKit::GetInstance()->PlayableMusicTrackPlayingBackgroundColor();
    const QList<QQuickItem*> rows = Rows();
    int selected = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i]->childItems().first()->property("color").value<QColor>() == playing)
            selected = selected == -1 ? i : -2;
    }
    return selected;
}

// One entry per row in the order of Rows, so an index from SelectedRow fits here too. A row
// without the mark counts as not downloaded.
QList<bool> NowPlayingFixture::DownloadedRows() const
{
    QList<bool> downloaded;
    for (QQuickItem* row : Rows()) {
        QQuickItem* mark = ItemBelow(row, "downloadedMark");
        downloaded << (mark && mark->isVisible());
    }
    return downloaded;
}

QString NowPlayingFixture::Notice() const
{
    // An item keeps its text while hidden, so the text counts only when the notice is visible.
    QQuickItem* notice = Item("displayPlaylistsNotice");
    return notice->isVisible() ? notice->property("text").toString() : QString();
}

QString NowPlayingFixture::PopupHeader() const
{
    QQuickItem* popup = Item("fullScreenPopup");
    return popup->isVisible() ? popup->property("headerText").toString() : QString();
}

void NowPlayingFixture::Click(const QString& objectName)
{
    Click(Item(objectName));
}

void NowPlayingFixture::Click(QQuickItem* item)
{
    QVERIFY(item);
    // Two clicks in quick succession would make a double click, which buttons do not count.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (lastClick.isValid() && lastClick.elapsed() < interval)
        QTest::qWait(int(interval - lastClick.elapsed()) + 20);
    TestSupport::Click(item);
    lastClick.start();
}

int NowPlayingFixture::FullScreenWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<UI::Desktop::FullScreenWidgetDesktop*>(widget) && widget->isVisible();
    return count;
}

// Blocks for the length of the recording and compares the levels at its middle, about 300 ms in,
// so a tone that starts or stops meanwhile may be missed.
int NowPlayingFixture::Sounding()
{
    const QVector<qint16> samples = sound->Record(600);
    const ToneAnalysis analysis(samples, EngineSound::SampleRate());
    int loudest = 0;
    // The floor for silence: a tone must be louder than -60 to count, and when none is, 0 is
    // returned.
    double level = -60;
    for (int frequency : {kMusicFrequencies[0], kMusicFrequencies[1], kMusicFrequencies[2], kAdFrequency}) {
        const double here = analysis.LevelAt(frequency, analysis.Seconds() / 2);
        if (here > level) {
            level = here;
            loudest = frequency;
        }
    }
    return loudest;
}

void NowPlayingFixture::Screenshots(const QString& name, bool veiled)
{
    // No tooltip of a hovered button in the picture.
    QTest::mouseMove(QuickWidgetOf(page), QPoint(page->width() - 2, page->height() - 2));
    const bool dark = UI::UiKit::GetInstance()->IsDarkTheme();
    for (bool theme : {true, false}) {
        UseTheme(theme);
        const QImage image = SaveScreenshot(page, name);
        // Read after the theme has changed, as the colour belongs to the theme now in use.
        const QColor background = UI::UiKit::GetInstance()->ScreenBackgroundColor();
        const QString problem
            = veiled ? ScreenshotProblem(image, Veiled(background), 2) : ScreenshotProblem(image);
        QVERIFY2(problem.isEmpty(), qPrintable(name + ": " + problem));
    }
    // Puts back the theme that was in use before the pictures, so that the rest of the test goes
    // on in it.
    UseTheme(dark);
}
