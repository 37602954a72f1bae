import QtQuick 2.15
import "../../ui_kit/view_delegates"

Rectangle {
    color: UiKit.screenBackgroundColor

    ListView {
        objectName: "view"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        delegate: VideoTrack {
            objectName: "row"
            height: 42
        }
    }
}
