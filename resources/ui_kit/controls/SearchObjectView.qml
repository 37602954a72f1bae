import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: root

    property alias text: field.text

    signal searchTextChanged(string newText)

    implicitWidth: 320
    implicitHeight: 56
    radius: height * 20 / 56
    color: UiKit.searchObjectViewBackgroundColor

    Image {
        id: lens
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 17
        height: 17
        sourceSize: Qt.size(width, height)
        source: UiKit.searchObjectViewLensImageSource
    }

    TextField {
        id: field
        anchors.left: lens.right
        anchors.leftMargin: 12
        anchors.right: cross.visible ? cross.left : parent.right
        anchors.rightMargin: 12
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        padding: 0
        background: null
        color: UiKit.searchObjectViewTextColor
        font.family: UiKit.searchObjectViewTextFont.family
        font.pointSize: UiKit.searchObjectViewTextFontPointSize
        verticalAlignment: Text.AlignVCenter
        placeholderText: "Поиск объекта"
        placeholderTextColor: UiKit.searchObjectViewPlaceholderTextColor
        onTextChanged: root.searchTextChanged(text)
    }

    Image {
        id: cross
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        sourceSize: Qt.size(width, height)
        visible: field.length > 0
        source: UiKit.searchObjectViewCrossImageSource

        MouseArea {
            anchors.fill: parent
            onClicked: field.clear()
        }
    }
}
