import QtQuick 2.15
import QtQuick.Window 2.15

Item {
    id: root

    signal serverChanged()

    Text {
        anchors.left: parent.left
        anchors.right: check.visible ? check.right : parent.right
        anchors.rightMargin: Window.width * 16 / 360
        anchors.verticalCenter: parent.verticalCenter
        text: model.name
        color: UiKit.bottomPopupTextColor
        font.family: UiKit.bottomPopupRowTextFont.family
        font.pointSize: UiKit.bottomPopupRowTextPointSize
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }

    Image {
        id: check
        anchors.right: parent.right
        anchors.rightMargin: 21
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 13
        sourceSize: Qt.size(width, height)
        visible: model.isSelected
        source: UiKit.bottomPopupCheckIconSource
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            model.isSelected = !model.isSelected
            root.serverChanged()
        }
    }
}
