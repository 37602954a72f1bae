#include "core/content_playing/PlayablePeriod.h"

#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/PlayablePeriodObserver.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/utilities/Logger.h"
#include "core/utilities/StringUtils.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <algorithm>
#include <climits>

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;
using Core::Utilities::LocalTimeHelper;
using Core::Utilities::Logger;
using Core::Utilities::StringUtils;

namespace {

// Holds a period while its code runs. A listener may drop the whole chain from inside a
// notification (a restart, a stop); the last hold then leaves the period to the event loop, so
// the period, its blocks and their players go only after the code of all of them on the stack
// has returned.
class KeepAlive {
public:
    explicit KeepAlive(std::shared_ptr<PlayablePeriod> period)
        : period(std::move(period))
    {
    }
    ~KeepAlive()
    {
        if (period.use_count() == 1)
            QTimer::singleShot(0, [last = std::move(period)]() mutable { last.reset(); });
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

    std::shared_ptr<PlayablePeriod> period;
};

// The longest wait armed at once for a next period; the wait is measured again when it ends,
// so a change of the computer's clock meanwhile is noticed.
constexpr qint64 kLongestWaitMilliseconds = 3600 * 1000;

// Some block has a track with its file on disk.
bool AnyFileOnDisk(const std::vector<std::shared_ptr<AdsBlock>>& adBlocks)
{
    return std::any_of(adBlocks.begin(), adBlocks.end(), [](const std::shared_ptr<AdsBlock>& block) {
        return !block->TrackList().empty() && block->HasAnyDownloadedFile();
    });
}

// The track is one of the block's own; asked only of a block that gave up, as it copies the list.
bool HasTrack(const AbstractContentBlock& block, const Track& track)
{
    const std::vector<Track> own = block.TrackList();
    return std::any_of(own.begin(), own.end(), [&track](const Track& candidate) {
        return candidate.id == track.id && candidate.path == track.path;
    });
}

} // namespace

PlayablePeriod::PlayablePeriod()
    : adsScheduler(this)
{
    // Qt's default type rounds long intervals to whole seconds and may fire early: at midnight
    // that is still the day before.
    finishTimer.setSingleShot(true);
    finishTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&finishTimer, &QTimer::timeout, [this] { FinishTimerFired(); });
    nextPeriodTimer.setSingleShot(true);
    nextPeriodTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&nextPeriodTimer, &QTimer::timeout, [this] {
        KeepAlive hold(shared_from_this());
        WaitForNextPeriod();
    });
}

void PlayablePeriod::SetInfo(PlayablePeriodInfo info)
{
    this->info = std::move(info);
}

PlayablePeriodInfo PlayablePeriod::GetInfo() const
{
    return info;
}

void PlayablePeriod::SetBlock(ContentType type, std::shared_ptr<AbstractContentBlock> block)
{
    if (type == Ads || !block)
        return;
    blocks[type] = std::move(block);
}

std::shared_ptr<AbstractContentBlock> PlayablePeriod::GetBlock(ContentType type)
{
    return Block(type);
}

bool PlayablePeriod::HasBlock(ContentType type) const
{
    return blocks.count(type) > 0;
}

bool PlayablePeriod::HasAnyDownloadedFile(ContentType type)
{
    const std::shared_ptr<AbstractContentBlock> block = Block(type);
    return !block || block->HasAnyDownloadedFile();
}

std::vector<Track> PlayablePeriod::GetTracks(ContentType type)
{
    const std::shared_ptr<AbstractContentBlock> block = Block(type);
    return block ? block->TrackList() : std::vector<Track>();
}

std::vector<Track> PlayablePeriod::GetAllTracksList() const
{
    std::vector<Track> tracks;
    for (const auto& [type, block] : blocks) {
        const std::vector<Track> blockTracks = block->TrackList();
        tracks.insert(tracks.end(), blockTracks.begin(), blockTracks.end());
    }
    return tracks;
}

void PlayablePeriod::SetNextPeriod(std::shared_ptr<PlayablePeriod> period)
{
    nextPeriod = std::move(period);
}

