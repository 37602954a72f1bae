import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"
import "../../../../view_delegates"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor

    Item {
        id: navigationBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: UiKit.navBarHeight
        z: 1

        CrossButton {
            objectName: "crossButton"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: Window.width * 16 / 360
            width: 48
        }
    }

    Rectangle {
        id: alert
        objectName: "alert"
        anchors.top: navigationBar.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.width / 4
        anchors.rightMargin: root.width / 4
        height: alertRow.height + 2 * 12
        radius: 8
        color: UiKit.listInfoViewBackgroundColor

        Row {
            id: alertRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 12
            spacing: 21

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 8
                color: UiKit.attentionIconBackgroundColor

                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize: Qt.size(width, height)
                    source: UiKit.attentionIconImageSource
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: alertRow.width - 40 - alertRow.spacing

                TextHeadlineSmall {
                    width: parent.width
                    text: "Установка рекламы"
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }

                TextLabelSmall {
                    width: parent.width
                    text: "Рекламный ролик можно создать и установить на объект в веб-версии"
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
            }
        }
    }

    ListView {
        objectName: "listView"
        anchors.top: alert.bottom
        anchors.topMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.width / 4
        anchors.rightMargin: root.width / 4
        clip: true
        spacing: 12
        delegate: AdView {
            width: ListView.view.width
        }
    }

    HeaderText {
        objectName: "noAdsHeaderText"
        anchors.bottom: noAdsSubtitleText.top
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.width / 4
        anchors.rightMargin: root.width / 4
        text: "Реклама не установлена"
    }

    SubtitleText {
        id: noAdsSubtitleText
        objectName: "noAdsSubtitleText"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.width / 4
        anchors.rightMargin: root.width / 4
        text: "Рекламный ролик можно создать\nи установить на объект в веб-версии"
    }

    PrimaryButton {
        objectName: "backButton"
        anchors.top: noAdsSubtitleText.bottom
        anchors.topMargin: Window.width * 32 / 360
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.width / 3
        anchors.rightMargin: root.width / 3
        height: 56
        text: "Вернуться на главную"
    }
}
