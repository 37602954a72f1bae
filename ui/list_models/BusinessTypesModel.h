/*
 * Declares the model on top of SelectableListModel, which supplies the records, the flags and the
 * selection helpers. The slots are thin wrappers that let QML and C++ callers reach those helpers,
 * while data() and setData() serve the views.
 */
#pragma once

#include "core/data_types/BusinessType.h"
#include "ui/list_models/SelectableListModel.h"

namespace UI::ListModels {

// The kinds of business offered at registration; one of them at most is chosen.
class BusinessTypesModel : public SelectableListModel<Core::DataTypes::Auth::BusinessType> {
    Q_OBJECT
public:
    // A new role needs its name in roleNames() and its case in data(); getObject() lists its keys
    // separately.
    enum Role {
        IdentifierRole = 0,
        NameRole,
        CoverUrlRole,
        DarkThemeIconUrlRole,
        LightThemeIconUrlRole,
        IsSelectedRole,
    };

    explicit BusinessTypesModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void loadBusinessTypes(const std::vector<std::shared_ptr<Core::DataTypes::Auth::BusinessType>>& types);

public slots:
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void setSelected(int index, bool isSel);
    bool selected(int index) const;
    int getSelectedIndex() const;
    void append(const Core::DataTypes::Auth::BusinessType& type, bool isSelected = false);
    QVariantMap getObject(int index) const;
};

} // namespace UI::ListModels
