/*
 * Rows of tracks in which the current one is kept as a single number, mCurrentIndex, instead of a
 * flag per row. data works out isCurrent by comparing the row with that number. Writes from a
 * view, from the property and from appendTrack all end in setCurrentIndex, which tells both the
 * rows and the listeners of the property.
 */
#include "ui/list_models/PlaylistTracksModel.h"

namespace UI::ListModels {

using Core::DataTypes::Playlists::Track;

PlaylistTracksModel::PlaylistTracksModel(QObject* parent)
    : BaseListModel(parent)
{
}

QHash<int, QByteArray> PlaylistTracksModel::roleNames() const
{
    return {
        {IdentifierRole, "identifier"},
        {NameRole, "name"},
        {AuthorRole, "author"},
        {ImageUrlRole, "imageUrl"},
        {IsCurrentRole, "isCurrent"},
    };
}

void PlaylistTracksModel::loadTracks(const std::vector<Track>& tracks)
{
    // Adds behind the rows already there; neither they nor the current index are reset.
    for (const Track& track : tracks)
        appendTrack(track);
}

qlonglong PlaylistTracksModel::currentIndex() const
{
    return mCurrentIndex;
}

Track PlaylistTracksModel::at(int index) const
{
    return mRecords.at(index);
}

int PlaylistTracksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mRecords.size();
}

QVariant PlaylistTracksModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const Track& track = mRecords.at(index.row());
    switch (role) {
    case IdentifierRole: return qlonglong(track.id);
    case NameRole: return QString::fromStdString(track.name);
    case AuthorRole: return QString::fromStdString(track.author);
    case ImageUrlRole: return QString::fromStdString(track.image);
    case IsCurrentRole: return index.row() == mCurrentIndex;
    default: return {};
    }
}

bool PlaylistTracksModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!HasRow(index.row()) || role != IsCurrentRole)
        return false;
    bool converted = false;
    // The value is the number of the new current row, not a flag for the row of the index: with 3
    // rows, writing 2 through row 0 makes row 2 current. Text that is no number converts to 0, so
    // without the converted check it would choose row 0.
    const qlonglong newCurrentIndex = value.toLongLong(&converted);
    if (!converted || newCurrentIndex < -1 || newCurrentIndex >= rowCount())
        return false;
    setCurrentIndex(newCurrentIndex);
    return true;
}

QVariantMap PlaylistTracksModel::getObject(int index) const
{
    return RowObject(index, {{"identifier", IdentifierRole},
                             {"name", NameRole},
                             {"author", AuthorRole},
                             {"imageUrl", ImageUrlRole},
                             {"isCurrent", IsCurrentRole}});
}

void PlaylistTracksModel::setCurrentIndex(qlonglong newCurrentIndex)
{
    // Takes the number without a range check, which setData does for itself; a number outside the
    // rows makes no row current.
    if (newCurrentIndex == mCurrentIndex)
        return;
    mCurrentIndex = newCurrentIndex;
    // isCurrent of the rows follows the index.
    AnnounceAllRows();
    emit currentIndexChanged(newCurrentIndex);
}

void PlaylistTracksModel::appendTrack(const Track& track, bool current)
{
    InsertRowsAtEnd(1, [&] { mRecords.append(track); });
    // Only after the insertion, so that the index names a row the views already know: the first
    // track gives 1 - 1 = 0.
    if (current)
        setCurrentIndex(mRecords.size() - 1);
}

} // namespace UI::ListModels
