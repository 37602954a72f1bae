/*
 * Builds real PlayablePeriod objects around fake blocks and joins them into a chain. Each block is
 * shared between the period and the FakePeriod, so a test sees directly what the period did to it.
 * FakeChain links its periods first, then registers its recorder through the first one, which also
 * receives the request to start; a chain must therefore hold at least one period.
 */
#include "support/FakePeriod.h"

#include "support/ConfigurationParts.h"

namespace TestSupport {

using namespace Core::DataTypes::Playback;

FakePeriod MakeFakePeriod(const std::string& name, const std::string& date, const std::string& start,
                          const std::string& end, int musicId, int videoId, int photoId, int contentVolume)
{
    FakePeriod fake;
    fake.period = std::make_shared<Core::ContentPlaying::PlayablePeriod>();
    Core::ContentPlaying::PlayablePeriodInfo info;
    info.name = name;
    info.dayOfWeek = "Четверг";
    info.date = date;
    info.startTime = start;
    info.endTime = end;
    info.contentVolume = contentVolume;
    info.adsVolume = 80;
    auto makeBlock = [&](ContentType type, int playlistId) -> std::shared_ptr<FakeContentBlock> {
        if (playlistId == 0)
            return nullptr;
        // Writes into the `info` captured by reference, which is why SetInfo() comes after the
        // three blocks are made. Playlist 17 gets the track 1701.
        info.SetPlaylistIdentifier(type, playlistId);
        const int64_t trackId = playlistId * 100 + 1;
        auto block = std::make_shared<FakeContentBlock>(
            type, std::vector<Track>{MakeTrack(trackId, type, std::to_string(trackId))}, contentVolume);
        fake.period->SetBlock(type, block);
        return block;
    };
    fake.music = makeBlock(Music, musicId);
    fake.video = makeBlock(Video, videoId);
    fake.photo = makeBlock(Photo, photoId);
    fake.period->SetInfo(info);
    return fake;
}

void Link(const std::vector<FakePeriod>& chain)
{
    // Starting at 1 makes an empty or single-period chain a no-op.
    for (size_t i = 1; i < chain.size(); ++i)
        chain[i - 1].period->SetNextPeriod(chain[i].period);
}

FakeChain::FakeChain(std::vector<FakePeriod> chain)
    : periods(std::move(chain))
{
    Link(periods);
    periods.front().period->SetObserverForSequence(&recorder);
}

FakePeriod& FakeChain::operator[](size_t index)
{
    return periods[index];
}

void FakeChain::FindAndStartCurrent()
{
    periods.front().period->FindAndStartCurrent();
}

QDateTime At(const QString& dateTime)
{
    // Case matters in the format: MM is the month, mm the minutes. Text that does not fit gives an
    // invalid QDateTime.
    return QDateTime::fromString(dateTime, "dd.MM.yyyy hh:mm:ss");
}

} // namespace TestSupport
