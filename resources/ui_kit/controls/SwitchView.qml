import QtQuick 2.15

Rectangle {
    id: root

    property bool isSelected: false
    property bool isSelectable: true
    property int animDuration: 100

    signal clicked(bool isSelected)

    width: 48
    height: 24
    radius: height / 2
    color: isSelected ? UiKit.switchViewColorSelected : UiKit.switchViewColor

    Behavior on color {
        ColorAnimation { duration: root.animDuration }
    }

    Rectangle {
        x: root.isSelected ? root.width - width - 3 : 3
        y: 2
        width: 20
        height: 20
        radius: 10
        color: UiKit.switchViewIndicatorColor

        Behavior on x {
            NumberAnimation { duration: root.animDuration }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (!root.isSelectable)
                return
            root.isSelected = !root.isSelected
            root.clicked(root.isSelected)
        }
    }
}
