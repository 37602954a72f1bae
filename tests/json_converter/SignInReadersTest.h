/*
 * Declares Qt Test cases as private slots; a slot ending in _data fills the rows for the slot it
 * is named after.
 */
#pragma once

#include <QObject>

class SignInReadersTest : public QObject {
    Q_OBJECT

private slots:
    void genericLookups_data();
    void genericLookups();
    void serversOfTheBuiltInList();
    void serverWithEveryKey();
    void playbackObjects();
    void playbackObjectOfRegistration_data();
    void playbackObjectOfRegistration();
    void businessTypesAndMusicStyles();
    void singleTexts_data();
    void singleTexts();
};
