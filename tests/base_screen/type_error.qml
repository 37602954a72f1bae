import QtQuick 2.15

Rectangle {
    color: UiKit.screenBackgroundColor

    Component.onCompleted: UiKit.noSuchObject.name
}
