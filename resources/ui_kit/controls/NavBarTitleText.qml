import QtQuick 2.15

Text {
    color: UiKit.navBarTitleTextColor
    font.family: UiKit.navBarTitleTextFont.family
    font.pointSize: UiKit.navBarTitleTextFontPointSize
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
