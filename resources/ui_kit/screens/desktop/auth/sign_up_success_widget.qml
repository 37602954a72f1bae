import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../controls"

Rectangle {
    color: UiKit.screenBackgroundColor

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: parent.width / 3
        anchors.rightMargin: parent.width / 3

        HeaderText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Регистрация прошла успешно!"
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        SignUpSuccessView {
            objectName: "signUpSuccessView"
            width: parent.width
            height: Window.width * 25 / 360
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        PrimaryButton {
            objectName: "okButton"
            width: parent.width
            height: 56
            text: "Хорошо"
        }
    }
}
