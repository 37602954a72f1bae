import QtQuick 2.15

// The theme switch of the side bar: the sun on the left in the light theme, the moon on the right
// in the dark one.
Rectangle {
    id: root

    property bool isSelected: false
    property bool isSelectable: true
    property int animDuration: 100

    signal clicked(bool isSelected)

    width: 72
    height: 36
    radius: 12
    state: isSelected ? "dark" : "light"

    Image {
        id: knob
        y: 8
        width: 20
        height: 20
        sourceSize: Qt.size(width, height)
    }

    states: [
        State {
            name: "light"
            PropertyChanges { target: root; color: UiKit.swithThemeLightThemeBackgroundColor }
            PropertyChanges { target: knob; x: 8; source: UiKit.swithThemeLightThemeIconSource }
        },
        State {
            name: "dark"
            PropertyChanges { target: root; color: UiKit.swithThemeDarkThemeBackgroundColor }
            PropertyChanges { target: knob; x: root.width - knob.width - 8; source: UiKit.swithThemeDarkThemeIconSource }
        }
    ]

    transitions: Transition {
        NumberAnimation { target: knob; property: "x"; duration: root.animDuration }
        ColorAnimation { target: root; duration: root.animDuration }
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
