import QtQuick 2.15

Text {
    color: UiKit.textLabelLargeColor
    font.family: UiKit.textLabelLargeFont.family
    font.pointSize: UiKit.textLabelLargePointSize
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.WordWrap
}