void PlayablePeriod::SetObserverForSequence(PlayablePeriodObserver* observer)
{
    for (PlayablePeriod* period = this; period; period = period->nextPeriod.get())
        period->observer = observer;
}

void PlayablePeriod::SetVideoWidgetForSequence(QWidget* widget)
{
    for (PlayablePeriod* period = this; period; period = period->nextPeriod.get()) {
        period->videoWidget = widget;
        if (period->currentAdBlock)
            period->currentAdBlock->SetVideoWidget(widget);
        if (const std::shared_ptr<AbstractContentBlock> video = period->Block(Video))
            video->SetVideoWidget(widget);
    }
}

void PlayablePeriod::SetPhotoWidgetForSequence(QWidget* widget)
{
    for (PlayablePeriod* period = this; period; period = period->nextPeriod.get()) {
        period->photoWidget = widget;
        if (const std::shared_ptr<AbstractContentBlock> photo = period->Block(Photo))
            photo->SetPhotoWidget(widget);
    }
}

bool PlayablePeriod::IsCurrent() const
{
    if (info.date != LocalTimeHelper::CurrentDateToString())
        return false;
    const long now = LocalTimeHelper::LocalTimeToSecondsFromDayStart();
    return LocalTimeHelper::StartTimeToSecondsFromDayStart(info.startTime) <= now
        && now < LocalTimeHelper::EndTimeToSecondsFromDayStart(info.endTime);
}

void PlayablePeriod::FindAndStartCurrent()
{
    KeepAlive hold(shared_from_this());
    for (PlayablePeriod* period = this; period; period = period->nextPeriod.get()) {
        if (period->IsCurrent()) {
            period->StartAsCurrent();
            return;
        }
        if (!period->nextPeriod) {
            Logger::Log("Период " + period->ToString() + " не является текущим и не имеет следующего");
            if (period->observer)
                period->observer->CurrentPeriodNotFound();
        }
    }
}

void PlayablePeriod::StartAsCurrent()
{
    KeepAlive hold(shared_from_this());
    if (!Begin())
        return;
    StartContentBlocks();
    if (started)
        ScheduleOtherAds();
}

void PlayablePeriod::StartFromPreviousPeriod(PlayablePeriod& previous)
{
    KeepAlive hold(shared_from_this());
    TryToPlayBlocksFromPreviousPeriod(previous);
    TakeWaitingAdsFrom(previous);
    if (!Begin())
        return;
    ScheduleOtherAds();
    if (previous.currentAdBlock)
        StartWithPlayingAdBlock(previous.currentAdBlock);
    else
        StartWithoutPlayingAdBlock();
}

void PlayablePeriod::FindAndStopCurrent()
{
    PlayablePeriod* period = this;
    while (period && !period->started)
        period = period->nextPeriod.get();
    if (!period)
        return;
    period->started = false;
    period->finishTimer.stop();
    period->nextPeriodTimer.stop();
    period->adsScheduler.Cancel();
    period->noninterruptingAdsHolder.Clear();
    period->StopBlocks();
    period->ClearCurrentAdBlock();
    period->SetBlocksObserver(nullptr);
}

std::string PlayablePeriod::ToString() const
{
    return info.name + " " + info.dayOfWeek + " " + info.date + " " + info.startTime + "-" + info.endTime;
}

void PlayablePeriod::GoToPreviousTrack(ContentType type)
{
    if (type == Ads || !PlaysContent())
        return;
    if (const std::shared_ptr<AbstractContentBlock> block = Block(type))
        block->GoToPreviousTrack();
}

void PlayablePeriod::GoToNextTrack(ContentType type)
{
    if (type == Ads || !PlaysContent())
        return;
    if (const std::shared_ptr<AbstractContentBlock> block = Block(type))
        block->GoToNextTrack();
}

void PlayablePeriod::SetProgress(ContentType type, double progress)
{
    if (type == Ads || !PlaysContent())
        return;
    if (const std::shared_ptr<AbstractContentBlock> block = Block(type))
        block->SetProgress(progress);
}

