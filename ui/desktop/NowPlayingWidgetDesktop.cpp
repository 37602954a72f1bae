/*
 * Drives the now-playing page: it loads the configuration, observes the player and turns the
 * player's reports into calls on the QML document. Once a configuration is stored, ConnectToPlayer
 * registers the page. Period reports then replace the track list and period data, while state
 * reports are kept in latestState and drawn by ShowLatestState when the page is seen and the
 * values shown have changed. Clicks on the controls go the other way, through WithPlayer to the
 * player. Replies that may come after the page has gone hold it by QPointer.
 */
#include "ui/desktop/NowPlayingWidgetDesktop.h"

#include "core/content_playing/PlayablePeriod.h"
#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/StringUtils.h"
#include "ui/desktop/AdsListWidgetDesktop.h"
#include "ui/desktop/FullScreenWidgetDesktop.h"
#include "ui/desktop/LastPeriodFinishedWidgetDesktop.h"
#include "ui/desktop/LoadingConfigurationErrorWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/list_models/PlaybackTracksModel.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <unordered_set>

namespace UI::Desktop {

using Core::UserEnvironment;
using Core::ContentPlaying::DownloadsInfo;
using Core::ContentPlaying::PlaybackState;
using Core::ContentPlaying::Player;
using Core::ContentPlaying::PlayerState;
using Core::DataTypes::Error;
using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::LikeStatus;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::Photo;
using Core::DataTypes::Playback::Track;
using Core::DataTypes::Playback::UserFacingSchedule;
using Core::DataTypes::Playback::Video;
using Core::Utilities::StringUtils;
using VersionFailure = Core::Utilities::PlaybackConfigurationLoader::VersionFailure;

namespace {

// An entry that the state lacks counts as a default one: nothing plays, nothing is awaited.
template <typename Value>
Value EntryOf(const std::map<ContentType, Value>& entries, ContentType type)
{
    const auto entry = entries.find(type);
    return entry != entries.end() ? entry->second : Value();
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QVariant NoModel()
{
    // A typed null pointer, which the document reads as null. Setting it takes the list off its
    // model before the model is released.
    return QVariant::fromValue<QObject*>(nullptr);
}

} // namespace

NowPlayingWidgetDesktop::NowPlayingWidgetDesktop(bool showLocalTimeWarning, QWidget* parent)
    : BaseWidgetDesktop(parent)
{
    // Until a period says otherwise, a schedule counts as set.
    periodInfo.scheduleId = 0;
    // The document has to be loaded before the steps below, which find its children by name.
    SetupUI();
    ConnectSignals();
    LoadPlaybackConfiguration(false);
    SubscribeToConfigurationUpdates();
    MoveToPlayerNotStartedState();
    ShowLocalInfoWarningIfNeeded(showLocalTimeWarning);
}

NowPlayingWidgetDesktop::~NowPlayingWidgetDesktop()
{
    // The page takes itself off both observer lists before its members go, so that no later report
    // reaches a destroyed page.
    DisconnectFromPlayer();
    UnsubscribeFromConfigurationUpdates();
    if (tracksModel) {
        SetPropertyOfChild("listView", "model", NoModel());
        delete tracksModel;
    }
}

void NowPlayingWidgetDesktop::SetupUI()
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/now_playing_widget.qml"));
}

void NowPlayingWidgetDesktop::ConnectSignals()
{
    // These connections are matched by text at run time. A name or parameter type that differs
    // from the document's signal still compiles, but the control then does nothing.
    ConnectQmlChild("contentTabsView", SIGNAL(tabClicked(int)), this, SLOT(ContentTabClicked(int)));
    ConnectQmlChild("musicPlayer", SIGNAL(dislikeButtonClicked()), this, SLOT(DislikeTrackClicked()));
    ConnectQmlChild("musicPlayer", SIGNAL(previousButtonClicked()), this, SLOT(PreviousButtonClicked()));
    ConnectQmlChild("musicPlayer", SIGNAL(playButtonClicked()), this, SLOT(PlayButtonClicked()));
    ConnectQmlChild("musicPlayer", SIGNAL(nextButtonClicked()), this, SLOT(NextButtonClicked()));
    ConnectQmlChild("musicPlayer", SIGNAL(progressChanged(double)), this, SLOT(ProgressChanged(double)));
    ConnectQmlChild("musicPlayer", SIGNAL(likeButtonClicked()), this, SLOT(LikeTrackClicked()));
    ConnectQmlChild("playerBottomButtonsView", SIGNAL(scheduleClicked()), this, SLOT(ScheduleButtonClicked()));
    ConnectQmlChild("playerBottomButtonsView", SIGNAL(adsListClicked()), this, SLOT(AdsListButtonClicked()));
    ConnectQmlChild("playerBottomButtonsView", SIGNAL(updateScheduleClicked()), this,
                    SLOT(UpdatePlaybackConfigurationButtonClicked()));
    ConnectQmlChild("localTimeWarningView", SIGNAL(detailsClicked()), this, SLOT(LocalTimeInfoViewDetailsClicked()));
    ConnectQmlChild("listView", SIGNAL(cellClicked(int)), this, SLOT(ListViewCellClicked(int)));
    ConnectQmlRoot(SIGNAL(closeFullScreenPopup()), this, SLOT(DisableBlackoutSideBar()));
}

void NowPlayingWidgetDesktop::SubscribeToConfigurationUpdates()
{
    UserEnvironment::GetSignedInEnvironment(
        [this](std::shared_ptr<UserEnvironment> environment) { environment->AddConfigurationUpdatedObserver(this); });
}

void NowPlayingWidgetDesktop::UnsubscribeFromConfigurationUpdates()
{
    UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> environment) {
        environment->RemoveConfigurationUpdatedObserver(this);
    });
}

