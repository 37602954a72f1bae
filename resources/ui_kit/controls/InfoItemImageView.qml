import QtQuick 2.15
import QtGraphicalEffects 1.15

// A 51 × 51 picture with a title over a body beside it.
Item {
    id: root

    property string image
    property string title
    property string body

    width: parent ? parent.width : 0
    height: Math.max(picture.height, texts.height)

    Item {
        id: picture
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 51
        height: 51

        Image {
            id: placeholder
            anchors.fill: parent
            sourceSize: Qt.size(width, height)
            source: UiKit.objectPlaceholderImageSource
            visible: false
        }

        Image {
            id: loaded
            anchors.fill: parent
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            source: root.image
            visible: false
        }

        Rectangle {
            id: corners
            anchors.fill: parent
            radius: width / 8
            visible: false
        }

        OpacityMask {
            anchors.fill: parent
            source: loaded.status === Image.Ready ? loaded : placeholder
            maskSource: corners
        }
    }

    // The texts keep their own 16 px insets: they start 12 px right of the picture and end 16 px
    // inside the right edge.
    InfoItemTextView {
        id: texts
        x: picture.x + picture.width + 12 - 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x
        title: root.title
        body: root.body
    }
}
