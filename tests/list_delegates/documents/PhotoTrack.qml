import QtQuick 2.15
import "../../ui_kit/view_delegates"

Rectangle {
    color: UiKit.screenBackgroundColor

    GridView {
        objectName: "view"
        anchors.fill: parent
        anchors.margins: 16
        cellWidth: width / 4
        cellHeight: cellWidth

        delegate: PhotoTrack {
            objectName: "row"
            width: GridView.view.cellWidth - 16
            height: GridView.view.cellHeight - 16
        }
    }
}
