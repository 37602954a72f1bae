#pragma once

#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/TrackListPlayer.h"
#include "core/content_playing/TrackListPlayerObserver.h"

#include <vector>

namespace Core::ContentPlaying {

// A block that plays audio or video files through its own track-list player.
class TrackListBlock : public AbstractContentBlock, public TrackListPlayerObserver {
public:
    TrackListBlock(std::vector<Core::DataTypes::Playback::Track> tracks, int volume,
                   bool crossfade, bool loop);

    void Start() override;
    void Pause() override;
    void Stop() override;
    void GoToPreviousTrack() override;
    void GoToNextTrack() override;
    std::vector<Core::DataTypes::Playback::Track> TrackList() const override;
    bool HasAnyDownloadedFile() const override;
    bool HasGivenUp() const override;
    void SetVideoWidget(QWidget* widget) override;
    void SetPhotoWidget(QWidget* widget) override;
    void SetProgress(double progress) override;
    void SetDontPlayNextTrack(bool value) override;
    // The volume the block was made with, whatever it plays at now: it goes into play reports.
    int GetVolume() const override;
    void SetVolume(int volume) override;
    void SetMuted(bool muted) override;
    bool CurrentTrackIsVideo() const override;
    void PlayTrack(long trackId) override;
    void RefreshTrackLikeStatusById(long trackId,
                                    Core::DataTypes::Playback::LikeStatus status) override;

    // The block's own tracks, without any added to its player later.
    std::vector<Core::DataTypes::Playback::Track> GetTracks() const;

    void TrackListPlayerDidStartPlayingTrack(const Core::DataTypes::Playback::Track& track,
                                             bool resumed) override;
    void TrackListPlayerDidChangeProgress(double durationSeconds, double progress) override;
    void TrackListPlayerDidFinishTrackList() override;
    void TrackListPlayerDidFailWithError(const Core::DataTypes::Playback::Track& track) override;
    void TrackListPlayerDoesntPlayNextTrack() override;

protected:
    const int volume;
    // The block's own tracks are the first ones of its player's list, which only grows at the
    // end; one list per block keeps a chain of long playlists small.
    const size_t ownTrackCount;
    TrackListPlayer player;
};

} // namespace Core::ContentPlaying
