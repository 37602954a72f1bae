/*
 * Makes the media for the full-screen tests, plays it through a real player and judges the window
 * by pictures of the X screen. The clips, tone and photos are generated once per run; settings and
 * the event recorder are set afresh before each test. A test takes Configuration(), adds its
 * periods and hands it to Play(), which has to follow init() because it registers `events` with
 * the player. The window is opened separately, and cleanup() closes it before stopping the player.
 */
#include "FullScreenFixture.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/EngineMedia.h"
#include "support/PlayReports.h"
#include "support/QmlWarnings.h"
#include "support/ToneFiles.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace Core::DataTypes::Playback;
using UI::Desktop::FullScreenWidgetDesktop;
using namespace TestSupport;

namespace {

QString SourcesDir()
{
    return QCoreApplication::applicationDirPath() + "/sources";
}

QString Source(const QString& fileName)
{
    return SourcesDir() + "/" + fileName;
}

} // namespace

QString FullScreenFixture::Today()
{
    return QDate::currentDate().toString("dd.MM.yyyy");
}

// Holds no period: the caller adds one that names playlist 2 or 3, or an advertising block.
ServedConfiguration FullScreenFixture::Configuration() const
{
    ServedConfiguration configuration(1, service->MediaUrl());
    configuration.AddTrack(Video, 31, Source("v31.mp4"));
    configuration.AddTrack(Video, 32, Source("v32.mp4"));
    configuration.AddTrack(Photo, 41, Source("p41.png"));
    configuration.AddTrack(Photo, 42, Source("p42.png"));
    configuration.AddTrack(Ads, 21, Source("a21.wav"));
    configuration.AddTrack(Ads, 22, Source("a22.mp4"));
    configuration.AddPlaylist(2, Video, {31, 32});
    configuration.AddPlaylist(3, Photo, {41, 42});
    return configuration;
}

void FullScreenFixture::initTestCase()
{
    AccountsFixture::initTestCase();
    FailOnQmlWarnings();
    QDir().mkpath(SourcesDir());
    QVERIFY(!ToneFiles::VideoClip(SourcesDir(), "v31.mp4", 2).isEmpty());
    QVERIFY(!ToneFiles::VideoClip(SourcesDir(), "v32.mp4", 2).isEmpty());
    QVERIFY(!ToneFiles::VideoClip(SourcesDir(), "a22.mp4", 2).isEmpty());
    QVERIFY(!ToneFiles::Tone(SourcesDir(), "a21.wav", 2, 990).isEmpty());
    // One flat colour per photo, so a single pixel tells which of the two is on the screen.
    for (const auto& [name, colour] : {std::pair{"p41.png", Qt::yellow}, std::pair{"p42.png", Qt::cyan}}) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(colour);
        QVERIFY(picture.save(Source(name)));
    }
    sound = std::make_unique<EngineSound>();
    QVERIFY(sound->IsReady());
}

void FullScreenFixture::init()
{
    AccountsFixture::init();
    // In playlist order, clip 31 comes before 32; tests that wait for one and then the other rely
    // on it.
    for (ContentType type : {Music, Video, Photo})
        Core::Settings::SetShuffle(type, false);
    Core::Settings::SetPhotosDurationSeconds(1);
    QVERIFY(UseAudioOutput(sound->SinkName()));
    Core::ContentPlaying::ContentFilesHelper::DropContentFiles();
    // Replaces the recorder of the test before, which cleanup() must already have taken off its
    // player.
    events = std::make_unique<PlayerEvents>();
}

void FullScreenFixture::cleanup()
{
    if (window)
        window->close();
    if (const auto player = Player()) {
        player->RemoveObserver(events.get());
        player->Stop(true);
    }
    // A window with WA_DeleteOnClose is deleted through a posted event; delivering it here clears
    // the QPointer before the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    Core::UserEnvironment::GetSignedInEnvironment(
        [](std::shared_ptr<Core::UserEnvironment> environment) { environment->ClearStoredEnvironmentWithoutSigningOut(); });
}

