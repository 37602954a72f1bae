import QtQuick 2.15
import "../controls"

// One track of the now-playing list; the selected row is the track being played.
Rectangle {
    radius: 12
    color: model.isSelected ? UiKit.playableMusicTrackPlayingBackgroundColor : "transparent"

    Image {
        id: downloadedMark
        objectName: "downloadedMark"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        sourceSize: Qt.size(width, height)
        source: UiKit.playableMusicTrackDownloadedIconSource
        visible: model.isDownloaded
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: downloadedMark.visible ? downloadedMark.left : parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        TextBodyMedium {
            width: parent.width
            text: model.name
            color: UiKit.textLabelSmallColor
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        TextLabelSmall {
            width: parent.width
            text: model.author
            color: UiKit.textBodyMediumColor
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
}
