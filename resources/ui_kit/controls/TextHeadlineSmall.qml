import QtQuick 2.15

Text {
    property bool isError: false

    color: isError ? UiKit.textHeadlineSmallErrorColor : UiKit.textHeadlinelSmallColor
    font.family: UiKit.textHeadlinelSmallFont.family
    font.pointSize: UiKit.textHeadlinelSmallPointSize
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
}
