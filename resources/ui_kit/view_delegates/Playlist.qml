import QtQuick 2.15
import "../controls"

// One playlist tile of the playlist grids: the cover with the active mark, the name and the size.
Item {
    id: root

    signal clicked(int id)

    implicitHeight: sizeText.y + sizeText.height

    RoundedImage {
        id: cover
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: width
        radius: width / 8
        source: model.imageUrl
        placeholderSource: UiKit.playlistPlaceholderImageSource
    }

    Rectangle {
        objectName: "activeMark"
        anchors.right: cover.right
        anchors.bottom: cover.bottom
        anchors.margins: 8
        width: 40
        height: 40
        radius: width / 2
        color: UiKit.playlistViewButtonActiveBackground
        gradient: model.isActive ? null : inactiveGradient

        Gradient {
            id: inactiveGradient
            GradientStop { position: 0; color: UiKit.leftOrangeGradientColor }
            GradientStop { position: 1; color: UiKit.rightOrangeGradientColor }
        }

        Image {
            objectName: "activeIcon"
            anchors.centerIn: parent
            width: 24
            height: 24
            sourceSize: Qt.size(width, height)
            source: model.isActive ? UiKit.playlistViewBottonActiveIcon : UiKit.playlistViewBottonNonActiveIcon
        }
    }

    TextBodyMedium {
        id: nameText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: cover.bottom
        anchors.topMargin: 8
        text: model.name
        color: UiKit.subtitleTextColor
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }

    TextLabelSmall {
        id: sizeText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: nameText.bottom
        anchors.topMargin: 2
        text: model.contentSizeBytes
        color: UiKit.textBodyMediumColor
        wrapMode: Text.NoWrap
    }

    MouseArea {
        anchors.fill: parent
        onReleased: root.clicked(index)
    }
}