void NowPlayingWidgetDesktop::DisconnectFromPlayer()
{
    WithPlayer([this](UserEnvironment&, Player& player) { player.RemoveObserver(this); });
}

void NowPlayingWidgetDesktop::MoveToPlayerNotStartedState()
{
    DisableTabs();
    CallQmlFunction("moveToPlayerNotStartedState");
}

void NowPlayingWidgetDesktop::ShowLocalInfoWarningIfNeeded(bool showLocalTimeWarning)
{
    if (showLocalTimeWarning)
        SetPropertyOfChild("localTimeWarningView", "visible", true);
}

void NowPlayingWidgetDesktop::WithPlayer(const PlayerAction& action)
{
    // Does nothing without a player. The action is captured by reference and so has to run before
    // this call returns; the local shared pointer keeps the player alive until the action ends,
    // even if the action makes the environment let go of it.
    UserEnvironment::GetSignedInEnvironment([&action](std::shared_ptr<UserEnvironment> environment) {
        if (const std::shared_ptr<Player> player = environment->GetContentPlayer())
            action(*environment, *player);
    });
}

void NowPlayingWidgetDesktop::CallQml(const QString& function, const QVariant& argument)
{
    // Functions declared in QML take their parameters as QVariant, so the argument type has to be
    // named so for the call to find them.
    CallQmlFunction(function, Q_ARG(QVariant, argument));
}

void NowPlayingWidgetDesktop::CallQml(const QString& function, const QVariant& first, const QVariant& second)
{
    CallQmlFunction(function, Q_ARG(QVariant, first), Q_ARG(QVariant, second));
}

// --- Configuration ------------------------------------------------------------------------------

// A stored configuration plays at once, whatever the load then brings: a newer configuration
// reaches the player through the user environment, a failed load leaves the stored one in use.
// Only with nothing stored does the page wait for the load. The update button's load
// (`skipAutoPlay`) fails also when the service cannot be asked for its version: the user hears of
// it.
void NowPlayingWidgetDesktop::LoadPlaybackConfiguration(bool skipAutoPlay)
{
    // LoadEnded enables the button again, except when the load failed and nothing is stored.
    CallQmlFunction("disableAdsButton");
    UserEnvironment::GetSignedInEnvironment([this, skipAutoPlay](std::shared_ptr<UserEnvironment> environment) {
        CallQmlFunction("showUpdateScheduleThrobber");
        // Read before the load, which may itself store a configuration, and handed to LoadEnded.
        // With true, the player is connected here and LoadEnded does not do it again; with false,
        // LoadEnded does it for the first time.
        const bool stored = ConfigurationStored();
        if (stored)
            ConfigurationLoaded(skipAutoPlay);
        else
            CallQmlFunction("disablePlayButton");
        const QPointer<NowPlayingWidgetDesktop> screen(this);
        environment->LoadPlaybackConfiguration(
            [screen, skipAutoPlay, stored](bool, std::string) {
                if (screen)
                    screen->LoadEnded(skipAutoPlay, stored, nullptr);
            },
            [screen, skipAutoPlay, stored](std::shared_ptr<Error> error) {
                if (screen)
                    screen->LoadEnded(skipAutoPlay, stored, error);
            },
            skipAutoPlay ? VersionFailure::Error : VersionFailure::Unchanged);
    });
}

// A failed load that leaves a configuration stored ends as one that changed nothing.
void NowPlayingWidgetDesktop::LoadEnded(bool skipAutoPlay, bool playedStored, std::shared_ptr<Error> error)
{
    CallQmlFunction("hideUpdateScheduleThrobber");
    // Asks again whether something is stored, because a timed check may have stored a
    // configuration while this load was running. The retry screen comes only if there is still
    // nothing to play.
    if (error && !playedStored && !ConfigurationStored()) {
        HandleLoadingConfigurationError(error);
        return;
    }
    CallQmlFunction("enableAdsButton");
    if (!playedStored)
        ConfigurationLoaded(skipAutoPlay);
    // A load that succeeds clears the notice, whoever asked for it. A failure is reported only for
    // the update button's load; the page's own load at start fails silently when a stored
    // configuration is in use.
    if (!error)
        CallQmlFunction("hideUpdateFailedNotice");
    else if (skipAutoPlay)
        CallQml("showUpdateFailedNotice", Text(error->message));
}

void NowPlayingWidgetDesktop::ConfigurationLoaded(bool skipAutoPlay)
{
    CallQmlFunction("enablePlayButton");
    // Connected before playback starts, so that the page receives the first period, track and
    // state reports.
    ConnectToPlayer();
    if (skipAutoPlay || !Core::Settings::AutoPlayOnAppStart())
        return;
    // Only ever a start: a player that the start timer has started already goes on playing.
    WithPlayer([](UserEnvironment& environment, Player& player) {
        if (!player.CurrentState().playingNow)
            StartPlayback(environment, player);
    });
}

