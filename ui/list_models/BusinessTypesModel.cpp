/*
 * Serves business types and their selection flags to the views. Records and flags are two lists
 * read with the same row number, so they must stay equally long and in the same order. Changes of
 * rows and flags go through the helpers of SelectableListModel; this class adds the roles, the
 * conversion to QVariant and the choice of helper.
 */
#include "ui/list_models/BusinessTypesModel.h"

namespace UI::ListModels {

using Core::DataTypes::Auth::BusinessType;

BusinessTypesModel::BusinessTypesModel(QObject* parent)
    : SelectableListModel(parent)
{
}

QHash<int, QByteArray> BusinessTypesModel::roleNames() const
{
    return {
        {IdentifierRole, "identifier"},
        {NameRole, "name"},
        {CoverUrlRole, "coverUrl"},
        {DarkThemeIconUrlRole, "darkThemeIconUrl"},
        {LightThemeIconUrlRole, "lightThemeIconUrl"},
        {IsSelectedRole, "isSelected"},
    };
}

// Goes through AppendRows, where the music styles and objects models use ReplaceRows for their
// loading.
void BusinessTypesModel::loadBusinessTypes(const std::vector<std::shared_ptr<BusinessType>>& types)
{
    AppendRows(types);
}

QVariant BusinessTypesModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const BusinessType& type = mRecords.at(index.row());
    switch (role) {
    case IdentifierRole: return type.id;
    case NameRole: return QString::fromStdString(type.name);
    case CoverUrlRole: return QString::fromStdString(type.image);
    case DarkThemeIconUrlRole: return QString::fromStdString(type.icon_dark_theme);
    case LightThemeIconUrlRole: return QString::fromStdString(type.icon_light_theme);
    // The flag is not part of the record: it comes from the parallel list, at the same row.
    case IsSelectedRole: return mSelected.at(index.row());
    default: return {};
    }
}

// Only the selection can be written. Another role or a row outside the list returns false and
// changes nothing; an accepted write goes through SelectOnlyRow, as one type at most is chosen.
bool BusinessTypesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!HasRow(index.row()) || role != IsSelectedRole)
        return false;
    SelectOnlyRow(index.row(), value.toBool());
    return true;
}

void BusinessTypesModel::setSelected(int index, bool isSel)
{
    SelectRow(index, isSel);
}

bool BusinessTypesModel::selected(int index) const
{
    return IsSelected(index);
}

int BusinessTypesModel::getSelectedIndex() const
{
    return LowestSelectedRow();
}

void BusinessTypesModel::append(const BusinessType& type, bool isSelected)
{
    AppendRow(type, isSelected);
}

// The keys repeat the role names, so QML reads a row object and a delegate alike; isSelected is
// left out.
QVariantMap BusinessTypesModel::getObject(int index) const
{
    return RowObject(index, {{"identifier", IdentifierRole},
                             {"name", NameRole},
                             {"coverUrl", CoverUrlRole},
                             {"darkThemeIconUrl", DarkThemeIconUrlRole},
                             {"lightThemeIconUrl", LightThemeIconUrlRole}});
}

} // namespace UI::ListModels
