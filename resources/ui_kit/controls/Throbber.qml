import QtQuick 2.15

Item {
    id: root

    property real lineWidth: width / 6
    property color arcColor: UiKit.throbberColor

    implicitWidth: 50
    implicitHeight: 50

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            var context = getContext("2d")
            context.reset()
            context.lineWidth = root.lineWidth
            context.strokeStyle = root.arcColor
            context.beginPath()
            context.arc(width / 2, height / 2, width / 2 - root.lineWidth / 2, 0, 3 * Math.PI / 2)
            context.stroke()
        }
    }

    // A canvas keeps its picture: a theme switch has to paint it anew.
    Connections {
        target: UiKit
        function onThrobberColorChanged() {
            canvas.requestPaint()
        }
    }

    RotationAnimator {
        target: root
        from: 0
        to: 360
        duration: 777
        loops: Animation.Infinite
        running: root.visible
    }
}
