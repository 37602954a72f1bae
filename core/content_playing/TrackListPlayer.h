#pragma once

#include "core/content_playing/TrackListPlayerObserver.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/Track.h"
#include "core/utilities/Backoff.h"
#include "core/vendor/VlcWrapper.h"

#include <QObject>
#include <QTimer>

#include <sys/types.h>

#include <memory>
#include <optional>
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
    // Every file of a looping list failed in a row: nothing plays until it tries again.
    bool HasGivenUp() const;

public slots:
    void MainPlayerMediaStatusChanded(Core::Vendor::VlcStatus status);
    void MainPlayerPositionChanged(float progress);
    void CrossfadePlayerMediaStatusChanged(Core::Vendor::VlcStatus status);

private:
    // Where the list stands. libVLC's status reaches the list only through the poll, a quarter of
    // a second late; the list decides by this state alone, so a late report cannot undo a pause.
    //   Idle -Start-> Opening, or Finishing for a list that does not loop and has nothing on disk
    //   Finishing -event loop-> Opening when tracks were added meanwhile, else Idle with the
    //     observer told that the list is over; Stop before that: Idle, untold
    //   Opening -plays-> Playing -next track plays beside it-> Crossfading -end-> Playing
    //   Opening, Playing, Crossfading -Pause-> Paused, or Held when a video widget is set
    //   Paused -Start-> Playing;  Held -Start-> Opening
    //   an end or a failure: -> Opening (the next track), Finished (the list is over, or it was
    //     asked not to go on) or GivenUp (every file of a looping list failed in a row or is
    //     gone from the disk, or libVLC could not start); while
    //     Paused -> Held on the track that comes next, or Finished, and nothing starts
    //   Finished -Start-> Opening (the next track);  Finished, Held -Start-> GivenUp for a
    //     looping list whose files are all gone
    //   GivenUp -Start, a minute later-> Opening;  GivenUp -Pause-> Held
    //   any -Stop-> Idle
    enum class State { Idle, Finishing, Opening, Playing, Crossfading, Paused, Held, Finished, GivenUp };

    void SetState(State next);
    // Opening, Playing, Crossfading or Paused: the main player holds the current track.
    bool HoldsTrack() const;
    void SwitchToTrack(int index);
    void PlayTrackAtIndex(int index);
    // Plays the track at `index`, or, while paused, makes it the one that Start plays.
    void GoOnTo(int index);
    void Resume();
    void TryAgain();
    // The next track on disk from `from` on, as FindNextIndex finds it, now that the turn of the
    // tracks up to it has come: each passed over whose file is gone (up to the end of a list that
    // does not loop) is told to the observer as failed, so that it is fetched again. Empty when
    // the observer stopped the list, or started another track, meanwhile.
    std::optional<int> NextIndexTellingMissingFiles(int from);
    void StartPlayingCurrentTrack();
    // Plays the main player's media, from the pending position when there is one.
    void PlayMainPlayer();
    void SeekToPendingPosition();
    // Keeps where the current clip is, to go on there when it plays again.
    void RememberPosition();
    // True when no position is pending, or once a poll finds the clip past it (`progress`).
    // Until then a clip that plays short of it is sent there again, a few times at most.
    bool ReachedPendingPosition(float progress);
    void NotifyObserverAboutCurrentTrack(bool resumed);
    void NotifyObserverAboutProgress();
    void MainPlayerPlays();
    void HandleMainPlayerStateEnded();
    void HandleMainPlayerStateError();
    void WaitForLibVlc();
    void TryToPlayNextTrack();
    // The list is over, or stops after its track as it was asked to; told last.
    void Finish(bool asked);
    void GiveUp();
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
    // Where a video restarted (paused into a widget, or given another one) goes on; 0 is none.
    // It holds until a poll finds the clip past it: earlier positions are not told.
    double pendingPosition = 0;
    // How often the clip has been sent to the pending position since it was played.
    int pendingSeeks = 0;
    // The file of the main player's track as it was opened.
    ino_t openedFile = 0;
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
    State state = State::Idle;
    // The first track of the present run of failures; -1 while none has failed.
    int failedFrom = -1;
    // Counts the tracks started and the stops: the observer may stop the list, or start another
    // track, from inside a notification, and the code that told it then leaves the list alone.
    unsigned long generation = 0;
    // Waits while the list has given up.
    Core::Utilities::Backoff retry;
};

} // namespace Core::ContentPlaying
