import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"

Rectangle {
    color: UiKit.screenBackgroundColor

    HeaderText {
        id: header
        anchors.top: parent.top
        anchors.topMargin: Window.height * 24 / 800
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Window.width * 16 / 360
        anchors.rightMargin: Window.width * 16 / 360
        text: "Ошибка"
    }

    SubtitleText {
        anchors.top: header.bottom
        anchors.topMargin: Window.height * 4 / 800
        anchors.left: header.left
        anchors.right: header.right
        text: "Ошибка обновления расписания.\nВоспроизведение контента невозможно."
    }

    PrimaryButton {
        objectName: "retryButton"
        anchors.bottom: cancelButton.top
        anchors.bottomMargin: Window.height * 16 / 800
        anchors.left: header.left
        anchors.right: header.right
        height: 56
        text: "Повторить"
    }

    TetriaryButton {
        id: cancelButton
        objectName: "cancelButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Window.height * 16 / 800
        anchors.left: header.left
        anchors.right: header.right
        height: 24
        text: "Отмена"
        horizontalAlignment: Text.AlignHCenter
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        visible: false
    }
}
