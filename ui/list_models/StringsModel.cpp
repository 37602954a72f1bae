/*
 * Shows a vector of strings as a list with the single role "name"; LoadStrings is the one method
 * that changes the content.
 */
#include "ui/list_models/StringsModel.h"

namespace UI::ListModels {

StringsModel::StringsModel(QObject* parent)
    : BaseListModel(parent)
{
}

QHash<int, QByteArray> StringsModel::roleNames() const
{
    return {{NameRole, "name"}};
}

void StringsModel::LoadStrings(const std::vector<std::string>& strings)
{
    // The strings are cleared inside the callback, so that the removal of the rows and of their
    // data stay together. The new texts then arrive as one row insertion each.
    RemoveAllRows([this] { mStrings.clear(); });
    for (const std::string& text : strings)
        InsertRowsAtEnd(1, [&] { mStrings.push_back(text); });
}

std::string StringsModel::StringAt(int index) const
{
    return HasRow(index) ? mStrings.at(index) : std::string();
}

int StringsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mStrings.size());
}

QVariant StringsModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()) || role != NameRole)
        return {};
    // Read as UTF-8, as fromStdString does.
    return QString::fromStdString(mStrings.at(index.row()));
}

bool StringsModel::setData(const QModelIndex& index, const QVariant&, int)
{
    // The texts are only shown: a write changes nothing.
    return HasRow(index.row());
}

} // namespace UI::ListModels
