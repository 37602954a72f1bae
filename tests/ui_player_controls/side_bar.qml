import QtQuick 2.15
import "qrc:/ui_kit/controls"

// The side bar alone, filling the view as in the player shell.
Rectangle {
    color: UiKit.screenBackgroundColor

    SideBar {
        objectName: "sideBar"
    }
}
