import QtQuick 2.15

// The sheet of the bottom popups: it rises from below the view over a dimmed page. The content
// goes into its column; its lower rounded edge stays below the view.
Item {
    id: root

    property int animationDuration: 200
    property int radius: 26
    property alias spacing: column.spacing
    default property alias content: column.data

    state: "close"
    visible: false

    onStateChanged: {
        if (state === "open") {
            hideTimer.stop()
            visible = true
        } else if (state === "close") {
            hideTimer.restart()
        }
    }

    Timer {
        id: hideTimer
        interval: root.animationDuration
        onTriggered: root.visible = false
    }

    Rectangle {
        id: dimming
        anchors.fill: parent

        MouseArea {
            anchors.fill: parent
            onClicked: root.state = "close"
        }
    }

    Rectangle {
        id: sheet
        width: root.width
        height: column.height + root.radius
        radius: root.radius
        color: UiKit.bottomPopupBackgroundColor

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width
        }
    }

    states: [
        State {
            name: "open"
            PropertyChanges { target: sheet; y: root.height - sheet.height + root.radius }
            PropertyChanges { target: dimming; color: UiKit.transparentBackgroundColor }
        },
        State {
            name: "close"
            PropertyChanges { target: sheet; y: root.height }
            PropertyChanges { target: dimming; color: "transparent" }
        }
    ]

    transitions: Transition {
        NumberAnimation { target: sheet; property: "y"; duration: root.animationDuration }
        ColorAnimation { target: dimming; duration: root.animationDuration }
    }
}
