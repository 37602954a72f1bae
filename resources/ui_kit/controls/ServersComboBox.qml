import QtQuick 2.15

Rectangle {
    id: root

    property alias text: label.text

    signal clicked()

    implicitWidth: 120
    implicitHeight: 28
    radius: height / 2
    color: UiKit.serversComboBoxBackgroundColor

    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: arrow.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        color: UiKit.serversComboBoxTextColor
        font.family: UiKit.serversComboBoxTextFont.family
        font.pointSize: UiKit.serversComboBoxTextFontPointSize
        // The box is a share of the window: on the smallest one a region's name shrinks to it
        // before it loses its end.
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: Math.max(1, font.pointSize / 2)
        elide: Text.ElideRight
    }

    Image {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 8
        sourceSize: Qt.size(width, height)
        source: UiKit.serversComboBoxArrowIconSource
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
