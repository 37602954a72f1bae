import QtQuick 2.15
import QtQuick.Window 2.15

// One business type offered at registration, with the icon of the current theme.
Rectangle {
    id: root

    property int iconSize: 24

    height: 48
    radius: 12
    color: model.isSelected ? UiKit.businessTypeViewSelectedBackgroundColor : UiKit.businessTypeViewBackgroundColor

    Image {
        id: icon
        objectName: "icon"
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: root.iconSize
        height: root.iconSize
        sourceSize: Qt.size(width, height)
        source: UiKit.isDarkTheme ? model.darkThemeIconUrl : model.lightThemeIconUrl
        asynchronous: true
    }

    Text {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: checkMark.visible ? checkMark.right : parent.right
        anchors.rightMargin: Window.width * 16 / 360
        anchors.verticalCenter: parent.verticalCenter
        text: model.name
        color: UiKit.businessTypeViewTextColor
        font.family: UiKit.businessTypeViewTextFont.family
        font.pointSize: UiKit.businessTypeViewTextFontPointSize
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }

    Image {
        id: checkMark
        objectName: "checkMark"
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 13
        sourceSize: Qt.size(width, height)
        source: UiKit.bottomPopupCheckIconSource
        visible: model.isSelected
    }

    MouseArea {
        anchors.fill: parent
        // The model keeps one row selected at most.
        onClicked: model.isSelected = !model.isSelected
    }
}
