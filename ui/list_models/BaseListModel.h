#pragma once

#include <QAbstractListModel>
#include <QPair>
#include <QVariantMap>
#include <QVector>

namespace UI::ListModels {

// The announcements every list model of the screens makes: rows are appended and removed with
// their own insertion and removal, changes reach the views as one change of all rows, and no
// model ever resets, so that a bound view keeps its place while the rows change.
class BaseListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BaseListModel(QObject* parent = nullptr);

public slots:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override = 0;
    QVariant data(const QModelIndex& index, int role) const override = 0;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override = 0;

protected:
    bool HasRow(int row) const;
    // All rows and all roles; nothing when there are no rows.
    void AnnounceAllRows();
    // The row's values, each as data() gives it for its role; an empty map outside the rows.
    QVariantMap RowObject(int row, const QVector<QPair<QString, int>>& keyRoles) const;

    template <typename Append>
    void InsertRowsAtEnd(int count, Append append)
    {
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + count - 1);
        append();
        endInsertRows();
    }

    template <typename Clear>
    void RemoveAllRows(Clear clear)
    {
        const int count = rowCount();
        if (count == 0)
            return;
        beginRemoveRows(QModelIndex(), 0, count - 1);
        clear();
        endRemoveRows();
    }
};

} // namespace UI::ListModels
