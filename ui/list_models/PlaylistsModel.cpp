/*
 * Rows of playlists whose fields can be read and written by role, with the selection flags kept by
 * the base class. A write to a field changes a copy of the record, which replaces the row and is
 * announced only if SameFields finds a difference. Selection takes its own way through
 * SelectOnlyRow, which announces only changed flags.
 */
#include "ui/list_models/PlaylistsModel.h"

#include "core/utilities/StringUtils.h"

#include <tuple>

namespace UI::ListModels {

using Core::DataTypes::Playlists::Playlist;

namespace {

// std::tie compares references, field by field, without copying the strings. A field that setData
// can write has to be listed here, or a write to it would count as no change and be dropped.
bool SameFields(const Playlist& a, const Playlist& b)
{
    return std::tie(a.id, a.name, a.image, a.content_size_bytes, a.tracks_count, a.active)
        == std::tie(b.id, b.name, b.image, b.content_size_bytes, b.tracks_count, b.active);
}

} // namespace

PlaylistsModel::PlaylistsModel(QObject* parent)
    : SelectableListModel(parent)
{
}

QHash<int, QByteArray> PlaylistsModel::roleNames() const
{
    return {
        {IdentifierRole, "identifier"},
        {NameRole, "name"},
        {ImageUrlRole, "imageUrl"},
        {ContentSizeBytesRole, "contentSizeBytes"},
        {TracksCountRole, "tracksCount"},
        {IsActiveRole, "isActive"},
        {IsSelectedRole, "isSelected"},
    };
}

void PlaylistsModel::loadPlaylists(const std::vector<std::shared_ptr<Playlist>>& playlists)
{
    // The old rows and their flags go, and the new rows start unselected. The pointers are
    // dereferenced to copy the playlists, so none may be null.
    ReplaceRows(playlists);
}

Playlist PlaylistsModel::at(int index) const
{
    return mRecords.at(index);
}

QVariant PlaylistsModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const Playlist& playlist = mRecords.at(index.row());
    switch (role) {
    case IdentifierRole: return qlonglong(playlist.id);
    case NameRole: return QString::fromStdString(playlist.name);
    case ImageUrlRole: return QString::fromStdString(playlist.image);
    // Readable text for the views; setData takes a byte count under the same role, and getObject
    // gives the number.
    case ContentSizeBytesRole:
        return QString::fromStdString(
            Core::Utilities::StringUtils::ContentSizeFromBytes(playlist.content_size_bytes));
    case TracksCountRole: return qlonglong(playlist.tracks_count);
    case IsActiveRole: return playlist.active;
    case IsSelectedRole: return mSelected.at(index.row());
    default: return {};
    }
}

bool PlaylistsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    // This range check is why the switch below needs no default.
    if (!HasRow(row) || role < IdentifierRole || role > IsSelectedRole)
        return false;
    if (role == IsSelectedRole) {
        SelectOnlyRow(row, value.toBool());
        return true;
    }
    // A copy, so that the old record is still there to compare with. A value that does not convert
    // to a number is stored as 0.
    Playlist changed = mRecords.at(row);
    switch (role) {
    case IdentifierRole: changed.id = value.toLongLong(); break;
    case NameRole: changed.name = value.toString().toStdString(); break;
    case ImageUrlRole: changed.image = value.toString().toStdString(); break;
    case ContentSizeBytesRole: changed.content_size_bytes = value.toLongLong(); break;
    case TracksCountRole: changed.tracks_count = value.toLongLong(); break;
    case IsActiveRole: changed.active = value.toBool(); break;
    }
    if (!SameFields(changed, mRecords.at(row))) {
        mRecords[row] = changed;
        AnnounceAllRows();
    }
    // True also when the value was already there; the views then hear nothing.
    return true;
}

QVariantMap PlaylistsModel::getObject(int index) const
{
    QVariantMap object = RowObject(index, {{"identifier", IdentifierRole},
                                           {"name", NameRole},
                                           {"imageUrl", ImageUrlRole},
                                           {"tracksCount", TracksCountRole},
                                           {"isActive", IsActiveRole},
                                           {"isSelected", IsSelectedRole}});
    // Added by hand because data would give the size as text. The check keeps at() inside the
    // rows.
    if (HasRow(index))
        object.insert("contentSizeBytes", qlonglong(mRecords.at(index).content_size_bytes));
    return object;
}

void PlaylistsModel::append(const Playlist& playlist, bool isSelected)
{
    AppendRow(playlist, isSelected);
}

void PlaylistsModel::setSelected(int index, bool isSel)
{
    // SelectOnlyRow writes to the row unchecked, so an index outside the rows must stop here.
    if (HasRow(index))
        SelectOnlyRow(index, isSel);
}

void PlaylistsModel::resetAllSelected()
{
    // Clears without telling the views; Refresh makes them read the flags again.
    ClearFlags();
}

int PlaylistsModel::selectedIndex() const
{
    // -1 when no row is selected.
    return LowestSelectedRow();
}

void PlaylistsModel::Refresh()
{
    AnnounceAllRows();
}

} // namespace UI::ListModels
