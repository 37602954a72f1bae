#pragma once

#include "core/content_playing/PlayablePeriodInfo.h"
#include "core/content_playing/PlayerObserver.h"
#include "core/content_playing/PlayerState.h"
#include "core/data_types/ContentType.h"
#include "core/data_types/Error.h"
#include "core/data_types/LikeAction.h"
#include "core/data_types/Track.h"
#include "core/data_types/UserFacingSchedule.h"
#include "core/user_environment/PlaybackConfigurationUpdatedObserver.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core {
class UserEnvironment;
namespace ContentPlaying {
class Player;
} // namespace ContentPlaying
} // namespace Core

namespace UI::ListModels {
class PlaybackTracksModel;
} // namespace UI::ListModels

namespace UI::Desktop {

class FullScreenWidgetDesktop;
class LoadingConfigurationErrorWidgetDesktop;
class NonskippableDialogWidgetDesktop;

// The first page of the player shell: it loads the configuration, observes the player and the
// timed configuration checks, and shows what plays with the music panel, the content tabs and
// their popups. It reaches the user environment and the player anew for every action. Callbacks
// that may come back later hold the page by QPointer and do nothing once it is gone.
class NowPlayingWidgetDesktop : public BaseWidgetDesktop,
                                public Core::ContentPlaying::PlayerObserver,
                                public Core::PlaybackConfigurationUpdatedObserver {
    Q_OBJECT

public:
    // `showLocalTimeWarning`: right after signing in or registering.
    explicit NowPlayingWidgetDesktop(bool showLocalTimeWarning, QWidget* parent = nullptr);
    ~NowPlayingWidgetDesktop() override;

    void HideFullScreenPopup() override;
    void PlaybackConfigurationUpdated(bool updated, std::string updateTime) override;
    void PlayerDidChangePeriod(const Core::ContentPlaying::Player& player,
                               const Core::ContentPlaying::PlayablePeriod& period) override;
    void PlayerDidChangeState(const Core::ContentPlaying::Player& player,
                              Core::ContentPlaying::PlayerState state) override;
    void PlayerDidFinishLastPeriod(const Core::ContentPlaying::Player& player) override;
    void PlayerCantFindCurrentPeriod(const Core::ContentPlaying::Player& player) override;
    void PlayerDidStartPlayingTrack(const Core::ContentPlaying::Player& player,
                                    Core::DataTypes::Playback::ContentType type,
                                    const Core::DataTypes::Playback::Track& track, bool resumed) override;

signals:
    void OpenScheduleWidget(std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules);

protected:
    void MaybeSeenAgain() override;

private slots:
    void ContentTabClicked(int index);
    void PreviousButtonClicked();
    void PlayButtonClicked();
    void NextButtonClicked();
    void ProgressChanged(double fraction);
    void ScheduleButtonClicked();
    void AdsListButtonClicked();
    void UpdatePlaybackConfigurationButtonClicked();
    void LocalTimeInfoViewDetailsClicked();
    void ConfigurationLoadedFromDialog();
    void ListViewCellClicked(int index);
    void DisableBlackoutSideBar();
    void FullScreenWidgetDestroyed(QObject* widget);
    void LikeTrackClicked();
    void DislikeTrackClicked();

private:
    using PlayerAction
        = std::function<void(Core::UserEnvironment& environment, Core::ContentPlaying::Player& player)>;

    void SetupUI();
    void ConnectSignals();
    void SubscribeToConfigurationUpdates();
    void UnsubscribeFromConfigurationUpdates();
    void DisconnectFromPlayer();
    void MoveToPlayerNotStartedState();
    void ShowLocalInfoWarningIfNeeded(bool showLocalTimeWarning);

    // Runs `action` with the signed-in user environment and its player; nothing without either.
    static void WithPlayer(const PlayerAction& action);
    void CallQml(const QString& function, const QVariant& argument);
    void CallQml(const QString& function, const QVariant& first, const QVariant& second);

    // Configuration.
    void LoadPlaybackConfiguration(bool skipAutoPlay);
    // `playedStored`: the page played the stored configuration when the load began.
    void LoadEnded(bool skipAutoPlay, bool playedStored, std::shared_ptr<Core::DataTypes::Error> error);
    void ConfigurationLoaded(bool skipAutoPlay);
    // Whether the signed-in user environment has a configuration to play.
    static bool ConfigurationStored();
    void HandleLoadingConfigurationError(std::shared_ptr<Core::DataTypes::Error> error);
    void ConnectToPlayer();
    // A player that already plays when the page first connects to it (the start timer started
    // it) is shown at once, as if its period and track had just started.
    void CatchUpWithPlayer(const Core::ContentPlaying::Player& player);
    // Starts a player that does not play; the configuration check restarts its interval.
    static void StartPlayback(Core::UserEnvironment& environment, Core::ContentPlaying::Player& player);

    // Tabs, popups and the full-screen window.
    void EnableTabs();
    void DisableTabs();
    void HandleVideoTabClicked();
    void HandlePhotoTabClicked();
    void HandleVisualTabClicked(Core::DataTypes::Playback::ContentType type, bool waitingForFiles, bool ready,
                                bool tracksEmpty);
    void ShowFullScreenPopup(const QString& header, const QString& content, const QString& link);
    void WatingStartFullScreen(Core::DataTypes::Playback::ContentType type);
    void ShowFullScreenScreen(Core::DataTypes::Playback::ContentType type);
    void PrepareStartFullScreenIfNeeded(const Core::ContentPlaying::PlayerState& state);
    void ShowWindowWhenContentReady(Core::DataTypes::Playback::ContentType type, bool ready);

    // The player's state. The player reports it at every poll; the page draws it only when what
    // it shows changes, and only while someone can see it: a hidden page, or one in a minimized or
    // unmapped window, keeps the latest state and shows it as soon as it is seen again.
    void ShowLatestState();
    // What the page shows of `state`, as far as it changes from one poll to the next.
    QVariantList ShownOf(const Core::ContentPlaying::PlayerState& state) const;
    void DisplayState(const Core::ContentPlaying::PlayerState& state);

    // The music panel.
    void DisplayMusicState(const Core::ContentPlaying::PlayerState& state);
    void DisplayMusicState(const Core::ContentPlaying::PlaybackState& playbackState, bool isAd);
    void MoveToNonPlayingState(const std::string& reason, const std::string& subReason);
    void HideMusicTracksContainer();
    void DisplayMusicTracks(const Core::ContentPlaying::PlayerState& state);
    void RefreshMusicTracks(const Core::ContentPlaying::PlayerState& state);
    void MoveToScheduleNotSetState();
    // The like buttons for the track that started last, as soon as the page is seen.
    void ShowLikeButtons();
    void HandleLikeDislike(Core::LikeAction action);
    void SetLikeStatus(int status);
    std::optional<Core::DataTypes::Playback::Track> GetTrackByIdFromCurrentTracks(int64_t id) const;
    void ShowScheduleScreen(std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules);

    bool videoReady = false;
    bool photoReady = false;
    bool videoWaitingForFiles = false;
    bool photoWaitingForFiles = false;
    bool videoTracksEmpty = false;
    bool photoTracksEmpty = false;
    std::vector<Core::DataTypes::Playback::Track> musicTracks;
    std::string musicPlaylistName;
    Core::ContentPlaying::PlayablePeriodInfo periodInfo;
    UI::ListModels::PlaybackTracksModel* tracksModel = nullptr;
    FullScreenWidgetDesktop* fullScreenWidget = nullptr;
    int64_t currentMusicTrackId = -1;
    bool likeButtonsEnabled = false;
    bool likeButtonsShown = true;
    std::optional<int> likeStatusToShow;
    std::optional<Core::ContentPlaying::PlayerState> latestState;
    // What the page shows of the state it drew last; empty once anything else has drawn on it.
    QVariantList shownState;
    // The player the page registered with last; a new one may already play.
    std::weak_ptr<Core::ContentPlaying::Player> connectedPlayer;
    // The no-current-period dialog while it is on the stack.
    QPointer<NonskippableDialogWidgetDesktop> noCurrentPeriodDialog;
    // The retry screen of a failed load while it is on the stack.
    QPointer<LoadingConfigurationErrorWidgetDesktop> loadingErrorScreen;
};

} // namespace UI::Desktop
