import QtQuick 2.15
import QtQuick.Window 2.15

// One regional server in the server-choice sheet; the sheet sizes the row.
Item {
    id: root

    signal serverChanged()

    Text {
        anchors.left: parent.left
        anchors.right: checkMark.visible ? checkMark.right : parent.right
        anchors.rightMargin: Window.width * 16 / 360
        anchors.verticalCenter: parent.verticalCenter
        text: model.name
        color: UiKit.bottomPopupTextColor
        font.family: UiKit.bottomPopupRowTextFont.family
        font.pointSize: UiKit.bottomPopupRowTextPointSize
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Image {
        id: checkMark
        objectName: "checkMark"
        anchors.right: parent.right
        anchors.rightMargin: 21
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 13
        sourceSize: Qt.size(width, height)
        source: UiKit.bottomPopupCheckIconSource
        visible: model.isSelected
    }

    MouseArea {
        anchors.fill: parent
        // The model's single selection decides what stays selected.
        onClicked: {
            model.isSelected = !model.isSelected
            root.serverChanged()
        }
    }
}
