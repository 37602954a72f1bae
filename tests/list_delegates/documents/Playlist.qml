import QtQuick 2.15
import "../../ui_kit/view_delegates"

Rectangle {
    color: UiKit.screenBackgroundColor

    GridView {
        objectName: "view"
        anchors.fill: parent
        anchors.margins: 16
        cellWidth: width / 4
        cellHeight: cellWidth + 64

        delegate: Playlist {
            objectName: "row"
            width: GridView.view.cellWidth - 16
        }
    }
}
