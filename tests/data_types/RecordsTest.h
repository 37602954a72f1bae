/*
 * Declares the Qt Test slots for defaults, equality and copies of the playback records.
 */
#pragma once

#include <QObject>

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    void defaultPeriodBelongsToNoSchedule();
    void configurationCopiesAreDeep();
    void periodInfoEquality_data();
    void periodInfoEquality();
    void scheduleCopiesAreDeep();
};
