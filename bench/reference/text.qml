import QtQuick 2.15

Rectangle {
    color: "#1C1917"

    Text {
        anchors.centerIn: parent
        text: "Вход"
        color: "white"
        font.pointSize: 34
    }
}
