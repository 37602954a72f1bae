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
            text: "Плеер ждёт свою базу данных"
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        SubtitleText {
            objectName: "subtitleText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Файл базы данных плеера (db.sqlite) сейчас занят другой программой, поэтому сохранённый вход "
                  + "пока нельзя прочитать. Плеер проверяет файл каждую секунду и откроется сам, как только файл "
                  + "освободится: ничего нажимать не нужно."
        }
    }
}
