#include "core/content_playing/PhotoBlock.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/settings/Settings.h"
#include "core/utilities/ImageUtils.h"
#include "core/utilities/Logger.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <QtConcurrent>

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

namespace {

// The picture at the size at which it covers `area`, turned upright as a phone's EXIF tag says;
// the label cuts off what overflows. A camera's photo is never decoded whole, and a picture too
// large to decode is not decoded at all. Runs off the GUI thread.
PhotoBlock::Decoded DecodeToCover(const QString& file, const QSize& area)
{
    QImageReader reader(file);
    const QSize cover = area.expandedTo(QSize(1, 1));
    PhotoBlock::Decoded decoded;
    decoded.picture = Core::Utilities::ImageUtils::ReadUpright(reader, cover, Qt::KeepAspectRatioByExpanding);
    if (decoded.picture.isNull() && Core::Utilities::ImageUtils::IsTooLarge(reader))
        decoded.tooLargeSize = reader.size();
    return decoded;
}

} // namespace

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
    DropPictureUnderWay();
    // A stopped block holds no picture, and its label shows none.
    if (QLabel* label = PictureLabel())
        label->clear();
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
        StartPlayingCurrentTrack();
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
        DecodeCurrentPhoto();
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
    currentIndex = index;
    // A new showing, told once its picture appears in a widget.
    reported = false;
    failed = false;
    StartPlayingCurrentTrack();
}

// The current photo in the present widget; without one the show waits for a widget (no picture,
// no timer).
void PhotoBlock::StartPlayingCurrentTrack()
{
    timer.stop();
    if (!photoWidget) {
        DropPictureUnderWay();
        return;
    }
    DecodeCurrentPhoto();
    timer.start(static_cast<int>(Core::Settings::GetPhotosDurationSeconds() * 1000));
}

void PhotoBlock::DecodeCurrentPhoto()
{
    const std::uint64_t request = ++pictureRequest;
    const QString file = QString::fromStdString(ContentFilesHelper::FilenameForTrack(tracks[currentIndex]));
    // The watcher deletes itself when its decode ends: a block that has gone by then hears
    // nothing, and a block may go while it tells of its photo.
    auto* decode = new QFutureWatcher<Decoded>;
    QObject::connect(decode, &QFutureWatcherBase::finished, decode, &QObject::deleteLater);
    QObject::connect(decode, &QFutureWatcherBase::finished, &decodes, [this, decode, request] {
        if (request == pictureRequest)
            PictureDecoded(decode->result());
    });
    decode->setFuture(QtConcurrent::run(DecodeToCover, file, photoWidget->size()));
}

// A picture still being decoded is not shown.
void PhotoBlock::DropPictureUnderWay()
{
    ++pictureRequest;
}

void PhotoBlock::PictureDecoded(const Decoded& decoded)
{
    ShowPicture(decoded.picture);
    if (reported)
        return;
    reported = true;
    // Told once the picture is up: a file that gives no picture is no photo shown, and its
    // empty label stays for one photo duration.
    failed = decoded.picture.isNull();
    const Track track = tracks[currentIndex];
    // A picture too large to show is what the service sent, not a fault of its download: it is
    // not fetched again, and said once.
    if (decoded.tooLargeSize.isValid()) {
        const std::string file = ContentFilesHelper::FilenameForTrack(track);
        if (tooLargeSaid.insert(file).second)
            LogTooLarge(file, decoded.tooLargeSize);
        return;
    }
    if (failed)
        NotifyObserverTrackFailed(track);
    else
        NotifyObserverPlayingTrackStarted(track, false);
}

void PhotoBlock::LogTooLarge(const std::string& file, const QSize& size)
{
    const qint64 megapixels = qint64(size.width()) * size.height() / 1000000;
    Core::Utilities::Logger::Log(
        "Фото слишком большое, оно не показывается: " + std::to_string(size.width()) + "×"
        + std::to_string(size.height()) + " (" + std::to_string(megapixels) + " Мп, показываются фото до "
        + std::to_string(Core::Utilities::ImageUtils::kLargestPicturePixels / 1000000)
        + " Мп): " + file);
}

void PhotoBlock::ShowPicture(const QImage& picture)
{
    if (QLayout* layout = photoWidget->layout()) {
        if (QLabel* label = PictureLabel()) {
            label->setGeometry(0, 0, layout->geometry().width(), layout->geometry().height());
            label->setPixmap(QPixmap::fromImage(picture));
        }
        return;
    }
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(photoWidget);
    layout->addWidget(label);
    label->setAttribute(Qt::WA_MouseTracking);
    // The picture is larger than the widget in one direction; it must not make the widget grow
    // (each resize shows the photo again, decoded for the new size).
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setPixmap(QPixmap::fromImage(picture));
    photoWidget->setLayout(layout);
}

QLabel* PhotoBlock::PictureLabel() const
{
    QLayout* layout = photoWidget ? photoWidget->layout() : nullptr;
    QLayoutItem* item = layout ? layout->itemAt(0) : nullptr;
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

} // namespace Core::ContentPlaying
