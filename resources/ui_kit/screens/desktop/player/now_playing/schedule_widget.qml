import QtQuick 2.15
import "../../../../controls"

Rectangle {
    color: UiKit.screenSecondaryBackgroundColor

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        z: 1
        visible: false
    }
}
