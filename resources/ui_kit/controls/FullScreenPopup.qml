import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

Rectangle {
    id: root

    property string headerText
    property string contentText
    property string link: ""
    property real mainMargin: Window.width * 48 / 1280
    property string type
    property int intervalDotLoading: 500
    property int dotMaxCount: 3

    signal closeClicked()

    anchors.fill: parent
    color: UiKit.fullscreenPopupBackgroundColor

    states: State {
        name: "dotLoading"
    }

    onStateChanged: {
        if (state === "dotLoading") {
            dots.header = headerText
            dots.count = 0
            dots.restart()
        } else {
            dots.stop()
        }
    }

    onVisibleChanged: {
        if (!visible) {
            type = ""
            state = ""
        }
    }

    Timer {
        id: dots

        property string header
        property int count: 0

        interval: root.intervalDotLoading
        repeat: true
        onTriggered: {
            count = (count + 1) % (root.dotMaxCount + 1)
            root.headerText = header + ".".repeat(count)
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.closeClicked()
    }

    Rectangle {
        id: card

        readonly property real textWidth: width - 2 * root.mainMargin

        width: root.width * UiKit.fullScreenPopupContentWidthPercent
        height: content.height
        anchors.verticalCenter: parent.verticalCenter
        // Beside the side bar the card is centred on the whole main window.
        x: UiKit.isSmatphone ? (root.width - width) / 2
                             : root.width - width - (Window.width / (1 - UiKit.sideBarScreenWidthPercent) - width) / 2
        radius: 12
        color: UiKit.fullscreenPopupContentBackgroundColor

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: content
            width: parent.width

            Item {
                width: parent.width
                height: 48

                CrossButton {
                    objectName: "crossButton"
                    anchors.right: parent.right
                    width: 48
                    onClicked: root.closeClicked()
                }
            }

            TextHeadlineSmall {
                anchors.horizontalCenter: parent.horizontalCenter
                width: card.textWidth
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.headerText
            }

            Item {
                width: 1
                height: Window.height * 16 / 800
                visible: body.visible
            }

            TextBodyMedium {
                id: body
                anchors.horizontalCenter: parent.horizontalCenter
                width: card.textWidth
                horizontalAlignment: Text.AlignHCenter
                visible: text.length > 0
                text: root.contentText
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                visible: root.link.length > 0

                TetriaryButton {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, card.textWidth - parent.spacing - copyButton.width)
                    height: 40
                    text: root.link
                    onClicked: Qt.openUrlExternally(root.link)
                }

                AbstractButton {
                    id: copyButton
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    onClicked: {
                        clipboard.text = root.link
                        clipboard.selectAll()
                        clipboard.copy()
                    }

                    contentItem: TintedIcon {
                        icon: UiKit.shareLinkIconImageSource
                        color: copyButton.pressed ? UiKit.iconPressedColor : UiKit.iconColor
                    }

                    ToolTips {
                        text: "Копировать ссылку"
                    }
                }
            }

            Item {
                width: 1
                height: Window.height * 48 / 800
            }
        }
    }

    // QML has no clipboard of its own; a hidden text edit reaches the system's.
    TextEdit {
        id: clipboard
        visible: false
    }
}
