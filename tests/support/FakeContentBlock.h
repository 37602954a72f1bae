#pragma once

#include "core/content_playing/AbstractContentBlock.h"

#include <QStringList>

#include <vector>

namespace TestSupport {

// A content block that plays nothing. It records what its period asks of it, one text per call
// ("Start", "Pause", "Stop", "SetVolume 40", "SetMuted 1", "SetDontPlayNextTrack 1",
// "SetWaitingForDownload 1", "GoToNextTrack", "PlayTrack 5", ...), and reports a track start,
// progress or the end of a track to its observer when the test says so.
class FakeContentBlock : public Core::ContentPlaying::AbstractContentBlock {
public:
    explicit FakeContentBlock(Core::DataTypes::Playback::ContentType type,
                              std::vector<Core::DataTypes::Playback::Track> tracks = {}, int volume = 0);

    void Start() override;
    void Pause() override;
    void Stop() override;
    void GoToPreviousTrack() override;
    void GoToNextTrack() override;
    Core::DataTypes::Playback::ContentType GetContentType() const override;
    std::vector<Core::DataTypes::Playback::Track> TrackList() const override;
    bool HasAnyDownloadedFile() const override;
    void SetVideoWidget(QWidget* widget) override;
    void SetPhotoWidget(QWidget* widget) override;
    void SetProgress(double progress) override;
    void SetWaitingForDownload(bool waiting) override;
    void SetDontPlayNextTrack(bool value) override;
    int GetVolume() const override;
    void SetVolume(int volume) override;
    void SetMuted(bool muted) override;
    bool CurrentTrackIsVideo() const override;
    void RefreshPhoto() override;
    void PlayTrack(long trackId) override;
    void RefreshTrackLikeStatusById(long trackId, Core::DataTypes::Playback::LikeStatus status) override;

    // What the block has on disk; true by default.
    void SetHasFiles(bool hasFiles);
    void SetCurrentTrackIsVideo(bool isVideo);
    void ReportTrackStarted(bool resumed = false);
    void ReportProgress(double progress, double durationSeconds);
    void ReportDoesntPlayNextTrack();

    bool IsPlaying() const;
    bool IsMuted() const;
    bool IsAskedToStopAfterTrack() const;
    int PlayingVolume() const;
    QWidget* VideoWidget() const;
    Core::ContentPlaying::PlayableBlockObserver* Observer() const;
    // The calls recorded since the last look, which forgets them.
    QStringList TakeCalls();

private:
    Core::DataTypes::Playback::ContentType type;
    std::vector<Core::DataTypes::Playback::Track> tracks;
    int volume;
    int playingVolume;
    bool hasFiles = true;
    bool currentTrackIsVideo = false;
    bool playing = false;
    bool muted = false;
    bool dontPlayNextTrack = false;
    QWidget* videoWidget = nullptr;
    QStringList calls;
};

} // namespace TestSupport
