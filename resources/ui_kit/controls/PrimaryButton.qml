import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.15

Button {
    id: root

    property bool isDownloadIcon: false

    // The pressed image is the resting look and the other one the pressed look, as designed.
    background: Item {
        implicitWidth: 200
        implicitHeight: 56

        Image {
            id: image
            anchors.fill: parent
            visible: false
            source: root.pressed || root.hovered ? UiKit.primaryButtonBackgroundImageSource
                                                 : UiKit.primaryButtonBackgroundPressedImageSource
        }

        Rectangle {
            id: corners
            anchors.fill: parent
            radius: 20
            visible: false
        }

        OpacityMask {
            anchors.fill: parent
            source: image
            maskSource: corners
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
