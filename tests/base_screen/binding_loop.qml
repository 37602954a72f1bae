import QtQuick 2.15

Rectangle {
    color: UiKit.screenBackgroundColor

    Item {
        width: height
        height: width + 1
    }
}
