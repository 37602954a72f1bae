import QtQuick 2.15
import QtQuick.Controls 2.15

// A 24 × 24 icon of the player's bars that acts as a button: tinted while pressed, dimmed while
// disabled, with a tooltip.
AbstractButton {
    id: root

    property string source
    property string toolTipText
    property bool tinted: true

    implicitWidth: 24
    implicitHeight: 24
    padding: 0
    opacity: enabled ? 1 : 0.4

    contentItem: Item {
        Image {
            anchors.fill: parent
            sourceSize: Qt.size(width, height)
            source: root.tinted ? "" : root.source
            visible: !root.tinted
        }

        TintedIcon {
            anchors.fill: parent
            icon: root.tinted ? root.source : ""
            color: root.pressed ? UiKit.iconPressedColor : UiKit.iconColor
            visible: root.tinted
        }
    }

    ToolTips {
        text: root.toolTipText
    }
}
