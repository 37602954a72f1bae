import QtQuick 2.15
import QtGraphicalEffects 1.15

// An image cropped to its item with rounded corners; its placeholder stands in while the image
// is empty, still loading or failed to load.
Item {
    id: root

    property alias source: image.source
    property alias placeholderSource: placeholder.source
    property alias fillMode: image.fillMode
    property real radius: 0

    layer.enabled: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: root.width
            height: root.height
            radius: root.radius
        }
    }

    Image {
        id: placeholder
        objectName: "placeholder"
        anchors.fill: parent
        sourceSize: Qt.size(width, height)
        fillMode: Image.PreserveAspectCrop
        visible: image.status !== Image.Ready
    }

    Image {
        id: image
        objectName: "image"
        anchors.fill: parent
        sourceSize: Qt.size(width, height)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
}
