import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
import QtQuick.Window 2.15
import "../../../controls"
import "../../../view_delegates"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor

    Item {
        id: navigationBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: UiKit.navBarHeight

        BackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
        }

        NavBarTitleText {
            anchors.centerIn: parent
            text: "Регистрация"
        }
    }

    ProgressBar {
        id: progressBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navigationBar.bottom
        height: 4
        progress: 336 / 360
    }

    // The column stays centred; with many styles the chips scroll, so that the column keeps
    // clear of the bar and the buttons stay in the window.
    Column {
        id: column

        readonly property real smallGap: Window.height * 4 / 800
        readonly property real gap: Window.height * 24 / 800
        readonly property real others: header.height + smallGap + hint.height
                                       + (errorText.visible ? smallGap + errorText.height : 0)
                                       + 3 * gap + chooseButton.height + gap + skipButton.height

        anchors.verticalCenter: parent.verticalCenter
        x: root.width / 3
        width: root.width / 3

        HeaderText {
            id: header
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Выберите жанры"
        }

        Item {
            width: 1
            height: column.smallGap
        }

        SubtitleText {
            id: hint
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Музыка должна идеально передавать настроение, так давайте настроим её.\nВыберите минимум три жанра"
        }

        Item {
            width: 1
            height: column.smallGap
            visible: errorText.visible
        }

        ErrorText {
            id: errorText

            objectName: "errorText"
            width: parent.width
            height: 18
            visible: false
        }

        Item {
            width: 1
            height: column.gap
        }

        Flickable {
            id: stylesView

            objectName: "stylesView"
            width: parent.width
            // The centred column keeps a gap below the bar and as much above the bottom; what the
            // rest of it leaves is the chips' room, one row at least.
            height: Math.min(stylesFlow.height,
                             Math.max(48, root.height - 2 * (progressBar.y + progressBar.height + column.gap)
                                          - column.others))
            contentHeight: stylesFlow.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: stylesView.contentHeight > stylesView.height ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
            }

            Flow {
                id: stylesFlow

                objectName: "stylesFlow"
                width: parent.width
                spacing: 10

                Repeater {
                    objectName: "styleFlowRepeater"

                    delegate: MusicStyle {}
                }
            }
        }

        Item {
            width: 1
            height: column.gap
        }

        PrimaryButton {
            id: chooseButton

            objectName: "chooseButton"
            width: parent.width
            height: 56
            text: "Выбрать"
        }

        Item {
            width: 1
            height: column.gap
        }

        TetriaryButton {
            id: skipButton

            objectName: "skipButton"
            width: parent.width
            height: 24
            horizontalAlignment: Text.AlignHCenter
            text: "Пропустить"
        }
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        anchors.fill: parent
        z: 1
        visible: false
    }
}
