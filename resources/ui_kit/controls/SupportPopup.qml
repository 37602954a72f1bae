import QtQuick 2.15
import QtQuick.Window 2.15

BottomSheet {
    id: root

    readonly property real sideMargin: Window.width * 16 / 360
    property alias phoneNumber: phoneButton.text
    property alias enablePhoneNumberButton: phoneButton.enabled

    signal clicked()

    Item {
        width: 1
        height: 21
    }

    Text {
        x: root.sideMargin
        width: root.width - 2 * root.sideMargin
        text: "Поддержка"
        color: UiKit.bottomPopupTextColor
        font.family: UiKit.bottomPopupHeaderTextFont.family
        font.pointSize: UiKit.bottomPopupHeaderTextPointSize
    }

    Item {
        width: 1
        height: 21
    }

    TetriaryButton {
        id: phoneButton
        objectName: "phoneNumberText"
        x: root.sideMargin
        width: root.width - 2 * root.sideMargin
        height: 28
        onClicked: root.clicked()
    }

    Item {
        width: 1
        height: 2 * root.radius
    }
}