void PlayablePeriod::PlayTrack(ContentType type, long trackId)
{
    if (type == Ads || !PlaysContent())
        return;
    if (const std::shared_ptr<AbstractContentBlock> block = Block(type))
        block->PlayTrack(trackId);
}

void PlayablePeriod::RefreshPhoto()
{
    if (const std::shared_ptr<AbstractContentBlock> photo = Block(Photo))
        photo->RefreshPhoto();
}

void PlayablePeriod::RefreshTrackLikeStatus(ContentType type, long trackId, LikeStatus status)
{
    if (const std::shared_ptr<AbstractContentBlock> block = Block(type))
        block->RefreshTrackLikeStatusById(trackId, status);
}

void PlayablePeriod::TryStartWaitingForDownloadBlocks()
{
    StartBlocksAfterDownload(nullptr);
}

void PlayablePeriod::TryStartWaitingForDownloadBlocks(const Track& arrived)
{
    StartBlocksAfterDownload(&arrived);
}

void PlayablePeriod::StartBlocksAfterDownload(const Track* arrived)
{
    if (!started || !PlaysContent())
        return;
    KeepAlive hold(shared_from_this());
    for (const auto& [type, block] : blocks) {
        if (!started)
            return;
        if (block->IsWaitingForDownload() && block->HasAnyDownloadedFile()) {
            block->SetWaitingForDownload(false);
            block->Start();
        } else if (arrived && block->HasGivenUp() && HasTrack(*block, *arrived)) {
            block->Start();
        }
    }
}

void PlayablePeriod::TryToAddAdvertisingBlocks(std::vector<std::shared_ptr<AdsBlock>> adBlocks)
{
    const long start = LocalTimeHelper::StartTimeToSecondsFromDayStart(info.startTime);
    const long end = LocalTimeHelper::EndTimeToSecondsFromDayStart(info.endTime);
    for (std::shared_ptr<AdsBlock>& block : adBlocks) {
        if (block->GetDate() != info.date)
            continue;
        const long blockStart = LocalTimeHelper::StartTimeToSecondsFromDayStart(block->GetStartTimeStr());
        if (blockStart == start)
            adsAtStart.push_back(std::move(block));
        else if (start < blockStart && blockStart < end)
            otherAds.push_back(std::move(block));
    }
}

void PlayablePeriod::ScheduleOtherAds()
{
    adsScheduler.ScheduleAds(otherAds);
}

void PlayablePeriod::InterruptAdBlockStarted(std::shared_ptr<AdsBlock> block)
{
    AdBlockBecameDue(std::move(block));
}

void PlayablePeriod::NoninterruptAdBlockStarted(std::shared_ptr<AdsBlock> block)
{
    AdBlockBecameDue(std::move(block));
}

void PlayablePeriod::AdBlockBecameDue(std::shared_ptr<AdsBlock> block)
{
    KeepAlive hold(shared_from_this());
    Logger::LogAdBlockStarted(block);
    if (!block->HasAnyDownloadedFile())
        return;
    if (currentAdBlock) {
        Logger::LogAdBlockAdded(block, currentAdBlock);
        currentAdBlock->AddTracksFromAnotherBlock(*block);
        return;
    }
    if (block->InterruptsContent())
        StartAdsBlock(block);
    else
        HoldOrPlayNewNonInterruptAdBlock(block);
}

void PlayablePeriod::HoldOrPlayNewNonInterruptAdBlock(std::shared_ptr<AdsBlock> block)
{
    if (!ThereIsPlayingBlock(Music) && !ThereIsPlayingBlock(Video)) {
        StartAdsBlock(std::move(block));
        return;
    }
    DontPlayNextAudioTrack();
    noninterruptingAdsHolder.AddAdBlock(std::move(block));
}

