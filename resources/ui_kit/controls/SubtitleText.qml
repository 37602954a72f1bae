import QtQuick 2.15

Text {
    color: UiKit.subtitleTextColor
    font.family: UiKit.subtitleTextFont.family
    font.pointSize: UiKit.subtitleTextFontPointSize
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
}
