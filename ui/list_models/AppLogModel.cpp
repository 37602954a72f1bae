#include "ui/list_models/AppLogModel.h"

#include <QStringList>

namespace UI::ListModels {

AppLogModel::AppLogModel(QObject* parent)
    : BaseListModel(parent)
{
}

QHash<int, QByteArray> AppLogModel::roleNames() const
{
    return {{RowValueRole, "rowValue"}};
}

void AppLogModel::loadAppLog(QString text, bool replaceTabs)
{
    if (replaceTabs)
        text.replace('\t', ' ');
    const QStringList lines = text.split('\n');
    // A log has thousands of lines: they arrive as one insertion.
    InsertRowsAtEnd(lines.size(), [&] { mLines += lines.toVector(); });
}

int AppLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mLines.size();
}

QVariant AppLogModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()) || role != RowValueRole)
        return {};
    return mLines.at(index.row());
}

bool AppLogModel::setData(const QModelIndex& index, const QVariant&, int)
{
    // The lines are only shown: a write changes nothing.
    return HasRow(index.row());
}

} // namespace UI::ListModels
