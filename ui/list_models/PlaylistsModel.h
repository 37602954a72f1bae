#pragma once

#include "core/data_types/CataloguePlaylist.h"
#include "ui/list_models/SelectableListModel.h"

namespace UI::ListModels {

// The catalogue playlists of one section; one of them at most is chosen.
class PlaylistsModel : public SelectableListModel<Core::DataTypes::Playlists::Playlist> {
    Q_OBJECT
public:
    enum Role {
        IdentifierRole = 0,
        NameRole,
        ImageUrlRole,
        ContentSizeBytesRole,
        TracksCountRole,
        IsActiveRole,
        IsSelectedRole,
    };

    explicit PlaylistsModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void loadPlaylists(const std::vector<std::shared_ptr<Core::DataTypes::Playlists::Playlist>>& playlists);
    Core::DataTypes::Playlists::Playlist at(int index) const;

public slots:
    QVariant data(const QModelIndex& index, int role) const override;
    // Roles 0 to 5 write the fields, role 6 selects.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Under contentSizeBytes the byte count, not its text.
    QVariantMap getObject(int index) const;
    void append(const Core::DataTypes::Playlists::Playlist& playlist, bool isSelected = false);
    // A false leaves no row selected.
    void setSelected(int index, bool isSel);
    void resetAllSelected();
    int selectedIndex() const;
    // The views read every role again.
    void Refresh();
};

} // namespace UI::ListModels
