/*
 * Rows of tracks for Qt views, kept in three lists that share their index: the inherited mRecords
 * and mSelected, and mDownloaded of this class. Rows come in through appendTrack and go out
 * through RemoveAllTracks, which change all three lists together. The inherited AppendRow and
 * ReplaceRows know nothing of mDownloaded, so using them here would break the match. Selection
 * changes reach the views through SetFlags of the base, download changes through setDownloaded.
 */
#include "ui/list_models/PlaybackTracksModel.h"

#include <QStringList>

namespace UI::ListModels {

using Core::DataTypes::Playback::Track;

PlaybackTracksModel::PlaybackTracksModel(QObject* parent)
    : SelectableListModel(parent)
{
}

QHash<int, QByteArray> PlaybackTracksModel::roleNames() const
{
    return {
        {IdentifierRole, "identifier"},
        {PathRole, "path"},
        {NameRole, "name"},
        {AuthorRole, "author"},
        {ImageUrlRole, "imageUrl"},
        {TypeRole, "type"},
        {FileSizeBytesRole, "fileSizeBytes"},
        {ShopIdentifierRole, "shopIdentifier"},
        {IsSelectedRole, "isSelected"},
        {IsDownloadedRole, "isDownloaded"},
    };
}

void PlaybackTracksModel::loadTracks(const std::vector<Track>& tracks)
{
    // Not clearModel: the playlist name stays, and no playlistNameChanged goes out.
    RemoveAllTracks();
    for (const Track& track : tracks)
        appendTrack(WithAuthorFromName(track), false);
}

Track PlaybackTracksModel::at(int index) const
{
    // No range check, unlike data: the caller passes a row that exists.
    return mRecords.at(index);
}

QVariant PlaybackTracksModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const Track& track = mRecords.at(index.row());
    switch (role) {
    case IdentifierRole: return qlonglong(track.id);
    case PathRole: return QString::fromStdString(track.path);
    case NameRole: return QString::fromStdString(track.name);
    case AuthorRole: return QString::fromStdString(track.author);
    case ImageUrlRole: return QString::fromStdString(track.image);
    case TypeRole: return QString::fromStdString(ContentTypeToString(track.content_type));
    case FileSizeBytesRole: return qlonglong(track.file_size_bytes);
    case ShopIdentifierRole: return qlonglong(track.shop_id);
    case IsSelectedRole: return mSelected.at(index.row());
    case IsDownloadedRole: return mDownloaded.at(index.row());
    default: return {};
    }
}

bool PlaybackTracksModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!HasRow(index.row()) || role != IsSelectedRole)
        return false;
    // A false clears the flags of all rows, not only of this one: with row 1 selected, writing
    // false to row 3 leaves none selected.
    SelectOnlyRow(index.row(), value.toBool());
    return true;
}

QVariantMap PlaybackTracksModel::getObject(int index) const
{
    // The keys are a list of their own: the picture is under "image" here but "imageUrl" in
    // roleNames.
    return RowObject(index, {{"identifier", IdentifierRole},
                             {"path", PathRole},
                             {"name", NameRole},
                             {"author", AuthorRole},
                             {"image", ImageUrlRole},
                             {"type", TypeRole},
                             {"fileSizeBytes", FileSizeBytesRole},
                             {"shopIdentifier", ShopIdentifierRole},
                             {"isSelected", IsSelectedRole},
                             {"isDownloaded", IsDownloadedRole}});
}

QString PlaybackTracksModel::playlistName() const
{
    return mPlaylistName;
}

void PlaybackTracksModel::setPlaylistName(QString name)
{
    mPlaylistName = name;
    // Sent even when the name is the same as before.
    emit playlistNameChanged(name);
}

void PlaybackTracksModel::setSelectedByIdentifier(int identifier)
{
    // With ids 5, 7, 5 and identifier 5, row 0 is selected first, then row 2, which clears row 0.
    // An id that no row has leaves the selection alone.
    for (int row = 0; row < mRecords.size(); ++row) {
        if (mRecords.at(row).id == identifier)
            setSelected(row, true);
    }
}

void PlaybackTracksModel::setSelected(int index, bool isSel)
{
    // The comparison matters for false: SelectOnlyRow would clear the whole selection, so a false
    // for a row that is not selected must stop here.
    if (HasRow(index) && mSelected.at(index) != isSel)
        SelectOnlyRow(index, isSel);
}

void PlaybackTracksModel::setDownloaded(int index, bool isDownloaded)
{
    if (!HasRow(index) || mDownloaded.at(index) == isDownloaded)
        return;
    mDownloaded[index] = isDownloaded;
    // The parameter hides the method index(), hence this->index. The empty role list tells the
    // views that any role of the row may have changed.
    emit dataChanged(this->index(index), this->index(index), {});
}

void PlaybackTracksModel::resetAllSelected()
{
    // Announces nothing. A later setSelected on the same row still counts as a change, as its flag
    // is now false.
    ClearFlags();
}

void PlaybackTracksModel::appendTrack(const Track& track, bool downloaded, bool current)
{
    // One entry for each list, inside the callback that inserts the row. The flags of earlier rows
    // stay as they are, and the name is not split here as it is in loadTracks.
    InsertRowsAtEnd(1, [&] {
        mRecords.append(track);
        mSelected.append(current);
        mDownloaded.append(downloaded);
    });
}

void PlaybackTracksModel::clearModel()
{
    if (rowCount() == 0)
        return;
    // The rows go first, so whoever hears playlistNameChanged finds the model empty already.
    RemoveAllTracks();
    setPlaylistName(QString());
}

Track PlaybackTracksModel::WithAuthorFromName(Track track)
{
    // A track without an author may carry "author - title" as its name.
    if (!track.author.empty() || track.name.find('-') == std::string::npos)
        return track;
    // The dash found above guarantees at least two parts, so at(1) exists. "Artist - Song" becomes
    // author "Artist" and name "Song"; the caller's track is untouched, as this is a copy.
    const QStringList parts = QString::fromStdString(track.name).split('-');
    track.author = parts.at(0).trimmed().toStdString();
    track.name = parts.at(1).trimmed().toStdString();
    return track;
}

void PlaybackTracksModel::RemoveAllTracks()
{
    RemoveAllRows([this] {
        mRecords.clear();
        mSelected.clear();
        mDownloaded.clear();
    });
}

} // namespace UI::ListModels
