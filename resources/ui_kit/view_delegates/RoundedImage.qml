import QtQuick 2.15
import roundedPicture 1.0

// An image cropped to its item with rounded corners; its placeholder stands in while the image
// is empty, still loading or failed to load. Each is decoded at the size it is shown and rounded
// as it loads, so that a photo costs what its tile shows and every Qt Quick renderer draws the
// corners.
Item {
    id: root

    property alias source: image.source
    property alias placeholderSource: placeholder.source
    property int fillMode: Image.PreserveAspectCrop
    property real radius: 0

    RoundedPicture {
        id: placeholder
        objectName: "placeholder"
        anchors.fill: parent
        radius: root.radius
        fillMode: root.fillMode
        visible: image.status !== RoundedPicture.Ready
    }

    RoundedPicture {
        id: image
        objectName: "image"
        anchors.fill: parent
        radius: root.radius
        fillMode: root.fillMode
        visible: status === RoundedPicture.Ready
    }
}
