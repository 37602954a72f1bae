import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"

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
            text: "Ошибка"
        }

        Item {
            width: 1
            height: Window.height * 8 / 800
        }

        // Broken where the text breaks, not by the column: its first line is wider than the
        // column of a small window.
        SubtitleText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.NoWrap
            text: "Воспроизведение завершено, ошибка обновления\nрасписания."
        }

        Item {
            width: 1
            height: Window.height * 48 / 800
        }

        PrimaryButton {
            objectName: "retryButton"
            width: parent.width
            height: 56
            text: "Повторить"
        }

        Item {
            width: 1
            height: Window.height * 36 / 800
        }

        TetriaryButton {
            objectName: "cancelButton"
            width: parent.width
            text: "Отмена"
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // Shows that a load runs; the screen itself ignores its buttons meanwhile.
    Rectangle {
        objectName: "fullScreenThrobber"
        anchors.fill: parent
        visible: false
        color: UiKit.transparentBackgroundColor

        Throbber {
            anchors.centerIn: parent
            width: 50
            height: 50
        }
    }
}