bool PlayablePeriod::ThereIsPlayingBlock(ContentType type)
{
    if (nextPeriodTimer.isActive())
        return false;
    const std::shared_ptr<AbstractContentBlock> block = Block(type);
    return block && !block->TrackList().empty() && block->HasAnyDownloadedFile() && !block->HasGivenUp();
}

void PlayablePeriod::DontPlayNextAudioTrack()
{
    // Music that plays nothing would never end a track: then the video that plays is asked.
    ContentType type = Music;
    if (!Block(Music) || (!ThereIsPlayingBlock(Music) && ThereIsPlayingBlock(Video)))
        type = Video;
    if (const std::shared_ptr<AbstractContentBlock> block = Block(type))
        block->SetDontPlayNextTrack(true);
}

void PlayablePeriod::StartAdsBlock(std::shared_ptr<AdsBlock> block)
{
    KeepAlive hold(shared_from_this());
    Logger::Log("Начинаем воспроизведение рекламного блока " + block->GetName());
    currentAdBlock = block;
    block->SetVolume(info.adsVolume);
    PauseOrMuteContentBlocksIfNeeded(block);
    block->SetVideoWidget(videoWidget);
    block->SetObserver(this);
    // Before the start: nothing can then end the block without this period hearing of it.
    block->SetFinishHandler(AdBlockFinishHandler());
    block->Start();
}

void PlayablePeriod::PauseOrMuteContentBlocksIfNeeded(std::shared_ptr<AbstractContentBlock> adBlock)
{
    if (const std::shared_ptr<AbstractContentBlock> music = Block(Music))
        music->Pause();
    if (const std::shared_ptr<AbstractContentBlock> video = Block(Video)) {
        if (adBlock->CurrentTrackIsVideo()) {
            video->Pause();
        } else {
            // The picture goes on without sound under an audio advertisement.
            video->SetMuted(true);
            video->Start();
        }
    }
}

void PlayablePeriod::HandleCurrentAdBlockFinished()
{
    KeepAlive hold(shared_from_this());
    Logger::Log("Завершено воспроизведение рекламного блока " + currentAdBlock->GetName());
    if (observer)
        observer->PeriodFinishedPlayingAdBlock(hold.period);
    if (!started)
        return;
    ClearCurrentAdBlock();
    StartContentBlocks();
    // Starting the content cleared the request to stop after the track: a block that still waits
    // for the end of the track asks again.
    if (started && !noninterruptingAdsHolder.IsEmpty())
        DontPlayNextAudioTrack();
}

void PlayablePeriod::ClearCurrentAdBlock()
{
    if (!currentAdBlock)
        return;
    currentAdBlock->RemoveObserver();
    currentAdBlock->SetVideoWidget(nullptr);
    currentAdBlock->Stop();
    currentAdBlock.reset();
}

void PlayablePeriod::StartWithPlayingAdBlock(std::shared_ptr<AdsBlock> block)
{
    Logger::Log("\tЕсть воспроизводящийся рекламный блок в начале периода");
    currentAdBlock = block;
    block->SetObserver(this);
    block->AddTracksFromAnotherBlocks(adsAtStart);
    block->SetFinishHandler(AdBlockFinishHandler());
}

void PlayablePeriod::StartWithoutPlayingAdBlock()
{
    Logger::Log("\tНет воспроизводящегося рекламного блока в начале периода");
    if (adsAtStart.empty()) {
        Logger::Log("У периода " + ToString() + " нет рекламы, совпадающей с началом периода");
        StartContentBlocks();
        return;
    }
    Logger::Log("У периода " + ToString() + " есть реклама, совпадающая с началом периода");
    const std::shared_ptr<AdsBlock> first = adsAtStart.front();
    for (size_t i = 1; i < adsAtStart.size(); ++i)
        first->AddTracksFromAnotherBlock(*adsAtStart[i]);
    // The merged block plays when any of its blocks has a file, not only its first one.
    if (AnyFileOnDisk(adsAtStart)) {
        StartAdsBlock(first);
        return;
    }
    Logger::Log("\tУ рекламного блока начала периода нет скачанных файлов - запуск воспроизведения контента");
    StartContentBlocks();
}

