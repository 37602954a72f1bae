import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../controls"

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
        progress: 0.5
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: navigationBar.bottom
        anchors.topMargin: Window.height * 0.15
        width: Window.width / 3

        HeaderText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Код из смс"
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
        }

        SubtitleText {
            objectName: "phoneNumberText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
        }

        Item {
            width: 1
            height: Window.height * 8 / 800
        }

        TetriaryButton {
            objectName: "changeNumberButton"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 24
            text: "Изменить номер"
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        ConfirmationCodeInput {
            objectName: "codeInput"
            width: parent.width
            height: 56
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
        }

        ErrorText {
            objectName: "errorText"
            width: parent.width
            height: 18
            visible: false
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        PrimaryButton {
            objectName: "proceedButton"
            width: parent.width
            height: 56
            text: "Отправить код"
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        Item {
            objectName: "throbberRectangle"
            width: parent.width
            height: 48
            visible: false

            Throbber {
                anchors.centerIn: parent
                width: 27
                height: 27
            }
        }

        SubtitleText {
            objectName: "noCodeReceivedText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Не приходит код?"
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
        }

        SubtitleText {
            objectName: "sendAgainText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Запросить повторно через"
        }

        TetriaryButton {
            objectName: "sendAgainButton"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 24
            text: "Запросить повторно"
            visible: false
        }
    }

    FullScreenThrobber {
        objectName: "fullscreenThrobber"
        anchors.fill: parent
        z: 1
        visible: false
    }
}
