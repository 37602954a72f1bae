#include "core/content_playing/ContentFilesHelper.h"

#include "core/utilities/MathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace Core::ContentPlaying {

using namespace Core::DataTypes::Playback;

namespace {

std::string ApplicationDirectory()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string FolderForContentType(ContentType type)
{
    switch (type) {
    case Ads: return "ads";
    case Music: return "music";
    case Video: return "video";
    default: return "photo";
    }
}

// The local name is the server path's last segment. A segment that is empty, a dot entry or
// holds a NUL byte (which the file system would cut short) would name the folder itself or a
// place outside it, so it names no file at all.
std::string LocalFileName(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (name == "." || name == ".." || name.find('\0') != std::string::npos)
        return {};
    return name;
}

} // namespace

std::vector<std::string> ContentFilesHelper::ContentDirectoryNames()
{
    return {"ads", "music", "video", "photo"};
}

std::string ContentFilesHelper::FilenameForTrack(const Track& track)
{
    const std::string name = LocalFileName(track.path);
    if (name.empty())
        return {};
    return ApplicationDirectory() + "/" + FolderForContentType(track.content_type) + "/" + name;
}

std::string ContentFilesHelper::TemporaryFilenameForTrack(const Track& track)
{
    const std::string name = FilenameForTrack(track);
    return name.empty() ? name : name + "tmp";
}

bool ContentFilesHelper::FileForTrackExists(const Track& track)
{
    const std::string name = FilenameForTrack(track);
    return !name.empty() && QFileInfo::exists(QString::fromStdString(name));
}

bool ContentFilesHelper::FileForTrackIsMissingOrDamaged(const Track& track)
{
    const std::string name = FilenameForTrack(track);
    if (name.empty())
        return true;
    const QFileInfo file(QString::fromStdString(name));
    // A size of 0 or less is none given (the service's sizes are read as 32-bit numbers).
    return !file.exists() || (track.file_size_bytes > 0 && file.size() != track.file_size_bytes);
}

int ContentFilesHelper::FindNextTrackOnDisk(const std::vector<Track>& tracks, int from)
{
    const int count = static_cast<int>(tracks.size());
    for (int k = from; k < from + count; ++k) {
        const int index = Core::Utilities::MathUtils::Mod(k, count);
        if (FileForTrackExists(tracks[index]))
            return index;
    }
    return -1;
}

int ContentFilesHelper::FindPreviousTrackOnDisk(const std::vector<Track>& tracks, int from)
{
    const int count = static_cast<int>(tracks.size());
    for (int k = from; k > from - count; --k) {
        const int index = Core::Utilities::MathUtils::Mod(k, count);
        if (FileForTrackExists(tracks[index]))
            return index;
    }
    return -1;
}

void ContentFilesHelper::DropContentFile(const Track& track)
{
    const std::string name = FilenameForTrack(track);
    if (!name.empty())
        QFile::remove(QString::fromStdString(name));
}

void ContentFilesHelper::DropContentFiles()
{
    for (const std::string& folder : ContentDirectoryNames())
        QDir(QString::fromStdString(ApplicationDirectory() + "/" + folder)).removeRecursively();
}

void ContentFilesHelper::DropUnnecessaryContentFiles(const std::vector<Track>& tracks)
{
    QSet<QString> keep;
    for (const Track& track : tracks)
        keep.insert(QString::fromStdString(FilenameForTrack(track)));

    for (const std::string& folder : ContentDirectoryNames()) {
        const QString path =
            QDir(QString::fromStdString(ApplicationDirectory() + "/" + folder)).absolutePath();
        // Without FollowSymlinks a linked folder is not entered: only the link itself can go.
        QDirIterator entries(path, QDir::NoFilter, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString entry = entries.next();
            if (!keep.contains(entry))
                QFile::remove(entry);
        }
    }
}

} // namespace Core::ContentPlaying
