#include "core/content_playing/PhotoBlock.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/settings/Settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

PhotoBlock::PhotoBlock(const std::vector<Track>& tracks)
    : tracks(tracks)
{
    // Single-shot from the start: a timer never armed by a showing must not fire in a loop.
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] { ShowNextPhotoWhenDue(); });
}

void PhotoBlock::Start()
{
    if (started) {
        // A photo that could not be shown is tried again, or the next one on disk.
        if (failed) {
            const int index = FindNextIndex(currentIndex);
            if (index != -1)
                ShowPhotoAtIndex(index);
            return;
        }
        // Only a photo shown in a widget has its duration armed; without one the show waits.
        if (photoWidget)
            timer.start();
        return;
    }
    const int first = FindNextIndex(0);
    if (first == -1)
        return;
    started = true;
    ShowPhotoAtIndex(first);
}

void PhotoBlock::Pause()
{
    if (started)
        timer.stop();
}

void PhotoBlock::Stop()
{
    if (!started)
        return;
    started = false;
    timer.stop();
}

void PhotoBlock::GoToPreviousTrack()
{
    if (!started)
        return;
    const int previous = FindPreviousIndex(currentIndex - 1);
    if (previous != -1 && previous != currentIndex)
        ShowPhotoAtIndex(previous);
}

void PhotoBlock::GoToNextTrack()
{
    if (!started)
        return;
    const int next = FindNextIndex(currentIndex + 1);
    if (next != -1 && next != currentIndex)
        ShowPhotoAtIndex(next);
}

void PhotoBlock::ShowNextPhotoWhenDue()
{
    const int next = FindNextIndex(currentIndex + 1);
    if (next != -1 && next != currentIndex) {
        ShowPhotoAtIndex(next);
        return;
    }
    // The only photo on disk stays; the show looks again a photo duration later, as photos that
    // are still being downloaded join it.
    timer.start(static_cast<int>(Core::Settings::GetPhotosDurationSeconds() * 1000));
}

ContentType PhotoBlock::GetContentType() const
{
    return Photo;
}

std::vector<Track> PhotoBlock::TrackList() const
{
    return tracks;
}

bool PhotoBlock::HasAnyDownloadedFile() const
{
    return tracks.empty() || DownloadedTrackExist();
}

bool PhotoBlock::HasGivenUp() const
{
    return started && failed;
}

void PhotoBlock::SetVideoWidget(QWidget*)
{
}

void PhotoBlock::SetPhotoWidget(QWidget* widget)
{
    photoWidget = widget;
    if (started)
        ShowPhotoAtIndex(currentIndex);
}

void PhotoBlock::SetProgress(double)
{
}

void PhotoBlock::SetDontPlayNextTrack(bool)
{
}

void PhotoBlock::SetMuted(bool)
{
}

bool PhotoBlock::CurrentTrackIsVideo() const
{
    return false;
}

void PhotoBlock::RefreshPhoto()
{
    if (started && photoWidget)
        ShowPicture();
}

void PhotoBlock::PlayTrack(long trackId)
{
    if (!started)
        return;
    for (int index = 0; index < static_cast<int>(tracks.size()); ++index) {
        if (tracks[index].id == trackId && ContentFilesHelper::FileForTrackExists(tracks[index])) {
            ShowPhotoAtIndex(index);
            return;
        }
    }
}

void PhotoBlock::RefreshTrackLikeStatusById(long, LikeStatus)
{
}

void PhotoBlock::StopTimer()
{
    timer.stop();
}

bool PhotoBlock::DownloadedTrackExist() const
{
    return FindNextIndex(0) != -1;
}

int PhotoBlock::FindNextIndex(int from) const
{
    return ContentFilesHelper::FindNextTrackOnDisk(tracks, from);
}

int PhotoBlock::FindPreviousIndex(int from) const
{
    return ContentFilesHelper::FindPreviousTrackOnDisk(tracks, from);
}

void PhotoBlock::ShowPhotoAtIndex(int index)
{
    timer.stop();
    currentIndex = index;
    StartPlayingCurrentTrack();
}

void PhotoBlock::StartPlayingCurrentTrack()
{
    const Track track = tracks[currentIndex];
    failed = false;
    if (!photoWidget) {
        NotifyObserverPlayingTrackStarted(track, false);
        return;
    }
    ShowPicture();
    timer.stop();
    timer.start(static_cast<int>(Core::Settings::GetPhotosDurationSeconds() * 1000));
    // Told once the picture is up: a file that gives no picture is no photo shown, and its
    // empty label stays for one photo duration.
    failed = pixmap.isNull();
    if (failed)
        NotifyObserverTrackFailed(track);
    else
        NotifyObserverPlayingTrackStarted(track, false);
}

void PhotoBlock::ShowPicture()
{
    const std::string file = ContentFilesHelper::FilenameForTrack(tracks[currentIndex]);
    pixmap = QPixmap(QString::fromStdString(file));
    if (QLayout* layout = photoWidget->layout()) {
        QLayoutItem* item = layout->itemAt(0);
        if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
            ShowPixmapIn(label, layout);
        return;
    }
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(photoWidget);
    layout->addWidget(label);
    label->setAttribute(Qt::WA_MouseTracking);
    // The picture is larger than the widget in one direction; it must not make the widget grow
    // (each resize shows the photo again, scaled to the new size).
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ShowPixmapIn(label, layout);
    photoWidget->setLayout(layout);
}

void PhotoBlock::ShowPixmapIn(QLabel* label, QLayout* layout)
{
    label->setGeometry(0, 0, layout->geometry().width(), layout->geometry().height());
    // Covers the widget; the label cuts off what overflows. An unreadable file shows nothing.
    if (pixmap.isNull())
        label->setPixmap(pixmap);
    else
        label->setPixmap(pixmap.scaled(photoWidget->size(), Qt::KeepAspectRatioByExpanding,
                                       Qt::FastTransformation));
}

} // namespace Core::ContentPlaying