void NowPlayingWidgetDesktop::HandleLoadingConfigurationError(std::shared_ptr<Error> error)
{
    // The shell's account listeners answer these with a dialog of their own.
    if (error->IsAccountIsBlockedError() || error->IsObjectExportedError())
        return;
    // Play and ads buttons were disabled when the load began and stay so behind this screen; they
    // come back through ConfigurationLoadedFromDialog.
    auto* retry = new LoadingConfigurationErrorWidgetDesktop();
    const QPointer<NowPlayingWidgetDesktop> screen(this);
    retry->SetConfigurationLoadedHandler([screen] {
        if (screen)
            screen->ConfigurationLoadedFromDialog();
    });
    // Remembered so that PlaybackConfigurationUpdated knows that a retry is pending and which
    // screen to remove.
    loadingErrorScreen = retry;
    MainWindowDesktop::PushWidget(retry);
}

// As after a first load that succeeded.
void NowPlayingWidgetDesktop::ConfigurationLoadedFromDialog()
{
    loadingErrorScreen = nullptr;
    // With playedStored false, LoadEnded goes on to ConfigurationLoaded, and with skipAutoPlay
    // false the player may start by itself if the settings say so.
    LoadEnded(false, false, nullptr);
}

void NowPlayingWidgetDesktop::UpdatePlaybackConfigurationButtonClicked()
{
    LoadPlaybackConfiguration(true);
}

// A timed check that stored the first configuration ends the wait on the retry screen, as its
// retry would. Afterwards: the user environment gives the new configuration to its player first,
// so that the page builds the player from it rather than hand it the same one again.
void NowPlayingWidgetDesktop::PlaybackConfigurationUpdated(bool updated, std::string)
{
    if (!updated || !loadingErrorScreen)
        return;
    // The page is the timer's context, so the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Both conditions are tested again, since the user's own retry may have ended the wait
        // between the report and this turn of the event loop.
        if (!loadingErrorScreen || !ConfigurationStored())
            return;
        // Removed by pointer rather than popped, because another screen may have been pushed above
        // it.
        MainWindowDesktop::RemoveWidget(loadingErrorScreen);
        ConfigurationLoadedFromDialog();
    });
}

// The player is built from a usable stored configuration, and only then.
bool NowPlayingWidgetDesktop::ConfigurationStored()
{
    bool stored = false;
    UserEnvironment::GetSignedInEnvironment([&stored](std::shared_ptr<UserEnvironment> environment) {
        stored = environment->GetContentPlayer() != nullptr;
    });
    return stored;
}

void NowPlayingWidgetDesktop::ConnectToPlayer()
{
    UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> environment) {
        const std::shared_ptr<Player> player = environment->GetContentPlayer();
        if (!player)
            return;
        player->AddObserver(this);
        // Compared before connectedPlayer is overwritten. A player that is gone locks to null and
        // so counts as different. Only a player new to this page that is already playing needs
        // catching up; for the same one the page has had the reports.
        const bool newPlayer = connectedPlayer.lock() != player;
        connectedPlayer = player;
        if (newPlayer && player->CurrentState().playingNow)
            CatchUpWithPlayer(*player);
    });
}

void NowPlayingWidgetDesktop::CatchUpWithPlayer(const Player& player)
{
    // Replays the reports that the page missed, in an order that matters: the period fills
    // musicTracks, in which the track is then looked up, and periodInfo, on which the handling of
    // the state depends.
    if (const std::shared_ptr<const Core::ContentPlaying::PlayablePeriod> period = player.CurrentPeriod())
        PlayerDidChangePeriod(player, *period);
    const PlaybackState music = EntryOf(player.CurrentState().playbackStates, Music);
    if (music.playing) {
        // A track that is not in the period's list is passed over, and the state below is still
        // shown.
        if (const std::optional<Track> track = GetTrackByIdFromCurrentTracks(music.trackIdentifier))
            PlayerDidStartPlayingTrack(player, Music, *track, true);
    }
    PlayerDidChangeState(player, player.CurrentState());
}

void NowPlayingWidgetDesktop::StartPlayback(UserEnvironment& environment, Player& player)
{
    environment.RefreshUpdateTimer();
    player.Start();
}

// --- Player notifications -----------------------------------------------------------------------

void NowPlayingWidgetDesktop::PlayerDidChangePeriod(const Player& player,
                                                    const Core::ContentPlaying::PlayablePeriod& period)
{
    const PlayerState state = player.CurrentState();
    // A period reported by a stopped player is ignored, and the data of the period before stays.
    if (!state.playingNow)
        return;
    // What follows draws over the state the page showed; the next state is drawn whole.
    shownState.clear();
    periodInfo = period.GetInfo();
    // -1 stands for no schedule. The later handlers test the same value and leave the music panel
    // alone; the constructor's 0 keeps them from taking this path before the first period.
    if (periodInfo.scheduleId == -1) {
        MoveToScheduleNotSetState();
        return;
    }
    musicTracks = player.GetCurrentTracks(Music);
    const PlaybackState music = EntryOf(state.playbackStates, Music);
    if (!music.playing) {
        MoveToNonPlayingState("Плейлист не выбран", "");
    } else {
        // Without an image the picture already shown stays.
        if (!music.playlistImage.empty())
            SetPropertyOfChild("musicPlayer", "playlistImage", Text(music.playlistImage));
        musicPlaylistName = music.playlistName;
        DisplayMusicTracks(state);
    }
    videoTracksEmpty = player.GetCurrentTracks(Video).empty();
    photoTracksEmpty = player.GetCurrentTracks(Photo).empty();
    // Comes last, because it reads the two flags set just above to choose between the notice of an
    // empty playlist and the waiting popup.
    PrepareStartFullScreenIfNeeded(state);
}

