import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../controls"
import "../../../view_delegates"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor

    Item {
        id: navigationBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: UiKit.navBarHeight

        BackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
        }

        NavBarTitleText {
            anchors.centerIn: parent
            text: "Регистрация"
        }
    }

    ProgressBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navigationBar.bottom
        height: 4
        progress: 336 / 360
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        x: root.width / 3
        width: root.width / 3

        HeaderText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Выберите жанры"
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
        }

        SubtitleText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Музыка должна идеально передавать настроение, так давайте настроим её.\nВыберите минимум три жанра"
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
            visible: errorText.visible
        }

        ErrorText {
            id: errorText

            objectName: "errorText"
            width: parent.width
            height: 18
            visible: false
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        Flow {
            objectName: "stylesFlow"
            width: parent.width
            spacing: 10

            Repeater {
                objectName: "styleFlowRepeater"

                delegate: MusicStyle {}
            }
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        PrimaryButton {
            objectName: "chooseButton"
            width: parent.width
            height: 56
            text: "Выбрать"
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        TetriaryButton {
            objectName: "skipButton"
            width: parent.width
            height: 24
            horizontalAlignment: Text.AlignHCenter
            text: "Пропустить"
        }
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        anchors.fill: parent
        z: 1
        visible: false
    }
}
