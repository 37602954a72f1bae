/*
 * Declares the Qt Test slots for building, comparing and hashing play reports.
 */
#pragma once

#include <QObject>

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void builtFromTrack();
    void keepsLowBitsOfLongIds();
    void defaultIsEmpty();
    void duplicates_data();
    void duplicates();
    void unorderedSetDropsDuplicates();
};
