import QtQuick 2.15
import QtQuick.Window 2.15
import "../../controls"

Rectangle {
    color: UiKit.screenBackgroundColor

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: parent.width / 3
        anchors.rightMargin: parent.width / 3

        HeaderText {
            objectName: "headerText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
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
            height: Window.height * 48 / 800
        }

        PrimaryButton {
            objectName: "okButton"
            width: parent.width
            height: 56
            text: "Подтвердить"
        }

        Item {
            width: 1
            height: Window.height * 36 / 800
        }

        TetriaryButton {
            objectName: "cancelButton"
            width: parent.width
            height: 24
            text: "Отмена"
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
