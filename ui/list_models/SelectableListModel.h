#pragma once

#include "ui/list_models/BaseListModel.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

namespace UI::ListModels {

// Copies of records with one selection flag per row; flag i belongs to row i.
template <typename Record>
class SelectableListModel : public BaseListModel {
public:
    using BaseListModel::BaseListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A list: no row has rows below it.
        return parent.isValid() ? 0 : mRecords.size();
    }

protected:
    void AppendRow(const Record& record, bool isSelected)
    {
        InsertRowsAtEnd(1, [&] {
            mRecords.append(record);
            mSelected.append(isSelected);
        });
    }

    // Copies the records: the model keeps no pointer to the caller's objects.
    void AppendRows(const std::vector<std::shared_ptr<Record>>& records)
    {
        for (const std::shared_ptr<Record>& record : records)
            AppendRow(*record, false);
    }

    void ReplaceRows(const std::vector<std::shared_ptr<Record>>& records)
    {
        RemoveAllRows([this] {
            mRecords.clear();
            mSelected.clear();
        });
        AppendRows(records);
    }

    bool IsSelected(int row) const
    {
        return HasRow(row) && mSelected.at(row);
    }

    int LowestSelectedRow() const
    {
        return mSelected.indexOf(true);
    }

    // Leaves the views as they are: the caller announces once the new flag is set.
    void ClearFlags()
    {
        std::fill(mSelected.begin(), mSelected.end(), false);
    }

    // The views hear of it only when a flag changed.
    void SetFlags(const QList<bool>& flags)
    {
        if (flags == mSelected)
            return;
        mSelected = flags;
        AnnounceAllRows();
    }

    // SetRowFlag and SelectOnlyRow take a row inside the model.
    void SetRowFlag(int row, bool isSelected)
    {
        QList<bool> flags = mSelected;
        flags[row] = isSelected;
        SetFlags(flags);
    }

    void SelectOnlyRow(int row, bool isSelected)
    {
        QList<bool> flags = mSelected;
        std::fill(flags.begin(), flags.end(), false);
        flags[row] = isSelected;
        SetFlags(flags);
    }

    // A true clears the other rows first, a false only this row's flag; nothing outside the rows.
    void SelectRow(int row, bool isSelected)
    {
        if (!HasRow(row))
            return;
        if (isSelected)
            SelectOnlyRow(row, true);
        else
            SetRowFlag(row, false);
    }

    QList<Record> mRecords;
    QList<bool> mSelected;
};

} // namespace UI::ListModels
