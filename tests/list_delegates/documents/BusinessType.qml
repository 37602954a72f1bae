import QtQuick 2.15
import "../../ui_kit/view_delegates"

Rectangle {
    color: UiKit.screenBackgroundColor

    ListView {
        objectName: "view"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        delegate: BusinessType {
            objectName: "row"
            width: ListView.view.width
        }
    }
}
