import QtQuick 2.15
import sideBarItems 1.0
import "../../../controls"

// The side bar of the player shell, and the overlay that dims it while the now-playing page
// shows its full-screen popup.
Item {
    id: root

    objectName: "root"

    signal blackoutClicked()

    function activatePlayerButton() {
        sideBar.currentItem = SideBarItems.PLAYER
    }

    function highlightNoItem() {
        sideBar.currentItem = -1
    }

    SideBar {
        id: sideBar

        objectName: "sideBar"
    }

    Rectangle {
        id: blackout

        objectName: "blackout"
        anchors.fill: parent
        color: UiKit.transparentBackgroundColor
        visible: false

        MouseArea {
            anchors.fill: parent
            onReleased: {
                root.blackoutClicked()
                blackout.visible = false
            }
        }
    }
}
