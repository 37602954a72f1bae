#pragma once

#include "core/content_playing/TrackListPlayerObserver.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/Track.h"
#include "core/vendor/VlcWrapper.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace Core::ContentPlaying {

class VolumeFader;

// Plays one list of audio or video files, only ever files that are on disk, through one main
// media player; while crossfading, the next track starts on a second one and the two cross
// over with a fade each.
class TrackListPlayer : public QObject {
    Q_OBJECT

public:
    TrackListPlayer(std::vector<Core::DataTypes::Playback::Track> tracks, int volume,
                    TrackListPlayerObserver* observer, bool crossfade, bool loop);
    ~TrackListPlayer() override;

    void Start();
    void Pause();
    void Stop();
    void GoToNextTrack();
    void GoToPreviousTrack();
    void PlayTrack(long trackId);
    void SetVolume(int volume);
    void SetMuted(bool muted);
    void SetProgress(double progress);
    void SetDontPlayNextTrack(bool value);
    void SetVideoWidget(QWidget* widget);
    bool CurrentTrackIsVideo() const;
    void AddTracks(const std::vector<Core::DataTypes::Playback::Track>& tracks);
    void RefreshTrackLikeStatusById(long trackId, Core::DataTypes::Playback::LikeStatus status);
    bool DownloadedTrackExist() const;
    const std::vector<Core::DataTypes::Playback::Track>& Tracks() const;
    int CalculatePlayerVolume() const;
    // Ring searches over the tracks whose file is on disk; -1 when there is none.
    int FindNextIndex(int from) const;
    int FindPreviousIndex(int from) const;

public slots:
    void MainPlayerMediaStatusChanded(Core::Vendor::VlcStatus status);
    void MainPlayerPositionChanged(float progress);
    void CrossfadePlayerMediaStatusChanged(Core::Vendor::VlcStatus status);

private:
    void SwitchToTrack(int index);
    void PlayTrackAtIndex(int index);
    void StartPlayingCurrentTrack();
    void NotifyObserverAboutCurrentTrack(bool resumed);
    void NotifyObserverAboutProgress();
    void HandleMainPlayerStateEnded();
    void HandleMainPlayerStateError();
    void TryToPlayNextTrack();
    void FinishIfNothingToPlay();
    void TryToStartFadeOut(double progress);
    // `earlySeconds`: how far before the planned point a start is still taken as on time.
    void TryToStartFadeIn(double progress, double earlySeconds = 0);
    void FadeInTimerFired();
    void StartFadeOut();
    void StartFadeIn();
    void StopFaders();
    void StopMainPlayer();
    void StopCrossfadePlayer();
    void ConnectMainPlayer();

    std::vector<Core::DataTypes::Playback::Track> tracks;
    int volume;
    bool loop;
    bool crossfade;
    int currentIndex = -1;
    int nextIndex = -1;
    bool muted = false;
    bool dontPlayNextTrack = false;
    // Where a video paused into a widget continues; 0 is none.
    double pendingPosition = 0;
    Core::Vendor::VlcWrapper* mainPlayer = nullptr;
    Core::Vendor::VlcWrapper* crossfadePlayer = nullptr;
    VolumeFader* fadeOutFader = nullptr;
    VolumeFader* fadeInFader = nullptr;
    // The position is polled four times a second; this timer starts the fade-in on time in
    // between.
    QTimer fadeInTimer;
    // Seconds the fade-in and the fade-out had run when a crossfade was paused.
    std::unique_ptr<std::pair<double, double>> pausedFade;
    QWidget* videoWidget = nullptr;
    TrackListPlayerObserver* observer;
    // libVLC reports a file it cannot play as ended: a track that ends without ever having
    // played has failed.
    bool currentTrackPlayed = false;
    // libVLC takes a moment to report a pause; until then the poll must not start a fade.
    bool paused = false;
    int failuresInARow = 0;
    bool finishPending = false;
};

} // namespace Core::ContentPlaying
