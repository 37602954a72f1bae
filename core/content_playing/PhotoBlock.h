#pragma once

#include "core/content_playing/AbstractContentBlock.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class QLabel;

namespace Core::ContentPlaying {

// A slideshow: one photo at a time in a label on the photo widget, the next one when the
// photo duration has passed. A photo is decoded off the GUI thread, at the size it covers the
// widget, and counts as started once per showing, when its picture first appears in a widget.
class PhotoBlock : public AbstractContentBlock {
public:
    // A photo as decoded for the widget: no picture when it does not decode, and then the size
    // it has when it is too large to decode.
    struct Decoded {
        QImage picture;
        QSize tooLargeSize;
    };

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
    // The photo on screen goes on in this widget, as the same showing; without one the show waits.
    void SetPhotoWidget(QWidget* widget) override;
    void SetProgress(double progress) override;
    void SetDontPlayNextTrack(bool value) override;
    void SetMuted(bool muted) override;
    bool CurrentTrackIsVideo() const override;
    // Decodes the photo again for a new widget size; the same photo goes on, it is no new start.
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
    void DecodeCurrentPhoto();
    void DropPictureUnderWay();
    void PictureDecoded(const Decoded& decoded);
    static void LogTooLarge(const std::string& file, const QSize& size);
    void ShowPicture(const QImage& picture);
    QLabel* PictureLabel() const;

    std::vector<Core::DataTypes::Playback::Track> tracks;
    QTimer timer;
    QWidget* photoWidget = nullptr;
    bool started = false;
    int currentIndex = 0;
    // The photo on screen gave no picture.
    bool failed = false;
    // The current photo's showing has been told to the observer, as started or as failed.
    bool reported = false;
    // The number of the latest decode; a picture of an earlier one is no longer wanted.
    std::uint64_t pictureRequest = 0;
    // The files said to be too large to show.
    std::set<std::string> tooLargeSaid;
    // Hears of the decoded pictures while the block lives.
    QObject decodes;
};

} // namespace Core::ContentPlaying
