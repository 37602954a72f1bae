#pragma once

#include "core/data_types/Track.h"
#include "ui/list_models/SelectableListModel.h"

#include <QString>

#include <vector>

namespace UI::ListModels {

// The music tracks of the playing period's playlist on the now-playing page: the selected row is
// the track being played, and each row knows whether its file is downloaded.
class PlaybackTracksModel : public SelectableListModel<Core::DataTypes::Playback::Track> {
    Q_OBJECT
    Q_PROPERTY(QString playlistName READ playlistName NOTIFY playlistNameChanged)
public:
    enum Role {
        IdentifierRole = 0,
        PathRole,
        NameRole,
        AuthorRole,
        ImageUrlRole,
        TypeRole,
        FileSizeBytesRole,
        ShopIdentifierRole,
        IsSelectedRole,
        IsDownloadedRole,
    };

    explicit PlaybackTracksModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    // Replaces the rows; every track starts neither selected nor downloaded.
    void loadTracks(const std::vector<Core::DataTypes::Playback::Track>& tracks);
    Core::DataTypes::Playback::Track at(int index) const;

public slots:
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariantMap getObject(int index) const;
    QString playlistName() const;
    void setPlaylistName(QString name);
    // When several rows carry the id, the last of them ends up selected.
    void setSelectedByIdentifier(int identifier);
    void setSelected(int index, bool isSel);
    void setDownloaded(int index, bool isDownloaded);
    void resetAllSelected();
    void appendTrack(const Core::DataTypes::Playback::Track& track, bool downloaded, bool current = false);
    // Empties the model and its playlist name; an empty model keeps its name.
    void clearModel();

signals:
    void playlistNameChanged(QString playlistName);

private:
    static Core::DataTypes::Playback::Track WithAuthorFromName(Core::DataTypes::Playback::Track track);
    void RemoveAllTracks();

    QList<bool> mDownloaded;
    QString mPlaylistName;
};

} // namespace UI::ListModels