void PlayablePeriod::BlockDidStartPlayingTrack(AbstractContentBlock& block, const Track& track, bool resumed)
{
    KeepAlive hold(shared_from_this());
    if (currentAdBlock && &block == currentAdBlock.get()) {
        PauseOrMuteContentBlocksIfNeeded(currentAdBlock);
        if (currentAdBlock->CurrentTrackIsVideo())
            currentAdBlock->SetVideoWidget(videoWidget);
    }
    if (observer)
        observer->PeriodStartedPlayingTrack(hold.period, block.GetContentType(), block.GetVolume(),
                                            track, resumed);
}

void PlayablePeriod::BlockDidChangeProgress(AbstractContentBlock& block, double progress,
                                            double durationSeconds)
{
    KeepAlive hold(shared_from_this());
    if (observer)
        observer->PeriodChangedProgress(hold.period, block.GetContentType(), progress, durationSeconds);
}

void PlayablePeriod::BlockDoesntPlayNextTrack(AbstractContentBlock& block)
{
    KeepAlive hold(shared_from_this());
    Logger::Log("Блок контента остановил воспроизведение после окончания текущего трека");
    if (observer && !observer->PeriodShouldPlayNextTrack(hold.period))
        return;
    if (!started)
        return;
    if (!noninterruptingAdsHolder.IsEmpty()) {
        PlayWaitingAds();
        return;
    }
    Logger::Log("В очереди нет 'вежливой' рекламы, продолжаем воспроизведение контента");
    block.Start();
}

bool PlayablePeriod::Begin()
{
    started = true;
    if (observer)
        observer->PeriodStarted(shared_from_this());
    if (!started)
        return false;
    SetBlocksObserver(this);
    InitFinishTimer();
    return true;
}

void PlayablePeriod::WaitForNextPeriod()
{
    const qint64 milliseconds = nextPeriod->MillisecondsUntilStartOnAnotherDay(info.date);
    if (milliseconds <= 0) {
        nextPeriod->StartAtOwnStartTime();
        return;
    }
    const qint64 seconds = (milliseconds + 999) / 1000;
    Logger::Log("Период " + nextPeriod->ToString() + " начнётся через "
                + StringUtils::StringDurationFromSeconds(static_cast<int>(std::min<qint64>(seconds, INT_MAX))));
    nextPeriodTimer.start(static_cast<int>(std::min(milliseconds, kLongestWaitMilliseconds)));
}

void PlayablePeriod::StartAtOwnStartTime()
{
    KeepAlive hold(shared_from_this());
    if (!Begin())
        return;
    ScheduleOtherAds();
    StartWithoutPlayingAdBlock();
}

qint64 PlayablePeriod::MillisecondsUntilStartOnAnotherDay(const std::string& date) const
{
    if (info.date == date)
        return 0;
    const QDate day = QDate::fromString(QString::fromStdString(info.date), QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        return 0;
    const QDateTime start = QDateTime(day, QTime(0, 0))
                                .addSecs(LocalTimeHelper::StartTimeToSecondsFromDayStart(info.startTime));
    return std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(start));
}

void PlayablePeriod::TakeWaitingAdsFrom(PlayablePeriod& previous)
{
    if (std::shared_ptr<AdsBlock> waiting = previous.noninterruptingAdsHolder.GetAllTracksBlockAndClear())
        adsAtStart.push_back(std::move(waiting));
}

void PlayablePeriod::TryToPlayBlocksFromPreviousPeriod(PlayablePeriod& previous)
{
    // Copies: asking an info for a kind it lacks adds an entry.
    PlayablePeriodInfo previousInfo = previous.GetInfo();
    PlayablePeriodInfo ownInfo = info;
    for (ContentType type : {Music, Video, Photo}) {
        const std::shared_ptr<AbstractContentBlock> block = previous.Block(type);
        if (!block)
            continue;
        const int id = ownInfo.GetPlaylistIdentifier(type);
        if (id != 0 && id == previousInfo.GetPlaylistIdentifier(type)) {
            Logger::Log("Блок " + ContentTypeToString(type) + " передан в следующий период");
            block->SetVolume(info.contentVolume);
            SetBlock(type, block);
        } else {
            Logger::Log("Блок " + ContentTypeToString(type) + " НЕ передан в следующий период");
            block->Stop();
        }
    }
}

