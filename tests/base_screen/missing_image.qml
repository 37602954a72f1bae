import QtQuick 2.15

Rectangle {
    color: UiKit.screenBackgroundColor

    Image {
        source: "qrc:/ui_kit/icons/no_such_icon.svg"
    }
}
