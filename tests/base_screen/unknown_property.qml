import QtQuick 2.15

Rectangle {
    color: UiKit.screenBackgroundColor
    colour: "red"
}
