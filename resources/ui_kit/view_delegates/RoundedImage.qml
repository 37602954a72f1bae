import QtQuick 2.15

// An image cropped to its item with rounded corners; its placeholder stands in while the image
// is empty, still loading or failed to load. The images load and tell which one shows; a canvas
// paints that one through a rounded path, which every Qt Quick renderer draws (a shader mask
// does not draw under the software renderer). The images keep their default fill and source
// size, so that the canvas's request of the same address is the same pixmap, fetched once.
Item {
    id: root

    property alias source: image.source
    property alias placeholderSource: placeholder.source
    property int fillMode: Image.PreserveAspectCrop
    property real radius: 0

    Image {
        id: placeholder
        objectName: "placeholder"
        anchors.fill: parent
        visible: image.status !== Image.Ready
        opacity: 0
    }

    Image {
        id: image
        objectName: "image"
        anchors.fill: parent
        asynchronous: true
        visible: status === Image.Ready
        opacity: 0
    }

    Canvas {
        id: canvas

        readonly property Image shown: image.visible ? image : placeholder
        readonly property string shownSource: shown.status === Image.Ready ? shown.source : ""

        anchors.fill: parent
        antialiasing: true

        onShownSourceChanged: {
            if (shownSource)
                loadImage(shownSource)
            requestPaint()
        }
        onImageLoaded: requestPaint()

        Connections {
            target: root
            function onRadiusChanged() { canvas.requestPaint() }
            function onFillModeChanged() { canvas.requestPaint() }
        }

        onPaint: {
            var context = getContext("2d")
            context.reset()
            if (!shownSource || !isImageLoaded(shownSource))
                return
            var x = 0, y = 0, drawnWidth = width, drawnHeight = height
            if (root.fillMode === Image.PreserveAspectCrop && shown.implicitWidth > 0 && shown.implicitHeight > 0) {
                var scale = Math.max(width / shown.implicitWidth, height / shown.implicitHeight)
                drawnWidth = shown.implicitWidth * scale
                drawnHeight = shown.implicitHeight * scale
                x = (width - drawnWidth) / 2
                y = (height - drawnHeight) / 2
            }
            context.beginPath()
            context.roundedRect(0, 0, width, height, root.radius, root.radius)
            context.clip()
            context.drawImage(shownSource, x, y, drawnWidth, drawnHeight)
        }
    }
}
