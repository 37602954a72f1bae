import QtQuick 2.15

Text {
    color: UiKit.textBodySmallColor
    font.family: UiKit.textBodySmallFont.family
    font.pointSize: UiKit.textBodySmallPointSize
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.WordWrap
}