void FullScreenFixture::Play(const ServedConfiguration& configuration, ContentType first, const QList<int>& uploaded)
{
    // Qt's JSON values are copies, so each changed track is written back into its array, that into
    // its entry, and so on up to the root. With `uploaded` {32}, track 32 gets true and all the
    // others false.
    QJsonObject json = configuration.Json();
    QJsonArray content = json["content"].toArray();
    for (int kind = 0; kind < content.size(); ++kind) {
        QJsonObject entry = content[kind].toObject();
        QJsonArray tracks = entry["tracks"].toArray();
        for (int i = 0; i < tracks.size(); ++i) {
            QJsonObject track = tracks[i].toObject();
            track["uploaded_by_user"] = uploaded.contains(track["id"].toInt());
            tracks[i] = track;
        }
        entry["tracks"] = tracks;
        content[kind] = entry;
    }
    json["content"] = content;
    service->SetState(StateServing(json, configuration.Media(QString::fromStdString(kStandInObjectCode))));
    const auto environment = SignInFromSavedData();
    QVERIFY(environment);
    bool loaded = false;
    environment->LoadPlaybackConfiguration([&](bool, std::string) { loaded = true; }, {});
    QTRY_VERIFY(loaded);
    const auto player = environment->GetContentPlayer();
    QVERIFY(player);
    // Added before Start(), so that the first track is not missed.
    player->AddObserver(events.get());
    player->Start();
    // Photos have no track event to wait for until a widget shows them, so the player's state is
    // asked instead.
    const auto playing = [&] {
        const Core::ContentPlaying::PlayerState state = player->CurrentState();
        if (first == Photo)
            return state.playbackStates.at(Photo).playing && !state.downloadsInfos.at(Photo).waitingDownload;
        return !events->TextsStartingWith("track " + QString::fromStdString(ContentTypeToString(first)) + " ").isEmpty();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(playing(),
                              qPrintable(events->Texts().join(", ") + QString::fromStdString(player->CurrentState().ToString())), 10000);
}

// Null if the callback is not called; cleanup() allows for that.
std::shared_ptr<Core::ContentPlaying::Player> FullScreenFixture::Player() const
{
    std::shared_ptr<Core::ContentPlaying::Player> player;
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> environment) { player = environment->GetContentPlayer(); });
    return player;
}

// The window deletes itself when closed, so callers keep it in a QPointer.
FullScreenWidgetDesktop* FullScreenFixture::OpenWindow(ContentType type, QScreen* screen)
{
    auto* opened = new FullScreenWidgetDesktop(type, nullptr);
    opened->setAttribute(Qt::WA_DeleteOnClose);
    // Creates the native window; without it windowHandle() would be null. The screen is set before
    // showing, so that full screen takes that screen's size.
    opened->winId();
    opened->windowHandle()->setScreen(screen);
    opened->showFullScreen();
    return opened;
}

// Waits for ImageMagick's `import` to finish; an unreadable file gives a null image. An empty
// `display` means the one in DISPLAY.
QImage FullScreenFixture::ScreenOfX(const QString& name, const QString& display)
{
    const QString file = QCoreApplication::applicationDirPath() + "/" + name + ".png";
    const QString server = display.isEmpty() ? QString::fromLocal8Bit(qgetenv("DISPLAY")) : display;
    QProcess::execute("import", {"-display", server, "-window", "root", file});
    return QImage(file);
}

// Each channel may be off by at most 59, which leaves room for video conversion: a red of 196
// passes for 255, 195 does not.
bool FullScreenFixture::IsColour(const QColor& colour, const QColor& expected)
{
    return qAbs(colour.red() - expected.red()) < 60 && qAbs(colour.green() - expected.green()) < 60
        && qAbs(colour.blue() - expected.blue()) < 60;
}

bool FullScreenFixture::ShowsTheClip(const QImage& screen)
{
    if (screen.isNull())
        return false;
    // Scaled to cover, the picture's full height shows: each band is 50/240 of the screen high.
    const int band = screen.height() * ToneFiles::kClipBandHeight / ToneFiles::kClipHeight;
    // On a screen 768 high the band is 768 * 50 / 240 = 160, so the middle column is read at 80,
    // 384 and 688. The extra point, an eighth of the width from the left, fails a picture that
    // fills only a narrow middle strip.
    const int x = screen.width() / 2;
    return IsColour(screen.pixelColor(x, band / 2), Qt::blue)
        && IsColour(screen.pixelColor(x, screen.height() / 2), Qt::red)
        && IsColour(screen.pixelColor(screen.width() / 8, screen.height() / 2), Qt::red)
        && IsColour(screen.pixelColor(x, screen.height() - band / 2), Qt::darkGreen);
}
