#pragma once

#include "core/content_playing/PlayablePeriodObserver.h"
#include "core/content_playing/PlayerObserver.h"
#include "core/content_playing/PlayerState.h"
#include "core/data_types/ContentType.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/PlaybackConfiguration.h"
#include "core/data_types/Track.h"
#include "core/networking/ContentDownloader.h"
#include "core/networking/ContentDownloaderObserver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Core::ContentPlaying {

class PlayablePeriod;

// The facade of the playback engine. Every start builds a new chain of periods from the
// player's copy of the configuration; a new configuration waits for the end of the playing
// music or video track. Observers are told in registration order, over the list as it was
// when the notification began; they may stop or restart the player from inside a
// notification, and the old chain is released only after that notification has returned.
class Player : public Core::Networking::ContentDownloaderObserver, public PlayablePeriodObserver {
public:
    explicit Player(const Core::DataTypes::Playback::PlaybackConfiguration& configuration);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    PlayerState CurrentState() const;
    std::vector<Core::DataTypes::Playback::Track> GetCurrentTracks(Core::DataTypes::Playback::ContentType type) const;
    std::string CurrentPeriodName() const;
    std::string CurrentPeriodStartTime() const;
    std::string CurrentPeriodEndTime() const;
    // Null while no period is current.
    std::shared_ptr<const PlayablePeriod> CurrentPeriod() const;

    void AddObserver(PlayerObserver* observer);
    void RemoveObserver(PlayerObserver* observer);
    void SetTrackStartedHandler(std::function<void(const Core::DataTypes::Playback::Track&, int, bool)> handler);
    void SetPlaybackStopHandler(std::function<void()> handler);
    // Called at every position report of a playing music, video or advertising track, with the
    // seconds into the track that libVLC has played to.
    void SetTrackProgressHandler(
        std::function<void(Core::DataTypes::Playback::ContentType, double playedSeconds)> handler);

    void Start();
    void Stop(bool notify);
    void TogglePlayback();
    // Without `immediately`, a playing music or video track ends first.
    void UpdateConfiguration(const Core::DataTypes::Playback::PlaybackConfiguration& newConfiguration,
                             bool immediately);

    void GoToPreviousTrack(Core::DataTypes::Playback::ContentType type);
    void GoToNextTrack(Core::DataTypes::Playback::ContentType type);
    void SetProgress(Core::DataTypes::Playback::ContentType type, double progress);
    void PlayTrack(Core::DataTypes::Playback::ContentType type, long trackId);
    void RefreshPhoto();
    void SetVideoWidget(QWidget* widget);
    void SetPhotoWidget(QWidget* widget);
    void RefreshTrackLikeStatus(Core::DataTypes::Playback::ContentType type, int trackId,
                                Core::DataTypes::Playback::LikeStatus status);

    void PeriodStarted(std::shared_ptr<PlayablePeriod> period) override;
    void LastPeriodFinished(std::shared_ptr<PlayablePeriod> period) override;
    void CurrentPeriodNotFound() override;
    void PeriodStartedPlayingTrack(std::shared_ptr<PlayablePeriod> period, Core::DataTypes::Playback::ContentType type,
                                   int volume, const Core::DataTypes::Playback::Track& track, bool resumed) override;
    void PeriodChangedProgress(std::shared_ptr<PlayablePeriod> period, Core::DataTypes::Playback::ContentType type,
                               double progress, double durationSeconds) override;
    void PeriodFinishedPlayingAdBlock(std::shared_ptr<PlayablePeriod> period) override;
    // The downloader fetches the file again unless its md5 says it is what the service has.
    void PeriodFailedToPlayTrack(std::shared_ptr<PlayablePeriod> period, Core::DataTypes::Playback::ContentType type,
                                 const Core::DataTypes::Playback::Track& track) override;
    bool PeriodShouldPlayNextTrack(std::shared_ptr<PlayablePeriod> period) override;
    void FileDownloaderDidFinishDownloadingTrack(const Core::DataTypes::Playback::Track& track,
                                                 const Core::DataTypes::Playback::ContentType& contentType) override;

private:
    void CheckFiles();
    void CreatePeriods();
    // The start steps shared by Start and every restart.
    void StartPlayback();
    bool RestartIfNeeded();
    // The period's playing music, or else its playing video, stops after its current track;
    // false when neither plays.
    static bool AskPlayingContentToStopAfterTrack(PlayablePeriod& period);
    // The current period, or else the chain's first one, which may wait for a period's start;
    // null while stopped.
    PlayablePeriod* CurrentOrWaitingPeriod() const;
    void UpdateStateWithCurrentPeriod();
    void StopCurrentPeriod();
    void NotifyObserversStateChanged();
    void NotifyObserversPeriodChanged(const PlayablePeriod& period);
    void NotifyObserversLastPeriodFinished();
    void NotifyObserversCurrentPeriodNotFound();
    void NotifyObserversTrackStarted(Core::DataTypes::Playback::ContentType type,
                                     const Core::DataTypes::Playback::Track& track, bool resumed);
    // Runs `notify` for every observer registered when it began that is still registered.
    void ForEachObserver(const std::function<void(PlayerObserver&)>& notify);

    Core::DataTypes::Playback::PlaybackConfiguration configuration;
    PlayerState state;
    bool needsRestart = false;
    // Owns the part of the chain still to play: from the period that started last, or from the
    // chain's first one until a period starts.
    std::shared_ptr<PlayablePeriod> firstPeriod;
    std::shared_ptr<PlayablePeriod> currentPeriod;
    QWidget* videoWidget = nullptr;
    QWidget* photoWidget = nullptr;
    std::vector<PlayerObserver*> observers;
    Core::Networking::ContentDownloader contentDownloader;
    std::function<void(const Core::DataTypes::Playback::Track&, int, bool)> trackStartedHandler;
    std::function<void()> playbackStopHandler;
    std::function<void(Core::DataTypes::Playback::ContentType, double)> trackProgressHandler;
};

} // namespace Core::ContentPlaying
