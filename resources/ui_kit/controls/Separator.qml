import QtQuick 2.15

Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: UiKit.separatorColor
}
