import QtQuick 2.15

Text {
    text: "лирано"
    color: UiKit.logoTextColor
    font.family: UiKit.logoTextFont.family
    font.pointSize: UiKit.logoTextFontPointSize
    verticalAlignment: Text.AlignVCenter
}