void NowPlayingWidgetDesktop::PlayerDidChangeState(const Player&, PlayerState state)
{
    // Kept even while the page is not seen; MaybeSeenAgain draws the newest state later, without
    // the ones in between.
    latestState = state;
    ShowLatestState();
    if (!state.playingNow) {
        // With no current track, a like or dislike click finds nothing to send, and a late reply
        // for the former track fails its comparison of ids.
        currentMusicTrackId = -1;
        return;
    }
    if (periodInfo.scheduleId == -1)
        return;
    const PlaybackState video = EntryOf(state.playbackStates, Video);
    const PlaybackState photo = EntryOf(state.playbackStates, Photo);
    const bool videoWaiting = EntryOf(state.downloadsInfos, Video).waitingDownload;
    const bool photoWaiting = EntryOf(state.downloadsInfos, Photo).waitingDownload;
    // A playlist that plays is either ready or waiting for files, never both: playing with
    // waitingDownload gives waiting, playing without it gives ready. One that does not play gives
    // false for both, which the tab handler reads as no playlist chosen.
    videoReady = video.playing && !videoWaiting;
    photoReady = photo.playing && !photoWaiting;
    videoWaitingForFiles = video.playing && videoWaiting;
    photoWaitingForFiles = photo.playing && photoWaiting;
    ShowWindowWhenContentReady(Video, videoReady);
    ShowWindowWhenContentReady(Photo, photoReady);
}

void NowPlayingWidgetDesktop::PlayerDidFinishLastPeriod(const Player&)
{
    auto* retry = new LastPeriodFinishedWidgetDesktop();
    const QPointer<NowPlayingWidgetDesktop> screen(this);
    // Connects to the player again but does not start it, unlike ConfigurationLoadedFromDialog,
    // which goes through ConfigurationLoaded and its automatic start.
    retry->SetConfigurationLoadedHandler([screen] {
        if (!screen)
            return;
        screen->CallQmlFunction("enablePlayButton");
        screen->ConnectToPlayer();
    });
    MainWindowDesktop::PushWidget(retry);
    WithPlayer([](UserEnvironment&, Player& player) { player.Stop(true); });
}

// The player goes on and waits for the next period itself; the dialog only explains the
// silence, once, however often the player reports it meanwhile.
void NowPlayingWidgetDesktop::PlayerCantFindCurrentPeriod(const Player&)
{
    if (noCurrentPeriodDialog)
        return;
    auto* dialog = new NonskippableDialogWidgetDesktop(
        "Ошибка", "Текущий период расписания не найден. Убедитесь в правильности установки времени на Вашем "
                  "устройстве.");
    // The button can be clicked only while the dialog is the visible screen, so the screen popped
    // is the dialog itself.
    dialog->SetOkButtonHandler([] { MainWindowDesktop::PopCurrentWidget(); });
    noCurrentPeriodDialog = dialog;
    MainWindowDesktop::PushWidget(dialog);
}

void NowPlayingWidgetDesktop::PlayerDidStartPlayingTrack(const Player& player, ContentType type, const Track& track,
                                                         bool)
{
    const PlayerState state = player.CurrentState();
    // Photos leave the like buttons as they are. Music records its id and like status, then shares
    // the video case, where the buttons are enabled if music plays; so a video that starts beside
    // music does not turn them off. An advertisement disables them.
    switch (type) {
    case Photo:
        return;
    case Music:
        currentMusicTrackId = track.id;
        likeStatusToShow = track.liked;
        [[fallthrough]];
    case Video:
        likeButtonsEnabled = EntryOf(state.playbackStates, Music).playing;
        break;
    case Ads:
        likeButtonsEnabled = false;
        // A video advertisement needs a window even if the user opened none. A window that exists
        // already follows the player by itself.
        if (EntryOf(state.playbackStates, Ads).isVideo && !fullScreenWidget)
            ShowFullScreenScreen(Ads);
        break;
    }
    // Forces a new drawing. If the page is not seen now, the flag stays false and MaybeSeenAgain
    // makes up for it.
    likeButtonsShown = false;
    ShowLikeButtons();
}

void NowPlayingWidgetDesktop::ShowLikeButtons()
{
    if (likeButtonsShown || !Seen())
        return;
    likeButtonsShown = true;
    if (likeStatusToShow) {
        SetLikeStatus(*likeStatusToShow);
        // Used once per music track. When an advertisement or a video later redraws the buttons,
        // the old status must not replace one that the user has chosen since.
        likeStatusToShow.reset();
    }
    CallQmlFunction(likeButtonsEnabled ? "enableLikeButtons" : "disableLikeButtons");
}

// --- Tabs, popups and the full-screen window ----------------------------------------------------

void NowPlayingWidgetDesktop::EnableTabs()
{
    CallQmlFunction("enableTabs");
}

void NowPlayingWidgetDesktop::DisableTabs()
{
    CallQmlFunction("disableTabs");
}

