import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"
import "../../../../view_delegates"

// Sets a playlist on the playback object or takes it off, after the user confirms.
Rectangle {
    id: root

    property alias playlistName: playlistNameText.text
    property alias message: messageText.text
    property bool isActive: false
    property string cover: ""

    signal cancelClicked()
    signal confirmClicked()

    color: UiKit.screenBackgroundColor

    Item {
        id: navigationBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: UiKit.navBarHeight
        z: 1

        CrossButton {
            objectName: "backButton"
            anchors.right: parent.right
            anchors.rightMargin: Window.width * 16 / 360
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            onClicked: root.cancelClicked()
        }
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: parent.width / 3
        anchors.rightMargin: parent.width / 3

        TextHeadlineSmall {
            id: playlistNameText
            objectName: "playlistNameText"
            width: parent.width
            text: "Название плейлиста"
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        RoundedImage {
            objectName: "cover"
            width: parent.width
            height: width
            radius: height * 0.125
            source: root.cover
            placeholderSource: UiKit.playlistPlaceholderImageSource
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        TextBodyMedium {
            id: messageText
            objectName: "messageText"
            width: parent.width
            color: UiKit.textHeadlinelSmallColor
            text: "Установить плейлист в качестве активного на объект?"
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        Row {
            width: parent.width
            height: 56
            spacing: 19

            OutlineButton {
                objectName: "cancelButton"
                width: (parent.width - parent.spacing) / 2
                height: 56
                text: "Отменить"
                onClicked: root.cancelClicked()
            }

            PrimaryButton {
                objectName: "confirmButton"
                width: (parent.width - parent.spacing) / 2
                height: 56
                text: root.isActive ? "Снять" : "Выбрать"
                onClicked: root.confirmClicked()
            }
        }
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        z: 2
        visible: false
    }
}
