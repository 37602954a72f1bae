#pragma once

#include <QObject>

// The selection rules of each model, the current row of the playlist tracks, the downloaded
// marks and the playlist name of the now-playing tracks, and the field writes of playlists.
class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    void delegateWrites_data();
    void delegateWrites();
    void setSelected_data();
    void setSelected();
    void selectedRowsReadBack_data();
    void selectedRowsReadBack();
    void objectsSelectedByTheScreen_data();
    void objectsSelectedByTheScreen();
    void currentTrackWrites_data();
    void currentTrackWrites();
    void currentIndexProperty();
    void downloadedMarks_data();
    void downloadedMarks();
    void playingTrackByIdentifier_data();
    void playingTrackByIdentifier();
    void clearModelEmptiesRowsAndName();
    void clearModelOnAnEmptyModel();
    void playlistNameTellsEveryCall();
    void resetAllSelectedTellsNothing_data();
    void resetAllSelectedTellsNothing();
    void playlistFieldWrites_data();
    void playlistFieldWrites();
    void playlistRefresh();
};
