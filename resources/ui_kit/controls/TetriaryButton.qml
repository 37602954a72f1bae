import QtQuick 2.15
import QtQuick.Controls 2.15

Button {
    id: root

    property alias horizontalAlignment: label.horizontalAlignment

    padding: 0
    background: null

    contentItem: Text {
        id: label
        text: root.text
        color: root.pressed || root.hovered ? UiKit.tetriaryButtonPressedTextColor : UiKit.tetriaryButtonTextColor
        font.family: UiKit.tetriaryButtonTextFont.family
        font.pointSize: UiKit.tetriaryButtonTextFontPointSize
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
