import QtQuick 2.15
import QtQuick.Window 2.15

// One advertising clip of the current configuration: audio clips are the ".mp3" files.
Item {
    height: Math.max(icon.height, texts.height) + Window.height * 24 / 800

    Image {
        id: icon
        objectName: "icon"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 46
        height: 47
        sourceSize: Qt.size(width, height)
        source: String(model.path).endsWith(".mp3") ? UiKit.adViewAudioAdIconSource : UiKit.adViewVideoAdIconSource
    }

    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: Window.width * 16 / 360
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        Text {
            width: parent.width
            text: model.name
            color: UiKit.adViewTitleTextColor
            font.family: UiKit.adViewTitleFont.family
            font.pointSize: UiKit.adViewTitleFontPointSize
            wrapMode: Text.Wrap
        }

        Text {
            width: parent.width
            text: "Рекламный ролик"
            color: UiKit.adViewSubtitleTextColor
            font.family: UiKit.adViewSubtitleFont.family
            font.pointSize: UiKit.adViewSubtitleFontPointSize
        }
    }
}
