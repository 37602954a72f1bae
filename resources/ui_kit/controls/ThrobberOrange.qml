import QtQuick 2.15

Throbber {
    lineWidth: width / 10
    arcColor: UiKit.leftOrangeGradientColor
}
