import QtQuick 2.15
import QtQuick.Controls 2.15
import "../view_delegates"

Button {
    id: root

    property bool isDownloadIcon: false

    // The pressed image is the resting look and the other one the pressed look, as designed.
    background: RoundedImage {
        implicitWidth: 200
        implicitHeight: 56
        radius: 20
        source: root.pressed || root.hovered ? UiKit.primaryButtonBackgroundImageSource
                                             : UiKit.primaryButtonBackgroundPressedImageSource
        fillMode: Image.Stretch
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
