#include "ui/desktop/FullScreenWidgetDesktop.h"

#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/UploadedByUserWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWidget>
#include <QScreen>
#include <QWindow>

namespace UI::Desktop {

using Core::ContentPlaying::PlaybackState;
using Core::ContentPlaying::Player;
using Core::ContentPlaying::PlayerState;
using namespace Core::DataTypes::Playback;

namespace {

PlaybackState EntryOf(const PlayerState& state, ContentType type)
{
    const auto entry = state.playbackStates.find(type);
    return entry == state.playbackStates.end() ? PlaybackState() : entry->second;
}

} // namespace

FullScreenWidgetDesktop::FullScreenWidgetDesktop(ContentType contentType, QWidget* parent)
    : BaseWidgetDesktop(parent), contentType(contentType)
{
    SetupUI();
    setCursor(Qt::BlankCursor);
    if (Core::Settings::MinimizeToTrayOnAppStart())
        setWindowFlag(Qt::Tool, true);
    // The application may quit without closing its windows; the player must not outlive this
    // window as its output.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

FullScreenWidgetDesktop::~FullScreenWidgetDesktop()
{
    // Only a window deleted without being closed is still attached here.
    DisconnectFromPlayer();
    if (uploadedByUserWidget) {
        uploadedByUserWidget->deleteLater();
        uploadedByUserWidget = nullptr;
    }
}

void FullScreenWidgetDesktop::SetupUI()
{
    // The window loads no document. Its empty quick widget stays hidden, so that it never makes
    // a GL context: moved to another X screen (the chosen video output), such a context crashes
    // the driver when the widget renews it for the new screen.
    if (auto* host = findChild<QQuickWidget*>())
        host->hide();
    setMouseTracking(true);
    outputWidget = new QWidget(this);
    outputWidget->setMouseTracking(true);
    uploadedByUserWidget = new UploadedByUserWidget(this);
    outputWidget->setGeometry(0, 0, width(), height());
}

void FullScreenWidgetDesktop::WithPlayer(const std::function<void(Player&)>& action)
{
    Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment> environment) {
        if (const auto player = environment->GetContentPlayer())
            action(*player);
    });
}

void FullScreenWidgetDesktop::ConnectToPlayer()
{
    WithPlayer([this](Player& player) {
        player.AddObserver(this);
        attached = true;
        if (contentType == Photo)
            player.SetPhotoWidget(outputWidget);
        else
            player.SetVideoWidget(outputWidget);
    });
}

void FullScreenWidgetDesktop::DisconnectFromPlayer()
{
    if (!attached)
        return;
    attached = false;
    WithPlayer([this](Player& player) {
        player.RemoveObserver(this);
        player.SetPhotoWidget(nullptr);
        player.SetVideoWidget(nullptr);
    });
}

void FullScreenWidgetDesktop::Close()
{
    DisconnectFromPlayer();
    QWidget::close();
}

void FullScreenWidgetDesktop::SetVideoWidget(QWidget* widget)
{
    WithPlayer([widget](Player& player) { player.SetVideoWidget(widget); });
}

void FullScreenWidgetDesktop::SetPhotoWidget(QWidget* widget)
{
    WithPlayer([widget](Player& player) { player.SetPhotoWidget(widget); });
}

void FullScreenWidgetDesktop::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Close();
}

void FullScreenWidgetDesktop::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    Close();
}

// A close by the window manager, by close() or at quit detaches as well.
void FullScreenWidgetDesktop::closeEvent(QCloseEvent* event)
{
    DisconnectFromPlayer();
    event->accept();
}

// Without a window manager (a kiosk X session) nobody resizes a full-screen window: it takes
// its screen's whole area itself.
void FullScreenWidgetDesktop::changeEvent(QEvent* event)
{
    BaseWidgetDesktop::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowFullScreen))
        FillScreen();
}

void FullScreenWidgetDesktop::FillScreen()
{
    if (windowHandle() && windowHandle()->screen())
        setGeometry(windowHandle()->screen()->geometry());
}

bool FullScreenWidgetDesktop::CoversItsScreen() const
{
    if (!windowHandle() || !windowHandle()->screen())
        return false;
    const QSize screenSize = windowHandle()->screen()->size();
    return double(width()) / screenSize.width() > 0.8 && double(height()) / screenSize.height() > 0.8;
}

void FullScreenWidgetDesktop::resizeEvent(QResizeEvent* event)
{
    BaseWidgetDesktop::resizeEvent(event);
    if (outputWidget)
        outputWidget->setGeometry(0, 0, width(), height());
    if (CoversItsScreen())
        ConnectToPlayer();
    if (contentType == Photo)
        WithPlayer([](Player& player) { player.RefreshPhoto(); });
}

void FullScreenWidgetDesktop::PlayerDidStartPlayingTrack(const Player& player, ContentType type, const Track&, bool)
{
    if (type == contentType || type == Music)
        return;
    // An audio advertisement leaves the surface where it is. Beneath a video advertisement no
    // photo starts: the photo show waits without a surface.
    if (type == Ads && !EntryOf(player.CurrentState(), Ads).isVideo)
        return;
    MoveSurfaceTo(type);
}

void FullScreenWidgetDesktop::MoveSurfaceTo(ContentType type)
{
    contentType = type;
    if (type == Photo) {
        SetVideoWidget(nullptr);
        SetPhotoWidget(outputWidget);
    } else {
        SetVideoWidget(outputWidget);
        SetPhotoWidget(nullptr);
    }
}

void FullScreenWidgetDesktop::PlayerDidChangeState(const Player& player, PlayerState state)
{
    const PlaybackState ads = EntryOf(state, Ads);
    const bool videoAdvertising = ads.playing && ads.isVideo;
    const bool videoPlays = EntryOf(state, Video).playing;
    const bool visualPlays = videoPlays || EntryOf(state, Photo).playing || videoAdvertising;
    const bool visualExists =
        !player.GetCurrentTracks(Video).empty() || !player.GetCurrentTracks(Photo).empty() || videoAdvertising;
    if (!visualPlays || !visualExists) {
        Close();
        return;
    }
    // The video advertisement is over: the surface goes back to what plays beneath it.
    if (contentType == Ads && !videoAdvertising)
        MoveSurfaceTo(videoPlays ? Video : Photo);
    const PlaybackState current = EntryOf(state, contentType);
    if (current.trackIdentifier == lastTrackIdentifier)
        return;
    lastTrackIdentifier = current.trackIdentifier;
    badgeWanted = current.trackIsUploadedByUser;
    badgeShown = false;
    ShowBadge();
}

void FullScreenWidgetDesktop::MaybeSeenAgain()
{
    ShowBadge();
}

void FullScreenWidgetDesktop::ShowBadge()
{
    if (badgeShown || !Seen())
        return;
    badgeShown = true;
    // Queued: the badge shows on the next turn of the event loop, where its showEvent places it.
    QMetaObject::invokeMethod(uploadedByUserWidget, badgeWanted ? "show" : "hide", Qt::QueuedConnection);
}

} // namespace UI::Desktop
