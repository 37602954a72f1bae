import QtQuick 2.15
import QtQuick.Controls 2.15

Button {
    id: root

    property alias elide: label.elide

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 56
        radius: height * 20 / 56
        color: root.pressed || root.hovered ? UiKit.outlineButtonBackgroudnPressedColor : "transparent"
        border.width: 1.5
        border.color: UiKit.outlineButtonBorderColor
    }

    contentItem: Text {
        id: label
        text: root.text
        color: root.pressed || root.hovered ? UiKit.outlineButtonFontPressedColor : UiKit.outlineButtonFontColor
        font.family: UiKit.outlineButtonFont.family
        font.pointSize: UiKit.outlineButtonFontPointSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
