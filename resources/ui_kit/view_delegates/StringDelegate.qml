import QtQuick 2.15

// One text row of a drop-down or a plain list; the list sets the height.
Item {
    id: root

    property alias separatorVisible: separator.visible

    signal clicked(int index)

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: separator.top
        text: model.name
        color: UiKit.textInputTextColor
        font.family: UiKit.textInputFont.family
        font.pointSize: UiKit.textInputFontPointSize
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Rectangle {
        id: separator
        objectName: "separator"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 2
        color: UiKit.textInputPlaceholderColor
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked(index)
    }
}
