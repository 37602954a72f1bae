#include "core/content_playing/PlayablePeriod.h"

#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/PlayablePeriodObserver.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/utilities/Logger.h"
#include "core/utilities/StringUtils.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <climits>
#include <utility>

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

// The moment of a time of day on a "dd.MM.yyyy" date; invalid for a date that cannot be read, which
// then counts as long past.
QDateTime MomentOfDate(const std::string& date, long secondsFromDayStart)
{
    const QDate day = QDate::fromString(QString::fromStdString(date), QStringLiteral("dd.MM.yyyy"));
    return day.isValid() ? WallClockTimer::MomentOfDay(day, secondsFromDayStart) : QDateTime();
}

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
    , finishTimer([this] { FinishTimerFired(); })
    , startTimer([this] { WaitedPeriodDue(); })
{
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

// One reading of the clock: a date and a time of day read one after the other fall on two days at
// midnight.
bool PlayablePeriod::IsCurrent() const
{
    const long now = LocalTimeHelper::GetDeviceLocalTimeStamp();
    if (info.date != LocalTimeHelper::TimeStringFromSeconds(now, "%d.%m.%Y"))
        return false;
    const long seconds = LocalTimeHelper::SecondsFromDayStart(now);
    return LocalTimeHelper::StartTimeToSecondsFromDayStart(info.startTime) <= seconds && seconds < EndSeconds();
}

void PlayablePeriod::FindAndStartCurrent()
{
    KeepAlive hold(shared_from_this());
    PlayablePeriod* last = this;
    for (PlayablePeriod* period = this; period; period = period->nextPeriod.get()) {
        if (period->IsCurrent()) {
            period->StartAsCurrent();
            return;
        }
        last = period;
    }
    Logger::Log("Период " + last->ToString() + " не является текущим и не имеет следующего");
    // Armed before the report, so that a listener that stops the chain from it stops the wait too.
    if (PlayablePeriod* next = EarliestStartAhead(this))
        WaitFor(*next);
    if (last->observer)
        last->observer->CurrentPeriodNotFound();
}

void PlayablePeriod::StartAsCurrent()
{
    Start(nullptr, false);
}

void PlayablePeriod::StartFromPreviousPeriod(PlayablePeriod& previous)
{
    TryToPlayBlocksFromPreviousPeriod(previous);
    TakeWaitingAdsFrom(previous);
    Start(previous.currentAdBlock, true);
}

void PlayablePeriod::FindAndStopCurrent()
{
    PlayablePeriod* period = this;
    while (period && !period->started && !period->startTimer.IsActive())
        period = period->nextPeriod.get();
    if (!period)
        return;
    period->startTimer.Stop();
    period->waitedPeriod = nullptr;
    if (!period->started)
        return;
    period->started = false;
    period->finishTimer.Stop();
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

void PlayablePeriod::TryStartWaitingForDownloadBlocks(const Track* arrived)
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
    const long end = EndSeconds();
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
    if (startTimer.IsActive())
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
    block->SetVideoWidget(videoWidget);
    block->SetObserver(this);
    // Before the start: nothing can then end the block without this period hearing of it.
    block->SetFinishHandler(AdBlockFinishHandler());
    // The content is paused or muted once the block's track is known (BlockDidStartPlayingTrack),
    // before its file opens: until then a clip looks like sound, and the period's video would be
    // started only to be paused at once.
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

void PlayablePeriod::BlockDidFailToPlayTrack(AbstractContentBlock& block, const Track& track)
{
    KeepAlive hold(shared_from_this());
    if (observer)
        observer->PeriodFailedToPlayTrack(hold.period, block.GetContentType(), track);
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

void PlayablePeriod::Start(std::shared_ptr<AdsBlock> playingAdBlock, bool withAdsAtStart)
{
    KeepAlive hold(shared_from_this());
    started = true;
    if (observer)
        observer->PeriodStarted(hold.period);
    if (!started)
        return;
    SetBlocksObserver(this);
    InitFinishTimer();
    ScheduleOtherAds();
    if (playingAdBlock)
        StartWithPlayingAdBlock(std::move(playingAdBlock));
    else if (withAdsAtStart)
        StartWithoutPlayingAdBlock();
    else
        StartContentBlocks();
}

QDateTime PlayablePeriod::StartMoment() const
{
    return MomentOfDate(info.date, LocalTimeHelper::StartTimeToSecondsFromDayStart(info.startTime));
}

QDateTime PlayablePeriod::EndMoment() const
{
    return MomentOfDate(info.date, EndSeconds());
}

// An end that is not after the start (an overnight period, periods out of time order) is the end
// of the day.
long PlayablePeriod::EndSeconds() const
{
    const long end = LocalTimeHelper::EndTimeToSecondsFromDayStart(info.endTime);
    return end > LocalTimeHelper::StartTimeToSecondsFromDayStart(info.startTime) ? end : 24 * 3600;
}

PlayablePeriod* PlayablePeriod::NextPeriodToPlay() const
{
    const QDateTime now = QDateTime::currentDateTime();
    PlayablePeriod* period = nextPeriod.get();
    while (period && !(period->EndMoment() > now))
        period = period->nextPeriod.get();
    return period;
}

PlayablePeriod* PlayablePeriod::EarliestStartAhead(PlayablePeriod* first)
{
    const QDateTime now = QDateTime::currentDateTime();
    PlayablePeriod* earliest = nullptr;
    for (PlayablePeriod* period = first; period; period = period->nextPeriod.get()) {
        const QDateTime start = period->StartMoment();
        if (start > now && (!earliest || start < earliest->StartMoment()))
            earliest = period;
    }
    return earliest;
}

void PlayablePeriod::WaitFor(PlayablePeriod& period)
{
    const QDateTime start = period.StartMoment();
    const qint64 seconds = (QDateTime::currentDateTime().msecsTo(start) + 999) / 1000;
    Logger::Log("Период " + period.ToString() + " начнётся через "
                + StringUtils::StringDurationFromSeconds(static_cast<int>(std::min<qint64>(seconds, INT_MAX))));
    waitedPeriod = &period;
    startTimer.Start(start);
}

// The waited period starts with its advertising at the start. When the clock has passed its end
// meanwhile (a machine woken from sleep), the chain goes on as after this period's end, or as at
// the start when this period never started.
void PlayablePeriod::WaitedPeriodDue()
{
    KeepAlive hold(shared_from_this());
    PlayablePeriod* waited = std::exchange(waitedPeriod, nullptr);
    if (waited->EndMoment() > QDateTime::currentDateTime())
        waited->Start(nullptr, true);
    else if (started)
        HandOver();
    else
        FindAndStartCurrent();
}

bool PlayablePeriod::CutOffCurrentAdBlock()
{
    if (!currentAdBlock)
        return true;
    ClearCurrentAdBlock();
    if (observer)
        observer->PeriodFinishedPlayingAdBlock(shared_from_this());
    return started;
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

// The end is this day's: a period started without looking at the clock ends by the time of day.
// Day and time of day come from one reading, so that a start at midnight ends on its own day.
void PlayablePeriod::InitFinishTimer()
{
    const QDateTime now = QDateTime::currentDateTime();
    const long seconds = EndSeconds() - now.time().msecsSinceStartOfDay() / 1000;
    const std::string duration = StringUtils::StringDurationFromSeconds(static_cast<int>(seconds));
    Logger::Log("Период " + ToString() + " закончится через " + duration);
    if (seconds < 1)
        return;
    Logger::Log("\tЗапуск таймера на окончание периода " + duration);
    finishTimer.Start(WallClockTimer::MomentOfDay(now.date(), EndSeconds()));
}

void PlayablePeriod::FinishTimerFired()
{
    KeepAlive hold(shared_from_this());
    Logger::Log("Сработал таймер окончания периода " + ToString());
    SetBlocksObserver(nullptr);
    adsScheduler.Cancel();
    HandOver();
}

// A next period on the same day starts at once and fills a gap before its start; one on a later
// day starts at its own time.
void PlayablePeriod::HandOver()
{
    PlayablePeriod* next = NextPeriodToPlay();
    if (next && (next->info.date == info.date || !(next->StartMoment() > QDateTime::currentDateTime()))) {
        next->StartFromPreviousPeriod(*this);
        return;
    }
    if (!next)
        Logger::Log("У периода " + ToString() + " нет следующего периода");
    StopBlocks();
    if (!CutOffCurrentAdBlock())
        return;
    if (next) {
        next->TakeWaitingAdsFrom(*this);
        WaitFor(*next);
        return;
    }
    if (observer)
        observer->LastPeriodFinished(shared_from_this());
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
    return !currentAdBlock && !startTimer.IsActive();
}

std::shared_ptr<AbstractContentBlock> PlayablePeriod::Block(ContentType type) const
{
    const auto block = blocks.find(type);
    return block == blocks.end() ? nullptr : block->second;
}

} // namespace Core::ContentPlaying
