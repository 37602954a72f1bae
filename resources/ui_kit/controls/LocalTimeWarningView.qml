import QtQuick 2.15
import QtQuick.Window 2.15

// The banner that asks the user to check the computer's clock. Flicked sideways far enough it
// asks to be closed, once.
Flickable {
    id: root

    property bool isClosed: false

    signal detailsClicked()
    signal needClose()

    height: banner.height
    contentWidth: width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds

    onContentXChanged: {
        if (!isClosed && Math.abs(contentX) > width * 0.15) {
            isClosed = true
            needClose()
        }
    }

    Rectangle {
        id: banner
        width: root.width
        height: message.height + 2 * Window.height * 14 / 800
        radius: 20
        color: UiKit.localTimeWarningViewBackgroundColor

        SubtitleText {
            id: message
            anchors.left: parent.left
            anchors.leftMargin: Window.width * 16 / 360
            anchors.right: details.left
            anchors.rightMargin: Window.width * 8 / 360
            anchors.verticalCenter: parent.verticalCenter
            text: "Убедитесь, что на устройстве верно выставлено время. Это важно для лицензии"
            color: UiKit.localTimeWarningViewTextColor
            font.pointSize: UiKit.localTimeWarningViewTextPointSize
            wrapMode: Text.WordWrap
        }

        Item {
            id: details
            anchors.right: cross.left
            anchors.rightMargin: Window.width * 8 / 360
            anchors.verticalCenter: parent.verticalCenter
            width: detailsText.implicitWidth
            height: detailsText.implicitHeight

            SubtitleText {
                id: detailsText
                text: "Подробнее"
                font.pointSize: UiKit.localTimeWarningViewButtonTextPointSize
                visible: false
            }

            // The text in a gradient, painted: the software renderer draws no shader effects.
            Canvas {
                anchors.fill: parent
                antialiasing: true

                onPaint: {
                    var context = getContext("2d")
                    context.reset()
                    var gradient = context.createLinearGradient(0, 0, width, 0)
                    gradient.addColorStop(0, UiKit.localTimeWarningViewButtonLeftGradientColor)
                    gradient.addColorStop(1, UiKit.localTimeWarningViewButtonRightGradientColor)
                    context.fillStyle = gradient
                    context.font = detailsText.font.pointSize + "pt \"" + detailsText.font.family + "\""
                    context.textBaseline = "middle"
                    context.fillText(detailsText.text, 0, height / 2)
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: root.detailsClicked()
            }
        }

        CrossButton {
            id: cross
            anchors.top: parent.top
            anchors.right: parent.right
            width: 48
            isReverseColor: true
            onClicked: root.needClose()
        }
    }
}
