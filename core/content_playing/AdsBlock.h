#pragma once

#include "core/content_playing/TrackListBlock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Core::ContentPlaying {

// An advertising block of one date: its list plays once, without crossfade, and its finish
// handler runs when the list is over.
class AdsBlock : public TrackListBlock {
public:
    AdsBlock(std::vector<Core::DataTypes::Playback::Track> tracks, int volume,
             bool interruptsContent);

    Core::DataTypes::Playback::ContentType GetContentType() const override;
    bool InterruptsContent() const;
    void SetName(std::string name);
    std::string GetName() const;
    void SetDate(std::string date);
    std::string GetDate() const;
    void SetStartTimeStr(std::string startTimeStr);
    std::string GetStartTimeStr() const;

    // The other blocks' tracks play after this block's own; TrackList() stays as it was.
    void AddTracksFromAnotherBlock(const AdsBlock& other);
    void AddTracksFromAnotherBlocks(const std::vector<std::shared_ptr<AdsBlock>>& blocks);
    void SetFinishHandler(std::function<void()> handler);

    void TrackListPlayerDidFinishTrackList() override;

private:
    const bool interruptsContent;
    std::string name;
    std::string date;
    std::string startTimeStr;
    std::function<void()> finishHandler;
};

} // namespace Core::ContentPlaying
