#pragma once

#include <QObject>

// What the rows of each delegate show: texts, marks, icons, images and their placeholders, in
// both themes, with one screenshot of each delegate's list per theme.
class LooksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listShowsItsRows_data();
    void listShowsItsRows();
    void businessTypeIconOfTheTheme_data();
    void businessTypeIconOfTheTheme();
    void adIconByFileEnding_data();
    void adIconByFileEnding();
    void imageOrPlaceholder_data();
    void imageOrPlaceholder();
    void roundedCorners_data();
    void roundedCorners();
    void pictureFollowsItsSource();
    void phonePhotoShownUpright_data();
    void phonePhotoShownUpright();
    void playlistActiveMark_data();
    void playlistActiveMark();
    void playingAndDownloadedTracks_data();
    void playingAndDownloadedTracks();
    void separatorsButOnTheLastRow();
};
