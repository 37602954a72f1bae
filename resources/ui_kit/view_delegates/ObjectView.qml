import QtQuick 2.15
import QtQuick.Window 2.15

// One playback object of the account.
Rectangle {
    id: root

    property bool clickEnabled: true

    height: Math.max(image.height, texts.height) + Window.height * 24 / 800
    color: model.isSelected ? UiKit.objectViewSelectedBackgroundColor : "transparent"

    RoundedImage {
        id: image
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: UiKit.objectViewImageHeight
        height: width
        radius: width / 8
        source: model.imageUrl
        placeholderSource: UiKit.objectPlaceholderImageSource
    }

    Column {
        id: texts
        anchors.left: image.right
        anchors.leftMargin: 12
        anchors.right: checkMark.left
        anchors.rightMargin: Window.width * 16 / 360
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        Text {
            width: parent.width
            text: model.name
            color: UiKit.objectViewNameTextColor
            font.family: UiKit.objectViewTextFont.family
            font.pointSize: UiKit.objectViewTextFontPointSize
            wrapMode: Text.Wrap
        }

        Text {
            width: parent.width
            text: model.address
            color: UiKit.objectViewAddressTextColor
            font.family: UiKit.objectViewTextFont.family
            font.pointSize: UiKit.objectViewTextFontPointSize
            wrapMode: Text.Wrap
        }
    }

    Image {
        id: checkMark
        objectName: "checkMark"
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 13
        sourceSize: Qt.size(width, height)
        source: UiKit.objectViewCheckImageSource
        visible: model.isSelected
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.clickEnabled
        // The model keeps a selected object selected when it is clicked again.
        onClicked: model.isSelected = !model.isSelected
    }
}
