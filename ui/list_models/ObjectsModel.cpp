/*
 * Serves playback objects and their selection flags to the views, and filters object lists by a
 * search text. Matching works on the list it is given and does not touch the rows, so its result
 * has to be passed to loadObjects to be shown. A row can be chosen by its number, by a view's
 * write or by the code of an object.
 */
#include "ui/list_models/ObjectsModel.h"

namespace UI::ListModels {

using Core::DataTypes::Auth::PlaybackObject;

ObjectsModel::ObjectsModel(QObject* parent)
    : SelectableListModel(parent)
{
}

QHash<int, QByteArray> ObjectsModel::roleNames() const
{
    return {
        {IdentifierRole, "identifier"},
        {NameRole, "name"},
        {AddressRole, "address"},
        {CodeRole, "code"},
        {ContractNumberRole, "contractNumber"},
        {ImageUrlRole, "imageUrl"},
        {LogoUrlRole, "logoUrl"},
        {DisablePlayerControlRole, "disablePlayerControl"},
        {OrganizationNameRole, "organizationName"},
        {IsSelectedRole, "isSelected"},
    };
}

void ObjectsModel::loadObjects(const std::vector<std::shared_ptr<PlaybackObject>>& objects)
{
    ReplaceRows(objects);
}

// Keeps the objects whose name or address contains the text, in their given order and ignoring
// case: "main" finds "Main Street". An empty text is contained in every string, so all objects
// come back. The result shares the objects with the input, whose pointers must not be null.
std::vector<std::shared_ptr<PlaybackObject>> ObjectsModel::Matching(
    const std::vector<std::shared_ptr<PlaybackObject>>& objects, const QString& text)
{
    std::vector<std::shared_ptr<PlaybackObject>> found;
    for (const std::shared_ptr<PlaybackObject>& object : objects) {
        if (QString::fromStdString(object->name).contains(text, Qt::CaseInsensitive)
            || QString::fromStdString(object->address).contains(text, Qt::CaseInsensitive))
            found.push_back(object);
    }
    return found;
}

// Returns a copy. The index must lie within the rows, as nothing is checked here, unlike in
// data().
PlaybackObject ObjectsModel::at(int index) const
{
    return mRecords.at(index);
}

QVariant ObjectsModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const PlaybackObject& object = mRecords.at(index.row());
    switch (role) {
    case IdentifierRole: return object.id;
    case NameRole: return QString::fromStdString(object.name);
    case AddressRole: return QString::fromStdString(object.address);
    case CodeRole: return QString::fromStdString(object.code);
    case ContractNumberRole: return QString::fromStdString(object.contract_number);
    case ImageUrlRole: return QString::fromStdString(object.image);
    case LogoUrlRole: return QString::fromStdString(object.logo);
    case DisablePlayerControlRole: return object.disable_player_control;
    case OrganizationNameRole: return QString::fromStdString(object.organization_name);
    case IsSelectedRole: return mSelected.at(index.row());
    default: return {};
    }
}

bool ObjectsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (!HasRow(row) || role != IsSelectedRole)
        return false;
    // A write to the row already chosen is accepted but ignored, so a view cannot clear the choice
    // by writing false to it.
    if (!mSelected.at(row))
        SelectOnlyRow(row, value.toBool());
    return true;
}

// An index outside the rows leaves the present choice as it is.
void ObjectsModel::setSelected(int index)
{
    if (HasRow(index))
        SelectOnlyRow(index, true);
}

// Compares by code, not by id or row. Rows with codes A, B, A and an object with code A give the
// flags true, false, true; without a match every flag is false.
void ObjectsModel::setSelected(const PlaybackObject& object)
{
    QList<bool> flags;
    // The const view keeps the loop from detaching, and so copying, a list whose data is shared.
    for (const PlaybackObject& row : qAsConst(mRecords))
        flags.append(row.code == object.code);
    SetFlags(flags);
}

int ObjectsModel::getSelectedIndex() const
{
    return LowestSelectedRow();
}

void ObjectsModel::append(const PlaybackObject& object, bool isSelected)
{
    AppendRow(object, isSelected);
}

} // namespace UI::ListModels
