import QtQuick 2.15

Text {
    color: UiKit.headerTextColor
    font.family: UiKit.headerTextFont.family
    font.pointSize: UiKit.headerTextFontPointSize
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.WordWrap
}
