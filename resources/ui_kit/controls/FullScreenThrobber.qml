import QtQuick 2.15

Rectangle {
    anchors.fill: parent
    color: UiKit.transparentBackgroundColor

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Throbber {
        anchors.centerIn: parent
        width: 50
        height: 50
    }
}
