import QtQuick 2.15
import "../../ui_kit/view_delegates"

Rectangle {
    color: UiKit.screenBackgroundColor

    ListView {
        objectName: "view"
        anchors.fill: parent
        anchors.margins: 16

        delegate: StringDelegate {
            objectName: "row"
            width: ListView.view.width
            height: 48
            separatorVisible: index < ListView.view.count - 1
        }
    }
}
