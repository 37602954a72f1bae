/*
 * Declares the Qt Test slots for content kinds and ratings; a _data slot fills the table of its
 * namesake.
 */
#pragma once

#include <QObject>

class ContentKindsTest : public QObject {
    Q_OBJECT

private slots:
    void contentTypeFromString_data();
    void contentTypeFromString();
    void contentTypeToString_data();
    void contentTypeToString();
    void allContentTypesInWriterOrder();
    void playlistContentTypeToString_data();
    void playlistContentTypeToString();
    void ratingValuesTravelAsNumbers();
};
