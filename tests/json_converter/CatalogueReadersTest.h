/*
 * Declares the private slots that Qt Test finds and runs; a slot ending in _data supplies the rows
 * for the slot named like it without that ending.
 */
#pragma once

#include <QObject>

class CatalogueReadersTest : public QObject {
    Q_OBJECT

private slots:
    void playlists();
    void contentSize_data();
    void contentSize();
    void recommendedPlaylistsReadFourKeys();
    void tracks();
    void trackNameSplit_data();
    void trackNameSplit();
    void tracksReplyNeverGivesNull_data();
    void tracksReplyNeverGivesNull();
    void contentSettingsSimpleForm();
    void contentSettingsAdvancedForm();
    void playlistsSettingsReply();
    void settingsWriters();
    void certificateUrl();
    void likeStatus_data();
    void likeStatus();
};
