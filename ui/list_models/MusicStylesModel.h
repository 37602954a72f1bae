/*
 * Declares the model on top of SelectableListModel, which holds records and flags. Since several
 * styles can be chosen, getSelectedIndexes() gives the full answer, while getSelectedIndex()
 * reports a single row.
 */
#pragma once

#include "core/data_types/MusicStyle.h"
#include "ui/list_models/SelectableListModel.h"

#include <vector>

namespace UI::ListModels {

// The music styles offered at registration; any number of them can be chosen.
class MusicStylesModel : public SelectableListModel<Core::DataTypes::Auth::MusicStyle> {
    Q_OBJECT
public:
    // Counted from 0 and used as keys in roleNames(), data() and getObject(); IsSelectedRole is
    // the one role that setData() accepts.
    enum Role {
        IdentifierRole = 0,
        NameRole,
        CoverUrlRole,
        IsSelectedRole,
    };

    explicit MusicStylesModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void loadMusicStyles(const std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>>& styles);

public slots:
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Ascending.
    std::vector<int> getSelectedIndexes() const;
    int getSelectedIndex() const;
    void setSelected(int index, bool isSel);
    bool selected(int index) const;
    void append(const Core::DataTypes::Auth::MusicStyle& style, bool isSelected = false);
    QVariantMap getObject(int index) const;
};

} // namespace UI::ListModels