void NowPlayingWidgetDesktop::ContentTabClicked(int index)
{
    // Tab 1 is video and tab 2 is photo; a click on another tab needs nothing from this class.
    if (index == 1)
        HandleVideoTabClicked();
    else if (index == 2)
        HandlePhotoTabClicked();
}

void NowPlayingWidgetDesktop::HandleVideoTabClicked()
{
    HandleVisualTabClicked(Video, videoWaitingForFiles, videoReady, videoTracksEmpty);
}

void NowPlayingWidgetDesktop::HandlePhotoTabClicked()
{
    HandleVisualTabClicked(Photo, photoWaitingForFiles, photoReady, photoTracksEmpty);
}

void NowPlayingWidgetDesktop::HandleVisualTabClicked(ContentType type, bool waitingForFiles, bool ready,
                                                     bool tracksEmpty)
{
    const QString noTracks = type == Video ? "В установленном видео плейлисте нет треков"
                                           : "В установленном фото плейлисте нет треков";
    // The empty playlist is tested first: a playlist can be ready and have no tracks, and would
    // otherwise open a window with nothing to show. The waiting popup comes before the window, and
    // neither flag set means that no playlist was chosen.
    if ((waitingForFiles || ready) && tracksEmpty)
        ShowFullScreenPopup(noTracks, "", "");
    else if (waitingForFiles)
        WatingStartFullScreen(type);
    else if (ready)
        ShowFullScreenScreen(type);
    else
        ShowFullScreenPopup(type == Video ? "Видео-плейлист не выбран" : "Фото-плейлист не выбран", "", "");
}

void NowPlayingWidgetDesktop::ShowFullScreenPopup(const QString& header, const QString& content, const QString& link)
{
    // One popup serves many messages, so the three texts are set on each use; a link left out here
    // would remain from the message before.
    SetPropertyOfChild("fullScreenPopup", "headerText", header);
    SetPropertyOfChild("fullScreenPopup", "contentText", content);
    SetPropertyOfChild("fullScreenPopup", "link", link);
    SetPropertyOfChild("fullScreenPopup", "visible", true);
    SetBlackout(true);
}

// The side bar's veil, clicked, has already gone; the popup goes with it.
void NowPlayingWidgetDesktop::HideFullScreenPopup()
{
    SetPropertyOfChild("fullScreenPopup", "visible", false);
    SetBlackout(false);
}

void NowPlayingWidgetDesktop::DisableBlackoutSideBar()
{
    SetBlackout(false);
}

void NowPlayingWidgetDesktop::WatingStartFullScreen(ContentType type)
{
    if (type != Video && type != Photo)
        return;
    ShowFullScreenPopup(type == Video ? "Видео-контент ещё не загружен, подождите, пожалуйста"
                                      : "Фото-контент ещё не загружен, подождите, пожалуйста",
                        "", "");
    // Set after ShowFullScreenPopup has filled in the texts. The type property is the record of
    // what the user waits for: ShowWindowWhenContentReady compares it, and no member repeats it.
    SetPropertyOfChild("fullScreenPopup", "state", "dotLoading");
    SetPropertyOfChild("fullScreenPopup", "type", Text(Core::DataTypes::Playback::ContentTypeToString(type)));
}

void NowPlayingWidgetDesktop::ShowWindowWhenContentReady(ContentType type, bool ready)
{
    // Called for both types on each state report with a schedule, so it has to check that this
    // type is the one awaited. If the popup waits for photos and the video becomes ready, nothing
    // opens.
    if (!ready
        || GetPropertyOfChild("fullScreenPopup", "type").toString()
            != Text(Core::DataTypes::Playback::ContentTypeToString(type)))
        return;
    SetPropertyOfChild("fullScreenPopup", "visible", false);
    SetBlackout(false);
    ShowFullScreenScreen(type);
}

void NowPlayingWidgetDesktop::ShowFullScreenScreen(ContentType type)
{
    // One window at most: it moves between visual content types itself, so a second request has
    // nothing to add.
    if (fullScreenWidget)
        return;
    fullScreenWidget = new FullScreenWidgetDesktop(type, nullptr);
    // The window has no parent and deletes itself once closed. Its destroyed signal clears
    // fullScreenWidget, and until then further requests to open one are ignored.
    fullScreenWidget->setAttribute(Qt::WA_DeleteOnClose);
    connect(fullScreenWidget, SIGNAL(destroyed(QObject*)), this, SLOT(FullScreenWidgetDestroyed(QObject*)));
    // The native window first, not show(): shown at its empty size, X does not map it, and on
    // another X screen of the display Qt then makes it anew on the first one.
    fullScreenWidget->winId();
    // Without a chosen screen the window opens where the system puts it.
    if (QScreen* screen = Core::Settings::GetVideoOutput().screen)
        fullScreenWidget->windowHandle()->setScreen(screen);
    fullScreenWidget->showFullScreen();
}

void NowPlayingWidgetDesktop::FullScreenWidgetDestroyed(QObject*)
{
    fullScreenWidget = nullptr;
}

void NowPlayingWidgetDesktop::PrepareStartFullScreenIfNeeded(const PlayerState& state)
{
    // Opens no window itself. It puts up the waiting popup, and a later state report that finds
    // the content ready opens the window, even when the files are already there. Video goes before
    // photo when both play, and an open window is left alone.
    if (!Core::Settings::AutoShowVideoPhoto() || fullScreenWidget)
        return;
    if (EntryOf(state.playbackStates, Video).playing) {
        if (videoTracksEmpty)
            ShowFullScreenPopup("В установленном видео плейлисте нет треков", "", "");
        else
            WatingStartFullScreen(Video);
    } else if (EntryOf(state.playbackStates, Photo).playing) {
        if (photoTracksEmpty)
            ShowFullScreenPopup("В установленном фото плейлисте нет треков", "", "");
        else
            WatingStartFullScreen(Photo);
    }
}

