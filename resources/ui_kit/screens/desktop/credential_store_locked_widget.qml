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
            text: "Вход в плеер сохранён, но его пароль хранится в системном хранилище паролей, "
                  + "а оно заблокировано или ещё не запущено.\n\n"
                  + "Плеер ждёт хранилище и проверяет его каждые несколько секунд. Как только оно "
                  + "откроется, воспроизведение начнётся само: ничего нажимать не нужно."
        }
    }
}
