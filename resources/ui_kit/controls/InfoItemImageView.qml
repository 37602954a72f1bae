import QtQuick 2.15
import "../view_delegates"

// A 51 × 51 picture with a title over a body beside it.
Item {
    id: root

    property string image
    property string title
    property string body

    width: parent ? parent.width : 0
    height: Math.max(picture.height, texts.height)

    RoundedImage {
        id: picture
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 51
        height: 51
        radius: width / 8
        source: root.image
        placeholderSource: UiKit.objectPlaceholderImageSource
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
