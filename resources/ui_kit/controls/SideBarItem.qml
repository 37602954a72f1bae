import QtQuick 2.15

// One row of the side bar. The side bar sets its height to 48 × its height ratio; icon and label
// scale with it.
Item {
    id: root

    property string icon
    property string label
    property real padding: 0
    property color color: UiKit.sideBarFontColor
    property real iconSize: 24 * height / 48

    signal clicked()

    width: parent ? parent.width : 0
    height: 48

    TintedIcon {
        id: image
        anchors.left: parent.left
        anchors.leftMargin: root.padding
        anchors.verticalCenter: parent.verticalCenter
        width: root.iconSize
        height: root.iconSize
        sourceSize: Qt.size(24, 24)
        icon: root.icon
        color: root.color
    }

    TextBodyMedium {
        anchors.left: image.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: root.padding
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        color: root.color
        font.pointSize: UiKit.textBodyMediumPointSize * root.height / 48
        // The row scales with the window's height, the bar with its width: on a squarer screen
        // (5:4) "Выход из аккаунта" lost its end, so the label shrinks to its row first.
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: Math.max(1, font.pointSize / 2)
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
