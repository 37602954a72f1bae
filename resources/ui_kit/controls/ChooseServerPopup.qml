import QtQuick 2.15
import QtQuick.Window 2.15
import "../view_delegates"

BottomSheet {
    id: root

    property alias model: regions.model

    signal serverChanged()

    spacing: 8

    Item {
        width: 1
        height: 21
    }

    Text {
        x: 16
        text: "Выбор страны"
        color: UiKit.bottomPopupTextColor
        font.family: UiKit.bottomPopupHeaderTextFont.family
        font.pointSize: UiKit.bottomPopupHeaderTextPointSize
    }

    Repeater {
        id: regions

        delegate: Region {
            x: Window.width * 16 / 360
            width: root.width - 2 * x
            height: 28
            onServerChanged: root.serverChanged()
        }
    }

    Item {
        width: 1
        height: 26
    }
}
