import QtQuick 2.15

Text {
    color: UiKit.textLabelSmallColor
    font.family: UiKit.textLabelSmallFont.family
    font.pointSize: UiKit.textLabelSmallPointSize
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.WordWrap
}
