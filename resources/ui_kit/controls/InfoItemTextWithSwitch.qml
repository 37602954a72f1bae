import QtQuick 2.15

// A title over a body with a switch at the right. The texts wrap: a narrow window must not
// lose the end of a sentence.
Item {
    id: root

    property string title
    property string body
    property alias isSelected: switchView.isSelected
    property alias isSelectable: switchView.isSelectable

    signal selected(bool isSelected)

    width: parent ? parent.width : 0
    height: Math.max(texts.height, switchView.height)

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: switchView.left
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        SubtitleText {
            width: parent.width
            text: root.title
            visible: text.length > 0
        }

        TextBodySmall {
            width: parent.width
            text: root.body
            color: UiKit.textBodySmallColor
            visible: text.length > 0
        }
    }

    SwitchView {
        id: switchView
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        onClicked: root.selected(isSelected)
    }
}
