import QtQuick 2.15

// A picture row with an arrow at its right end; the whole row is a button.
Item {
    id: root

    property string image
    property string title
    property string body

    signal clicked()

    width: parent ? parent.width : 0
    height: row.height

    // The texts of the row end 8 px before the arrow.
    InfoItemImageView {
        id: row
        width: root.width - arrow.width - 8
        image: root.image
        title: root.title
        body: root.body
    }

    Image {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        sourceSize: Qt.size(width, height)
        source: UiKit.iconArrowImageSource
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
