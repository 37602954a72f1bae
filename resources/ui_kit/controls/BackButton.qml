import QtQuick 2.15

Item {
    id: root

    property bool isReverseColor: false

    signal clicked()

    implicitWidth: 48
    implicitHeight: 48

    Image {
        anchors.centerIn: parent
        width: 18
        height: 12
        sourceSize: Qt.size(width, height)
        source: root.isReverseColor ? UiKit.backButtonReverseColorIconSource : UiKit.backButtonIconSource
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
