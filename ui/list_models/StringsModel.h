/*
 * Declares a read-only list of texts for Qt views, filled as a whole by LoadStrings and read by
 * row through data or StringAt.
 */
#pragma once

#include "ui/list_models/BaseListModel.h"

#include <string>
#include <vector>

namespace UI::ListModels {

// Plain texts: cities, equalizer presets, audio and video outputs.
class StringsModel : public BaseListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = 0,
    };

    explicit StringsModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    // Replaces the rows with copies of the strings.
    void LoadStrings(const std::vector<std::string>& strings);
    // Empty outside the rows.
    std::string StringAt(int index) const;

public slots:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // True for an existing row, whatever the role, though nothing is stored.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    // One entry per row, in the order given to LoadStrings.
    std::vector<std::string> mStrings;
};

} // namespace UI::ListModels
