#pragma once

#include <QObject>

// The texts the models make of what they are given: playlist sizes, log lines, track names
// split into author and title, and texts that must come back unchanged.
class TextsTest : public QObject {
    Q_OBJECT

private slots:
    void contentSizeText_data();
    void contentSizeText();
    void appLogLines_data();
    void appLogLines();
    void appLogAppends();
    void trackNameSplit_data();
    void trackNameSplit();
    void textsComeBackUnchanged_data();
    void textsComeBackUnchanged();
    void stringAt();
};
