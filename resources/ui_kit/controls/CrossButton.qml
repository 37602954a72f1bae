import QtQuick 2.15

Item {
    id: root

    property bool isReverseColor: false

    signal clicked()

    implicitWidth: 48
    height: width

    Image {
        anchors.centerIn: parent
        width: 16
        height: 16
        sourceSize: Qt.size(width, height)
        source: root.isReverseColor ? UiKit.crossButtonImageReverseSource : UiKit.crossButtonImageSource
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
