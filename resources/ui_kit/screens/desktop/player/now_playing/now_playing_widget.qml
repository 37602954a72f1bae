import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor

    LocalTimeWarningView {
        objectName: "localTimeWarningView"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: Window.width * 16 / 360
        anchors.bottomMargin: Window.height * 16 / 800
        width: root.width * 0.66 - 2 * Window.width * 16 / 360
        visible: false
        onNeedClose: visible = false
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        z: 1
        visible: false
    }
}