void NowPlayingWidgetDesktop::LocalTimeInfoViewDetailsClicked()
{
    ShowFullScreenPopup("Почему так важно настроить точное время и временной пояс",
                        "Для корректной работы онлайн трансляции и воспроизведения музыки, согласно расписанию, "
                        "время на устройстве должно точно соответствовать текущему времени вашего часового пояса. ",
                        "");
    SetPropertyOfChild("localTimeWarningView", "visible", false);
}

void NowPlayingWidgetDesktop::AdsListButtonClicked()
{
    MainWindowDesktop::PushWidget(new AdsListWidgetDesktop());
}

// --- The player's state -------------------------------------------------------------------------

void NowPlayingWidgetDesktop::MaybeSeenAgain()
{
    // Each of the two checks Seen() again and draws only what is outstanding, so calling them more
    // often than needed does no harm.
    ShowLikeButtons();
    ShowLatestState();
}

void NowPlayingWidgetDesktop::ShowLatestState()
{
    if (!latestState || !Seen())
        return;
    const QVariantList shown = ShownOf(*latestState);
    // An equal list means that the drawing would look the same, so the calls into the document are
    // saved. PlayerDidChangePeriod clears the list to force a full drawing.
    if (shown == shownState)
        return;
    shownState = shown;
    DisplayState(*latestState);
}

// The progress bar moves with the elapsed text: a poll within the same second changes nothing.
QVariantList NowPlayingWidgetDesktop::ShownOf(const PlayerState& state) const
{
    // The three results differ in length: {false} when stopped, {true, -1} without a schedule,
    // nine values otherwise. A change between these cases therefore never compares equal.
    if (!state.playingNow)
        return {false};
    if (periodInfo.scheduleId == -1)
        return {true, -1};
    const PlaybackState ads = EntryOf(state.playbackStates, Ads);
    const PlaybackState music = EntryOf(state.playbackStates, Music);
    const PlaybackState& playing = ads.playing ? ads : music;
    // Progress counts in whole seconds. With a duration of 200, progress 0.503 and 0.504 both give
    // 100, so nothing is drawn; 0.506 gives 101 and the page is drawn again. What DisplayState
    // newly shows must have its value in this list, or its changes would not appear.
    const int duration = static_cast<int>(playing.durationSeconds);
    const DownloadsInfo downloads = EntryOf(state.downloadsInfos, Music);
    return {true,
            ads.playing,
            music.playing,
            musicTracks.empty(),
            downloads.waitingDownload,
            static_cast<qlonglong>(playing.trackIdentifier),
            duration,
            static_cast<int>(duration * playing.progress),
            static_cast<qulonglong>(downloads.downloadedTracks->size())};
}

void NowPlayingWidgetDesktop::DisplayState(const PlayerState& state)
{
    if (!state.playingNow) {
        // A stop that did not come from the play button (the end of the schedule, no current
        // period, an account error) must not leave the page showing a track that plays.
        HideMusicTracksContainer();
        MoveToPlayerNotStartedState();
        return;
    }
    EnableTabs();
    CallQmlFunction("moveToPlayerStartedState");
    // There is no music panel to draw without a schedule; MoveToScheduleNotSetState has already
    // prepared the page.
    if (periodInfo.scheduleId == -1)
        return;
    DisplayMusicState(state);
    RefreshMusicTracks(state);
}

// --- The music panel ----------------------------------------------------------------------------

void NowPlayingWidgetDesktop::DisplayMusicState(const PlayerState& state)
{
    const PlaybackState ads = EntryOf(state.playbackStates, Ads);
    const PlaybackState music = EntryOf(state.playbackStates, Music);
    // The order of the cases is their priority. An advertisement hides the music, and missing
    // files hide the track even if the playlist counts as playing. The last two cases tell an
    // empty playlist from none chosen.
    if (ads.playing) {
        DisplayMusicState(ads, true);
    } else if (EntryOf(state.downloadsInfos, Music).waitingDownload) {
        CallQml("displayMusicTrack", "Скачиваем файлы...", "");
        CallQml("displayMusicProgress", 1);
        CallQml("setMusicDurationText", "00:00");
        CallQml("setMusicProgressText", "00:00");
    } else if (music.playing && !musicTracks.empty()) {
        DisplayMusicState(music, false);
    } else if (music.playing) {
        MoveToNonPlayingState("Плейлист пуст", "или все треки в нем дизлайкнуты");
    } else {
        MoveToNonPlayingState("Плейлист не выбран", "");
    }
}

