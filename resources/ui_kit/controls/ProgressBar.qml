import QtQuick 2.15

Rectangle {
    id: root

    property real progress: 0.5

    signal mouseAreaReleasedSignal(double progress)

    function setProgress(value) {
        filled.width = value * width
    }

    implicitWidth: 200
    implicitHeight: 4
    color: UiKit.progressBarGrayColor

    Rectangle {
        id: filled
        width: root.progress * root.width
        height: root.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: UiKit.progressBarLeftOrangeGradientColor }
            GradientStop { position: 1; color: UiKit.progressBarRightOrangeGradientColor }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.mouseAreaReleasedSignal(mouse.x / width)
    }
}