void PlayablePeriod::InitFinishTimer()
{
    const long seconds = LocalTimeHelper::EndTimeToSecondsFromDayStart(info.endTime)
        - LocalTimeHelper::LocalTimeToSecondsFromDayStart();
    const std::string duration = StringUtils::StringDurationFromSeconds(static_cast<int>(seconds));
    Logger::Log("Период " + ToString() + " закончится через " + duration);
    if (seconds < 1)
        return;
    Logger::Log("\tЗапуск таймера на окончание периода " + duration);
    finishTimer.start(static_cast<int>(seconds * 1000));
}

void PlayablePeriod::FinishTimerFired()
{
    KeepAlive hold(shared_from_this());
    Logger::Log("Сработал таймер окончания периода " + ToString());
    SetBlocksObserver(nullptr);
    adsScheduler.Cancel();
    if (nextPeriod && nextPeriod->MillisecondsUntilStartOnAnotherDay(info.date) > 0) {
        StopBlocks();
        ClearCurrentAdBlock();
        nextPeriod->TakeWaitingAdsFrom(*this);
        WaitForNextPeriod();
        return;
    }
    if (nextPeriod) {
        nextPeriod->StartFromPreviousPeriod(*this);
        return;
    }
    Logger::Log("У периода " + ToString() + " нет следующего периода");
    StopBlocks();
    ClearCurrentAdBlock();
    if (observer)
        observer->LastPeriodFinished(hold.period);
}

void PlayablePeriod::StartContentBlocks()
{
    SetMuteToVideoIfNeeded();
    for (const auto& [type, block] : blocks) {
        // A block's start may reach the listener, which may have stopped the period.
        if (!started)
            return;
        if (block->HasAnyDownloadedFile())
            block->Start();
        else
            block->SetWaitingForDownload(true);
    }
}

void PlayablePeriod::SetMuteToVideoIfNeeded()
{
    const std::shared_ptr<AbstractContentBlock> video = Block(Video);
    if (!video)
        return;
    const std::shared_ptr<AbstractContentBlock> music = Block(Music);
    if (!music)
        video->SetMuted(false);
    else if (!music->TrackList().empty())
        video->SetMuted(true);
}

void PlayablePeriod::StopBlocks()
{
    for (const auto& [type, block] : blocks)
        block->Stop();
}

void PlayablePeriod::SetBlocksObserver(PlayableBlockObserver* blockObserver)
{
    for (const auto& [type, block] : blocks) {
        if (blockObserver)
            block->SetObserver(blockObserver);
        else
            block->RemoveObserver();
    }
}

void PlayablePeriod::PlayWaitingAds()
{
    if (std::shared_ptr<AdsBlock> waiting = noninterruptingAdsHolder.GetAllTracksBlockAndClear()) {
        Logger::Log("В очереди есть 'вежливая' реклама, начинаем воспроизведение");
        StartAdsBlock(std::move(waiting));
    }
}

std::function<void()> PlayablePeriod::AdBlockFinishHandler()
{
    return [weak = weak_from_this()] {
        if (std::shared_ptr<PlayablePeriod> period = weak.lock()) {
            KeepAlive hold(std::move(period));
            hold.period->HandleCurrentAdBlockFinished();
        }
    };
}

bool PlayablePeriod::PlaysContent() const
{
    return !currentAdBlock && !nextPeriodTimer.isActive();
}

std::shared_ptr<AbstractContentBlock> PlayablePeriod::Block(ContentType type) const
{
    const auto block = blocks.find(type);
    return block == blocks.end() ? nullptr : block->second;
}

} // namespace Core::ContentPlaying
