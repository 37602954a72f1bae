import QtQuick 2.15
import "../../ui_kit/view_delegates"

Rectangle {
    color: UiKit.screenBackgroundColor

    Flow {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Repeater {
            objectName: "view"

            delegate: MusicStyle {
                objectName: "row"
            }
        }
    }
}
