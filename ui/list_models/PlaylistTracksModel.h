#pragma once

#include "core/data_types/CatalogueTrack.h"
#include "ui/list_models/BaseListModel.h"

#include <QList>

#include <vector>

namespace UI::ListModels {

// The tracks of a catalogue or a scheduled playlist; one row at most is the current one.
class PlaylistTracksModel : public BaseListModel {
    Q_OBJECT
    Q_PROPERTY(qlonglong currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    enum Role {
        IdentifierRole = 0,
        NameRole,
        AuthorRole,
        ImageUrlRole,
        IsCurrentRole,
    };

    explicit PlaylistTracksModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void loadTracks(const std::vector<Core::DataTypes::Playlists::Track>& tracks);
    // -1 while no row is current.
    qlonglong currentIndex() const;
    Core::DataTypes::Playlists::Track at(int index) const;

public slots:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Role 4 takes -1 to rowCount() - 1.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariantMap getObject(int index) const;
    void setCurrentIndex(qlonglong newCurrentIndex);
    void appendTrack(const Core::DataTypes::Playlists::Track& track, bool current = false);

signals:
    void currentIndexChanged(qlonglong index);

private:
    QList<Core::DataTypes::Playlists::Track> mRecords;
    qlonglong mCurrentIndex = -1;
};

} // namespace UI::ListModels