void NowPlayingWidgetDesktop::DisplayMusicState(const PlaybackState& playbackState, bool isAd)
{
    CallQml("displayMusicProgress", playbackState.progress);
    const int duration = static_cast<int>(playbackState.durationSeconds);
    CallQml("setMusicDurationText", Text(StringUtils::StringDurationFromSeconds(duration)));
    // Truncated in the same way as in ShownOf, so the text changes exactly when that list does:
    // 200 seconds at progress 0.25 give 50 in both.
    const int elapsed = static_cast<int>(duration * playbackState.progress);
    CallQml("setMusicProgressText", Text(StringUtils::StringDurationFromSeconds(elapsed)));
    CallQml("displayMusicTrack", Text(playbackState.trackTitle),
            isAd ? QString("Рекламный ролик") : Text(playbackState.trackSubtitle));
    if (tracksModel)
        tracksModel->setSelectedByIdentifier(static_cast<int>(playbackState.trackIdentifier));
}

void NowPlayingWidgetDesktop::MoveToNonPlayingState(const std::string& reason, const std::string& subReason)
{
    HideMusicTracksContainer();
    CallQml("moveToNonPlayingState", Text(reason), Text(subReason));
}

void NowPlayingWidgetDesktop::HideMusicTracksContainer()
{
    SetPropertyOfChild("listView", "model", NoModel());
    SetPropertyOfChild("playlistName", "text", QString());
    SetPropertyOfChild("displayPlaylistsNotice", "visible", true);
    SetPropertyOfChild("displayPlaylistsNotice", "text", "Здесь будут отображаться треки выбранного плейлиста");
    if (tracksModel) {
        // The list lets its rows go on the next turn of the event loop; they still read the model.
        tracksModel->deleteLater();
        // Cleared at once although the model lives a little longer, so that DisplayMusicTracks
        // makes a new one instead of filling one about to be deleted.
        tracksModel = nullptr;
    }
}

void NowPlayingWidgetDesktop::DisplayMusicTracks(const PlayerState& state)
{
    SetPropertyOfChild("displayPlaylistsNotice", "visible", false);
    SetPropertyOfChild("playlistName", "text", Text(musicPlaylistName));
    // The empty case comes after the two properties above, and MoveToNonPlayingState sets them
    // back through HideMusicTracksContainer.
    if (musicTracks.empty()) {
        MoveToNonPlayingState("Плейлист пуст", "или все треки в нем дизлайкнуты");
        return;
    }
    if (!tracksModel)
        tracksModel = new UI::ListModels::PlaybackTracksModel();
    // The model is reused from one period to the next, so the old rows go first. They are loaded
    // in the order of musicTracks, on which RefreshMusicTracks and ListViewCellClicked depend when
    // they use an index for both.
    tracksModel->clearModel();
    tracksModel->loadTracks(musicTracks);
    SetPropertyOfChild("listView", "model", QVariant::fromValue<QObject*>(tracksModel));
    // The rows have just been loaded, so the download marks are set from the state at hand rather
    // than with the next drawing.
    RefreshMusicTracks(state);
}

void NowPlayingWidgetDesktop::RefreshMusicTracks(const PlayerState& state)
{
    if (!tracksModel)
        return;
    std::unordered_set<int64_t> downloaded;
    for (const Track& track : *EntryOf(state.downloadsInfos, Music).downloadedTracks)
        downloaded.insert(track.id);
    // Row i belongs to musicTracks[i]: with ids 7, 9 and 12 and only 9 downloaded, row 1 is
    // marked. Marks are set here and not taken back; loading the rows anew starts them over.
    for (size_t i = 0; i < musicTracks.size(); ++i) {
        if (downloaded.count(musicTracks[i].id))
            tracksModel->setDownloaded(static_cast<int>(i), true);
    }
}

void NowPlayingWidgetDesktop::MoveToScheduleNotSetState()
{
    // The list of the period before would otherwise stay under the notice.
    HideMusicTracksContainer();
    UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> environment) {
        // The link is set before the document switches, so that the notice comes up with its
        // address.
        SetPropertyOfRoot("link", Text(environment->PersonalAccountPageUrl()));
    });
    CallQmlFunction("moveToScheduleNotSetState");
}

// --- Controls -----------------------------------------------------------------------------------

void NowPlayingWidgetDesktop::PlayButtonClicked()
{
    WithPlayer([this](UserEnvironment& environment, Player& player) {
        if (!player.CurrentState().playingNow) {
            StartPlayback(environment, player);
            return;
        }
        // The page takes on its stopped look before the player is told to stop, so the click shows
        // its effect without waiting for a report.
        HideMusicTracksContainer();
        MoveToPlayerNotStartedState();
        player.Stop(true);
    });
}

void NowPlayingWidgetDesktop::PreviousButtonClicked()
{
    // The page draws nothing for this click; the player's next reports bring the new track.
    WithPlayer([](UserEnvironment&, Player& player) { player.GoToPreviousTrack(Music); });
}

void NowPlayingWidgetDesktop::NextButtonClicked()
{
    WithPlayer([](UserEnvironment&, Player& player) { player.GoToNextTrack(Music); });
}

void NowPlayingWidgetDesktop::ProgressChanged(double fraction)
{
    WithPlayer([fraction](UserEnvironment&, Player& player) { player.SetProgress(Music, fraction); });
}

void NowPlayingWidgetDesktop::ListViewCellClicked(int index)
{
    // The index comes from the document, so it is checked against the current list: a negative or
    // too large one is ignored.
    if (index < 0 || index >= static_cast<int>(musicTracks.size()))
        return;
    const long id = static_cast<long>(musicTracks[static_cast<size_t>(index)].id);
    WithPlayer([id](UserEnvironment&, Player& player) { player.PlayTrack(Music, id); });
}

