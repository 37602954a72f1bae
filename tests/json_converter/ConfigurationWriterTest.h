/*
 * Declares the Qt Test slots for writing a playback configuration as JSON; each _data slot
 * supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class ConfigurationWriterTest : public QObject {
    Q_OBJECT

private slots:
    void writesSortedIndentedText();
    void alwaysFourContentEntries_data();
    void alwaysFourContentEntries();
    void liked_data();
    void liked();
    void integersAsTheir32BitValue();
    void periodOutsideSchedulesKeepsBothKeys();
    void storedTextRoundTrip();
    void serviceReaderSplitsStoredNamesAgain();
    void partsWriteTheirArrays();
};
