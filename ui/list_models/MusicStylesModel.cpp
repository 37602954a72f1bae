/*
 * Serves music styles and their selection flags to the views, with several rows selectable at
 * once. A load hands the whole list to ReplaceRows, and the flags are kept beside the records, row
 * for row. Views write a flag through setData(), and getSelectedIndexes() collects the result.
 */
#include "ui/list_models/MusicStylesModel.h"

namespace UI::ListModels {

using Core::DataTypes::Auth::MusicStyle;

MusicStylesModel::MusicStylesModel(QObject* parent)
    : SelectableListModel(parent)
{
}

QHash<int, QByteArray> MusicStylesModel::roleNames() const
{
    return {
        {IdentifierRole, "identifier"},
        {NameRole, "name"},
        {CoverUrlRole, "coverUrl"},
        {IsSelectedRole, "isSelected"},
    };
}

void MusicStylesModel::loadMusicStyles(const std::vector<std::shared_ptr<MusicStyle>>& styles)
{
    ReplaceRows(styles);
}

QVariant MusicStylesModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const MusicStyle& style = mRecords.at(index.row());
    switch (role) {
    case IdentifierRole: return style.id;
    case NameRole: return QString::fromStdString(style.name);
    case CoverUrlRole: return QString::fromStdString(style.image);
    case IsSelectedRole: return mSelected.at(index.row());
    default: return {};
    }
}

bool MusicStylesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!HasRow(index.row()) || role != IsSelectedRole)
        return false;
    // Sets the flag of this row alone, where the business types model calls SelectOnlyRow: a style
    // chosen earlier stays chosen.
    SetRowFlag(index.row(), value.toBool());
    return true;
}

// Walks the flags from row 0 up, which gives the ascending order: flags true, false, true return 0
// and 2. With nothing chosen the vector is empty.
std::vector<int> MusicStylesModel::getSelectedIndexes() const
{
    std::vector<int> rows;
    for (int row = 0; row < mSelected.size(); ++row) {
        if (mSelected.at(row))
            rows.push_back(row);
    }
    return rows;
}

int MusicStylesModel::getSelectedIndex() const
{
    return LowestSelectedRow();
}

void MusicStylesModel::setSelected(int index, bool isSel)
{
    SelectRow(index, isSel);
}

bool MusicStylesModel::selected(int index) const
{
    return IsSelected(index);
}

void MusicStylesModel::append(const MusicStyle& style, bool isSelected)
{
    AppendRow(style, isSelected);
}

// The picture is under "imageUrl" here but under "coverUrl" in roleNames(), so code that reads a
// row object cannot use the delegate's name for it.
QVariantMap MusicStylesModel::getObject(int index) const
{
    return RowObject(index, {{"identifier", IdentifierRole},
                             {"name", NameRole},
                             {"imageUrl", CoverUrlRole}});
}

} // namespace UI::ListModels
