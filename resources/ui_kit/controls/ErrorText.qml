import QtQuick 2.15

Item {
    property alias text: label.text

    implicitWidth: icon.width + 4 + label.implicitWidth
    implicitHeight: Math.max(icon.height, label.implicitHeight)

    Image {
        id: icon
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        sourceSize: Qt.size(width, height)
        source: UiKit.errorTextIconSource
    }

    Text {
        id: label
        anchors.left: icon.right
        anchors.leftMargin: 4
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        color: UiKit.errorTextTextColor
        font.family: UiKit.errorTextFont.family
        font.pointSize: UiKit.errorTextTextFontPointSize
        wrapMode: Text.WordWrap
    }
}
