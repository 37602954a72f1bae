/*
 * Holds the row check, the change signal and the row-to-map conversion shared by the list models.
 * All of it rests on the virtual rowCount() and data() of the derived model, so it keeps no rows
 * itself.
 */
#include "ui/list_models/BaseListModel.h"

namespace UI::ListModels {

BaseListModel::BaseListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

bool BaseListModel::HasRow(int row) const
{
    return row >= 0 && row < rowCount();
}

void BaseListModel::AnnounceAllRows()
{
    const int count = rowCount();
    if (count > 0)
        emit dataChanged(index(0), index(count - 1), {});
}

QVariantMap BaseListModel::RowObject(int row, const QVector<QPair<QString, int>>& keyRoles) const
{
    QVariantMap object;
    if (!HasRow(row))
        return object;
    for (const auto& [key, role] : keyRoles)
        object.insert(key, data(index(row), role));
    return object;
}

} // namespace UI::ListModels
