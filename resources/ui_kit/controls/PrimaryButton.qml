import QtQuick 2.15
import QtQuick.Controls 2.15

Button {
    id: root

    property bool isDownloadIcon: false

    // The darker gradient is the resting look and the kit's orange one the hovered and pressed
    // look, as designed. The stops name the face by its id: a stop has no parent of its own.
    background: Rectangle {
        id: face

        readonly property bool lit: root.pressed || root.hovered

        implicitWidth: 200
        implicitHeight: 56
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0
                color: face.lit ? UiKit.leftOrangeGradientColor : UiKit.primaryButtonLeftGradientColor
            }
            GradientStop {
                position: 1
                color: face.lit ? UiKit.rightOrangeGradientColor : UiKit.primaryButtonRightGradientColor
            }
        }
    }

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 12

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                sourceSize: Qt.size(width, height)
                visible: root.isDownloadIcon
                source: UiKit.donwloadIconImageSource
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                color: UiKit.primaryButtonNormalTextColor
                font.family: UiKit.primaryButtonTextFont.family
                font.pointSize: UiKit.primaryButtonTextFontPointSize
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
