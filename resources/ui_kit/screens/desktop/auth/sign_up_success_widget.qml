import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../controls"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor

    Column {
        anchors.verticalCenter: parent.verticalCenter
        x: root.width / 3
        width: root.width / 3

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
