#pragma once

#include "core/content_playing/AdsScheduler.h"
#include "core/content_playing/AdsSchedulerObserver.h"
#include "core/content_playing/NoninterruptingAdsHolder.h"
#include "core/content_playing/PlayableBlockObserver.h"
#include "core/content_playing/PlayablePeriodInfo.h"
#include "core/content_playing/WallClockTimer.h"
#include "core/data_types/ContentType.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/Track.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Core::ContentPlaying {

class AbstractContentBlock;
class AdsBlock;
class PlayablePeriodObserver;

// One period of one day while it is played. The periods of a configuration form a chain: the
// current one ends itself by its timer and hands over to the next one whose end is still ahead,
// passing on the blocks that go on playing. A next period on a later day, and the one that starts
// next when none was current at the start, starts at its own time. Always owned by a shared
// pointer.
class PlayablePeriod : public AdsSchedulerObserver,
                       public PlayableBlockObserver,
                       public std::enable_shared_from_this<PlayablePeriod> {
public:
    PlayablePeriod();

    void SetInfo(PlayablePeriodInfo info);
    PlayablePeriodInfo GetInfo() const;
    // Ignored for advertising and for an empty pointer.
    void SetBlock(Core::DataTypes::Playback::ContentType type, std::shared_ptr<AbstractContentBlock> block);
    std::shared_ptr<AbstractContentBlock> GetBlock(Core::DataTypes::Playback::ContentType type);
    bool HasBlock(Core::DataTypes::Playback::ContentType type) const;
    // True for a kind the period has no block of.
    bool HasAnyDownloadedFile(Core::DataTypes::Playback::ContentType type);
    std::vector<Core::DataTypes::Playback::Track> GetTracks(Core::DataTypes::Playback::ContentType type);
    std::vector<Core::DataTypes::Playback::Track> GetAllTracksList() const;
    void SetNextPeriod(std::shared_ptr<PlayablePeriod> period);
    void SetObserverForSequence(PlayablePeriodObserver* observer);
    void SetVideoWidgetForSequence(QWidget* widget);
    void SetPhotoWidgetForSequence(QWidget* widget);

    // Today's date and start <= now < end, times of day in seconds from local midnight; an end that
    // is not after the start is the end of the day.
    bool IsCurrent() const;
    // Starts the first current period from this one on; or reports that there is none and waits
    // for the period that starts next.
    void FindAndStartCurrent();
    // Without looking at the clock; the advertising at the period's start does not play.
    void StartAsCurrent();
    void StartFromPreviousPeriod(PlayablePeriod& previous);
    // Stops the first period from this one on that has started or waits for a period's start.
    void FindAndStopCurrent();
    std::string ToString() const;

    // User commands; ignored while an advertising block plays and while the content has stopped
    // until a next period on a later day starts.
    void GoToPreviousTrack(Core::DataTypes::Playback::ContentType type);
    void GoToNextTrack(Core::DataTypes::Playback::ContentType type);
    void SetProgress(Core::DataTypes::Playback::ContentType type, double progress);
    void PlayTrack(Core::DataTypes::Playback::ContentType type, long trackId);

    void RefreshPhoto();
    void RefreshTrackLikeStatus(Core::DataTypes::Playback::ContentType type, long trackId,
                                Core::DataTypes::Playback::LikeStatus status);
    // After a finished download: starts the blocks that had no file when the period started; and
    // a block that gave up on its files tries them again when `arrived`, the track whose file came,
    // is one of its own.
    void TryStartWaitingForDownloadBlocks(const Core::DataTypes::Playback::Track* arrived = nullptr);

    // Keeps the blocks of the period's date that start with it or during it.
    void TryToAddAdvertisingBlocks(std::vector<std::shared_ptr<AdsBlock>> blocks);
    void ScheduleOtherAds();
    void InterruptAdBlockStarted(std::shared_ptr<AdsBlock> block) override;
    void NoninterruptAdBlockStarted(std::shared_ptr<AdsBlock> block) override;
    void HoldOrPlayNewNonInterruptAdBlock(std::shared_ptr<AdsBlock> block);
    // The kind has a block with tracks and some of its files on disk that has not given up on
    // them; false while the period waits for a period's start.
    bool ThereIsPlayingBlock(Core::DataTypes::Playback::ContentType type);
    // The music, or the video when only it plays or there is no music, stops after its current
    // track.
    void DontPlayNextAudioTrack();
    void StartAdsBlock(std::shared_ptr<AdsBlock> block);
    void PauseOrMuteContentBlocksIfNeeded(std::shared_ptr<AbstractContentBlock> adBlock);
    void HandleCurrentAdBlockFinished();
    void ClearCurrentAdBlock();
    void StartWithPlayingAdBlock(std::shared_ptr<AdsBlock> block);
    void StartWithoutPlayingAdBlock();

    void BlockDidStartPlayingTrack(AbstractContentBlock& block,
                                   const Core::DataTypes::Playback::Track& track, bool resumed) override;
    void BlockDidChangeProgress(AbstractContentBlock& block, double progress,
                                double durationSeconds) override;
    void BlockDoesntPlayNextTrack(AbstractContentBlock& block) override;
    void BlockDidFailToPlayTrack(AbstractContentBlock& block,
                                 const Core::DataTypes::Playback::Track& track) override;

private:
    // The start step of every way a period starts: tells the listener, arms the period's timers,
    // then plays the advertising block going on from the previous period, or else the advertising
    // at its start when `withAdsAtStart`, or else its content.
    void Start(std::shared_ptr<AdsBlock> playingAdBlock, bool withAdsAtStart);
    QDateTime StartMoment() const;
    QDateTime EndMoment() const;
    long EndSeconds() const;
    // The first period after this one whose end is still ahead.
    PlayablePeriod* NextPeriodToPlay() const;
    // From `first` on, the period whose start comes first among those still ahead.
    static PlayablePeriod* EarliestStartAhead(PlayablePeriod* first);
    // Until `period` starts at its own time, nothing of this period plays.
    void WaitFor(PlayablePeriod& period);
    void WaitedPeriodDue();
    // Releases a playing advertising block that the period's end cuts off, as if it had ended;
    // false when the listener stopped the period meanwhile.
    bool CutOffCurrentAdBlock();
    void TakeWaitingAdsFrom(PlayablePeriod& previous);
    void TryToPlayBlocksFromPreviousPeriod(PlayablePeriod& previous);
    void InitFinishTimer();
    void FinishTimerFired();
    // Goes on from this ended period with the next one to play, a wait for it, or the chain's end.
    void HandOver();
    void StartContentBlocks();
    void SetMuteToVideoIfNeeded();
    void StopBlocks();
    void SetBlocksObserver(PlayableBlockObserver* blockObserver);
    void AdBlockBecameDue(std::shared_ptr<AdsBlock> block);
    void PlayWaitingAds();
    std::function<void()> AdBlockFinishHandler();
    // Neither an advertising block nor the wait for a period's start holds the content.
    bool PlaysContent() const;
    std::shared_ptr<AbstractContentBlock> Block(Core::DataTypes::Playback::ContentType type) const;

    bool started = false;
    PlayablePeriodInfo info;
    std::shared_ptr<PlayablePeriod> nextPeriod;
    PlayablePeriodObserver* observer = nullptr;
    QWidget* videoWidget = nullptr;
    QWidget* photoWidget = nullptr;
    std::vector<std::shared_ptr<AdsBlock>> adsAtStart;
    std::vector<std::shared_ptr<AdsBlock>> otherAds;
    AdsScheduler adsScheduler;
    std::shared_ptr<AdsBlock> currentAdBlock;
    NoninterruptingAdsHolder noninterruptingAdsHolder;
    std::map<Core::DataTypes::Playback::ContentType, std::shared_ptr<AbstractContentBlock>> blocks;
    WallClockTimer finishTimer;
    // Runs until `waitedPeriod` starts: after this period's end, for a next period on a later day;
    // on the first period of the chain, when none was current at the start.
    WallClockTimer startTimer;
    PlayablePeriod* waitedPeriod = nullptr;
};

} // namespace Core::ContentPlaying
