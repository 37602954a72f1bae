import QtQuick 2.15
import "../../ui_kit/view_delegates"

Rectangle {
    id: root

    property bool clickEnabled: true

    color: UiKit.screenBackgroundColor

    ListView {
        objectName: "view"
        anchors.fill: parent
        anchors.margins: 16

        delegate: ObjectView {
            objectName: "row"
            width: ListView.view.width
            radius: 12
            clickEnabled: root.clickEnabled
        }
    }
}
