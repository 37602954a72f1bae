#pragma once

#include "core/content_playing/PlayableBlockObserver.h"
#include "core/data_types/ContentType.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/Track.h"

#include <vector>

class QWidget;

namespace Core::ContentPlaying {

// What a period plays for one content kind; the period drives every kind through this.
class AbstractContentBlock {
public:
    virtual void Start() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void GoToPreviousTrack() = 0;
    virtual void GoToNextTrack() = 0;
    virtual Core::DataTypes::Playback::ContentType GetContentType() const = 0;
    virtual std::vector<Core::DataTypes::Playback::Track> TrackList() const = 0;
    virtual bool HasAnyDownloadedFile() const = 0;
    // Every file of the block failed in a row: it plays nothing until it tries them again, when it
    // is started or by itself a minute later.
    virtual bool HasGivenUp() const;
    virtual void SetVideoWidget(QWidget* widget) = 0;
    virtual void SetPhotoWidget(QWidget* widget) = 0;
    virtual void SetProgress(double progress) = 0;
    virtual void SetObserver(PlayableBlockObserver* observer);
    virtual void RemoveObserver();
    virtual void SetWaitingForDownload(bool waiting);
    virtual bool IsWaitingForDownload() const;
    virtual void SetDontPlayNextTrack(bool value) = 0;
    virtual int GetVolume() const;
    virtual void SetVolume(int volume);
    virtual void SetMuted(bool muted) = 0;
    virtual bool CurrentTrackIsVideo() const = 0;
    virtual void RefreshPhoto();
    virtual void PlayTrack(long trackId) = 0;
    virtual void RefreshTrackLikeStatusById(long trackId,
                                            Core::DataTypes::Playback::LikeStatus status) = 0;
    virtual ~AbstractContentBlock() = default;

protected:
    void NotifyObserverPlayingTrackStarted(const Core::DataTypes::Playback::Track& track, bool resumed);
    void NotifyObserverProgressChanged(double progress, double durationSeconds);
    void NotifyObserverBlockDoesntPlayNextTrack();
    void NotifyObserverTrackFailed(const Core::DataTypes::Playback::Track& track);

    PlayableBlockObserver* observer = nullptr;
    // The period started this block before any of its files was on disk.
    bool waitingForDownload = false;
};

} // namespace Core::ContentPlaying
