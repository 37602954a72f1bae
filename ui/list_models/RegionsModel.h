/*
 * Declares a list of servers for Qt views, where the inherited template holds the records and one
 * selection flag per row, and this class maps the fields to roles. The methods under public slots
 * can also be called from QML.
 */
#pragma once

#include "core/data_types/Server.h"
#include "ui/list_models/SelectableListModel.h"

namespace UI::ListModels {

// The regional servers of the service in the server-choice popup; one of them is chosen.
class RegionsModel : public SelectableListModel<Core::DataTypes::Auth::Server> {
    Q_OBJECT
public:
    // Counted up from 0, so IsSelectedRole is 9; a role put in between shifts the numbers after
    // it.
    enum Role {
        IdentifierRole = 0,
        NameRole,
        UrlRole,
        EmailRole,
        PhoneRole,
        CountryCodeRole,
        MaxPhoneLengthRole,
        PrivacyPolicyUrlRole,
        LandingUrlRole,
        IsSelectedRole,
    };

    explicit RegionsModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void loadRegions(const std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>>& servers);

public slots:
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Ignores an index outside the rows.
    void setSelected(int index, bool isSel);
    bool selected(int index) const;
    // The lowest selected row, or -1.
    int getSelectedIndex() const;
    void append(const Core::DataTypes::Auth::Server& server, bool isSelected = false);
    QVariantMap getObject(int index) const;
};

} // namespace UI::ListModels
