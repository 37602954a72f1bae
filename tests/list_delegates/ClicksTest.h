#pragma once

#include <QObject>

// Clicks on the rows of each delegate, as a user makes them, and what the model holds after each.
class ClicksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void clicksWriteTheSelection_data();
    void clicksWriteTheSelection();
    void regionTellsAfterWriting();
    void objectClicksTurnedOff();
    void clicksTellTheRow_data();
    void clicksTellTheRow();
};
