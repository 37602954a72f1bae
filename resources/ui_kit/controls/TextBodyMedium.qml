import QtQuick 2.15

Text {
    color: UiKit.textBodyMediumColor
    font.family: UiKit.textBodyMediumFont.family
    font.pointSize: UiKit.textBodyMediumPointSize
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.WordWrap
}
