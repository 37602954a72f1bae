/*
 * Declares the Qt Test slots for reading a playback configuration from JSON. Private slots without
 * the _data suffix run as tests; a slot with the suffix fills the table of rows for its namesake
 * before that test runs.
 */
#pragma once

#include <QObject>

class ConfigurationReaderTest : public QObject {
    Q_OBJECT

private slots:
    void unreadableBodiesGiveAnEmptyConfiguration_data();
    void unreadableBodiesGiveAnEmptyConfiguration();
    void readsEveryKey();
    void integersAre32Bit_data();
    void integersAre32Bit();
    void wrongTypesReadAsEmpty();
    void nonObjectElementsStillYieldRecords();
    void nameSplit_data();
    void nameSplit();
    void storedTextIsNotSplit();
    void liked_data();
    void liked();
    void periodSchedule_data();
    void periodSchedule();
    void periodPlaylistIds();
    void contentEntriesByType();
    void playlistContentTypeAndTracks();
    void version_data();
    void version();
    void malformedMember_data();
    void malformedMember();
};