// --- Likes --------------------------------------------------------------------------------------

void NowPlayingWidgetDesktop::LikeTrackClicked()
{
    const std::optional<Track> track = GetTrackByIdFromCurrentTracks(currentMusicTrackId);
    // Without a current track nothing is sent and the button is put back to neutral. Otherwise the
    // click works as a switch: a liked track becomes neutral, a neutral or disliked one becomes
    // liked.
    if (!track)
        SetLikeStatus(Core::DataTypes::Playback::Neutral);
    else if (track->liked == Core::DataTypes::Playback::Liked)
        HandleLikeDislike(Core::LikeAction::Neutral);
    else
        HandleLikeDislike(Core::LikeAction::Like);
}

void NowPlayingWidgetDesktop::DislikeTrackClicked()
{
    // The explanation appears once, as the setting remembers it. The dislike itself is still
    // handled below on that first click.
    if (!Core::Settings::DislikesPopupShown()) {
        Core::Settings::SetDislikesPopupShown(true);
        ShowFullScreenPopup("Непонравившиеся треки не будут воспроизводиться при следующем обновлении расписания", "",
                            "");
    }
    const std::optional<Track> track = GetTrackByIdFromCurrentTracks(currentMusicTrackId);
    if (!track)
        SetLikeStatus(Core::DataTypes::Playback::Neutral);
    else if (track->liked == Core::DataTypes::Playback::Disliked)
        HandleLikeDislike(Core::LikeAction::Neutral);
    else
        HandleLikeDislike(Core::LikeAction::Dislike);
}

void NowPlayingWidgetDesktop::HandleLikeDislike(Core::LikeAction action)
{
    // The id at the time of the click goes into both callbacks, because another track may be
    // playing when the reply comes. The page and the id are captured by value, as the callbacks
    // can outlive this call.
    const int64_t id = currentMusicTrackId;
    const QPointer<NowPlayingWidgetDesktop> screen(this);
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        environment->SendLikeAction(
            action, static_cast<long>(id),
            [screen, id](LikeStatus status) {
                // A reply for a track that is no longer current changes nothing here.
                if (!screen || screen->currentMusicTrackId != id)
                    return;
                // Looked up on the reply, not before the request: a new period may have replaced
                // musicTracks in between.
                const auto track = std::find_if(screen->musicTracks.begin(), screen->musicTracks.end(),
                                                [id](const Track& candidate) { return candidate.id == id; });
                if (track == screen->musicTracks.end())
                    return;
                // Written into the list, so that the next click switches from the confirmed
                // status. The player's own copy is not touched here.
                track->liked = status;
                screen->SetLikeStatus(status);
            },
            [screen, id](std::shared_ptr<Error> error) {
                if (!screen)
                    return;
                screen->ShowFullScreenPopup("При запросе произошла ошибка", Text(error->message), "");
                if (screen->currentMusicTrackId != id)
                    return;
                // The button returns to the status in the list, which a failed request has not
                // changed. The popup above appears even if the track is no longer current.
                const std::optional<Track> track = screen->GetTrackByIdFromCurrentTracks(id);
                screen->SetLikeStatus(track ? track->liked : Core::DataTypes::Playback::Neutral);
            });
    });
}

void NowPlayingWidgetDesktop::SetLikeStatus(int status)
{
    WithPlayer([this, status](UserEnvironment&, Player& player) {
        // A stopped page shows no track, so the status is passed to the document only during
        // playback.
        if (player.CurrentState().playingNow)
            CallQml("setLikeStatus", status);
    });
}

std::optional<Track> NowPlayingWidgetDesktop::GetTrackByIdFromCurrentTracks(int64_t id) const
{
    const auto track = std::find_if(musicTracks.begin(), musicTracks.end(),
                                    [id](const Track& candidate) { return candidate.id == id; });
    if (track == musicTracks.end())
        return std::nullopt;
    // A copy, which stays valid when a later period replaces musicTracks; changes meant for the
    // list have to be made in the list, as HandleLikeDislike does.
    return *track;
}

// --- Schedule -----------------------------------------------------------------------------------

void NowPlayingWidgetDesktop::ScheduleButtonClicked()
{
    const QPointer<NowPlayingWidgetDesktop> screen(this);
    UserEnvironment::GetSignedInEnvironment([screen](std::shared_ptr<UserEnvironment> environment) {
        environment->UserFacingSchedules(
            [screen, environment](std::vector<UserFacingSchedule> schedules) {
                if (!screen)
                    return;
                // An empty answer is no error: the popup then explains where a schedule can be set
                // and carries the link.
                if (!schedules.empty()) {
                    screen->ShowScheduleScreen(schedules);
                    return;
                }
                screen->ShowFullScreenPopup("Расписание для объекта не установлено",
                                            "Редактирование расписания возможно в личном кабинете: ",
                                            Text(environment->PersonalAccountPageUrl()));
            },
            [screen](std::shared_ptr<Error> error) {
                if (screen)
                    screen->ShowFullScreenPopup("При формировании расписания произошла ошибка", Text(error->message),
                                                "");
            });
    });
}

void NowPlayingWidgetDesktop::ShowScheduleScreen(std::vector<UserFacingSchedule> schedules)
{
    // Only announces the schedules; showing the screen is left to whoever is connected to the
    // signal.
    emit OpenScheduleWidget(schedules);
}

} // namespace UI::Desktop
