import QtQuick 2.15
import "../../ui_kit/view_delegates"

// The rows of the server-choice sheet, as it lays them out.
Rectangle {
    id: root

    signal serverChanged(int row, bool selected)

    color: UiKit.screenBackgroundColor

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Repeater {
            objectName: "view"

            delegate: Region {
                objectName: "row"
                width: parent.width
                height: 28
                // What the screen reads when the row reports its selection.
                onServerChanged: root.serverChanged(index, model.isSelected)
            }
        }
    }
}
