#pragma once

#include "core/data_types/PlaybackObject.h"
#include "ui/list_models/SelectableListModel.h"

#include <QString>

#include <memory>
#include <vector>

namespace UI::ListModels {

// The playback objects of the account; the chosen object stays chosen when it is clicked again.
class ObjectsModel : public SelectableListModel<Core::DataTypes::Auth::PlaybackObject> {
    Q_OBJECT
public:
    // Id 7 is not used.
    enum Role {
        IdentifierRole = 0,
        NameRole = 1,
        AddressRole = 2,
        CodeRole = 3,
        ContractNumberRole = 4,
        ImageUrlRole = 5,
        LogoUrlRole = 6,
        DisablePlayerControlRole = 8,
        OrganizationNameRole = 9,
        IsSelectedRole = 10,
    };

    explicit ObjectsModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void loadObjects(const std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>>& objects);
    // The objects, in order, whose name or address holds the text as typed, in any case: the
    // search of the object lists.
    static std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>> Matching(
        const std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>>& objects, const QString& text);
    Core::DataTypes::Auth::PlaybackObject at(int index) const;

public slots:
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void setSelected(int index);
    // Marks every row of the object's code; none when no row has it.
    void setSelected(const Core::DataTypes::Auth::PlaybackObject& object);
    int getSelectedIndex() const;
    void append(const Core::DataTypes::Auth::PlaybackObject& object, bool isSelected = false);
};

} // namespace UI::ListModels
