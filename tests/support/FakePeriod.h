#pragma once

#include "core/content_playing/PlayablePeriod.h"
#include "support/FakeContentBlock.h"
#include "support/PeriodEventRecorder.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// A period with a fake block for each kind whose playlist id is not 0; each block holds one
// track, whose id is the playlist id times 100 plus 1. The day is a Thursday, the advertising
// volume 80.
struct FakePeriod {
    std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period;
    std::shared_ptr<FakeContentBlock> music;
    std::shared_ptr<FakeContentBlock> video;
    std::shared_ptr<FakeContentBlock> photo;
};

FakePeriod MakeFakePeriod(const std::string& name, const std::string& date, const std::string& start,
                          const std::string& end, int musicId = 17, int videoId = 0, int photoId = 0,
                          int contentVolume = 50);

// Makes each period the next one of the period before it.
void Link(const std::vector<FakePeriod>& chain);

// Fake periods linked into a chain that reports to its own recorder.
struct FakeChain {
    explicit FakeChain(std::vector<FakePeriod> chain);
    FakeChain(const FakeChain&) = delete;
    FakeChain& operator=(const FakeChain&) = delete;

    FakePeriod& operator[](size_t index);
    void FindAndStartCurrent();

    std::vector<FakePeriod> periods;
    PeriodEventRecorder recorder;
};

// A local date and time written "dd.MM.yyyy hh:mm:ss".
QDateTime At(const QString& dateTime);

} // namespace TestSupport
