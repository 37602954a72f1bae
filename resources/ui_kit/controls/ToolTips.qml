import QtQuick 2.15
import QtQuick.Controls 2.15

ToolTip {
    id: root

    visible: parent && parent.hovered
    delay: 500
    timeout: 5000
    leftPadding: 12
    rightPadding: 12

    contentItem: TextLabelSmall {
        text: root.text
    }

    background: Rectangle {
        color: UiKit.screenSecondaryBackgroundColor
        radius: 20
    }
}
