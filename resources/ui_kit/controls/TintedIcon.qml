import QtQuick 2.15

// One of our icons drawn in `color`, tinted as it loads (see TintedIconProvider).
Image {
    property string icon
    property color color

    sourceSize: Qt.size(width, height)
    source: icon ? "image://tinted/" + String(color).substring(1) + "/" + icon.replace(/^qrc:\//, "") : ""
}
