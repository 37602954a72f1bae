import QtQuick 2.15
import QtQuick.Window 2.15
import "../../controls"

Rectangle {
    color: UiKit.screenBackgroundColor

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: parent.width / 4
        anchors.rightMargin: parent.width / 4

        Throbber {
            objectName: "waitingThrobber"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 50
            height: 50
        }

        Item {
            width: 1
            height: Window.height * 32 / 800
        }

        HeaderText {
            objectName: "headerText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Хранилище паролей заблокировано"
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        SubtitleText {
            objectName: "subtitleText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
        }

        Item {
            width: 1
            height: Window.height * 32 / 800
        }

        // Puts up the desktop's dialog for the store's password.
        PrimaryButton {
            objectName: "unlockButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width / 2
            height: 56
            text: "Разблокировать"
        }

        Item {
            width: 1
            height: Window.height * 48 / 800
        }

        TextBodyMedium {
            objectName: "signInAgainText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Если хранилище не откроется никогда (например, его пароль забыт), войдите в плеер заново."
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        OutlineButton {
            objectName: "signInAgainButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width / 2
            height: 56
            text: "Войти заново"
        }
    }
}
