#pragma once

#include "core/content_playing/AbstractContentBlock.h"

#include <QPixmap>
#include <QTimer>

#include <vector>

class QLabel;
class QLayout;

namespace Core::ContentPlaying {

// A slideshow: one photo at a time in a label on the photo widget, the next one when the
// photo duration has passed.
class PhotoBlock : public AbstractContentBlock {
public:
    explicit PhotoBlock(const std::vector<Core::DataTypes::Playback::Track>& tracks);

    void Start() override;
    void Pause() override;
    void Stop() override;
    void GoToPreviousTrack() override;
    void GoToNextTrack() override;
    Core::DataTypes::Playback::ContentType GetContentType() const override;
    std::vector<Core::DataTypes::Playback::Track> TrackList() const override;
    bool HasAnyDownloadedFile() const override;
    // The photo on screen could not be shown and no other one came since.
    bool HasGivenUp() const override;
    void SetVideoWidget(QWidget* widget) override;
    void SetPhotoWidget(QWidget* widget) override;
    void SetProgress(double progress) override;
    void SetDontPlayNextTrack(bool value) override;
    void SetMuted(bool muted) override;
    bool CurrentTrackIsVideo() const override;
    // Lays the photo out again for a new widget size; the same photo goes on, it is no new start.
    void RefreshPhoto() override;
    void PlayTrack(long trackId) override;
    void RefreshTrackLikeStatusById(long trackId,
                                    Core::DataTypes::Playback::LikeStatus status) override;

    void StopTimer();
    bool DownloadedTrackExist() const;
    int FindNextIndex(int from) const;
    int FindPreviousIndex(int from) const;

private:
    // When the photo duration has passed.
    void ShowNextPhotoWhenDue();
    void ShowPhotoAtIndex(int index);
    void StartPlayingCurrentTrack();
    void ShowPicture();
    void ShowPixmapIn(QLabel* label, QLayout* layout);

    std::vector<Core::DataTypes::Playback::Track> tracks;
    QTimer timer;
    QWidget* photoWidget = nullptr;
    QPixmap pixmap;
    bool started = false;
    int currentIndex = 0;
    // The photo on screen gave no picture.
    bool failed = false;
};

} // namespace Core::ContentPlaying
