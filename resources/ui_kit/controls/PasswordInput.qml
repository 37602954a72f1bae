import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: root

    property alias text: field.text
    property bool isError: false
    property bool secureNow: true

    implicitWidth: 320
    implicitHeight: 56
    radius: height * 20 / 56
    color: UiKit.passwordInputBackgroundColor
    border.width: field.activeFocus || isError ? 2 : 0
    border.color: isError ? UiKit.passwordInputErrorBorderColor : UiKit.passwordInputFocusedBordedColor

    Text {
        id: hint
        x: field.x + 10
        y: 6
        visible: field.length > 0
        text: field.placeholderText
        color: UiKit.passwordInputPlaceholderColor
        font.family: UiKit.passwordInputFont.family
        font.pointSize: UiKit.textLabelSmallPointSize
    }

    TextField {
        id: field
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: eye.left
        anchors.rightMargin: 12
        anchors.top: hint.visible ? hint.bottom : parent.top
        anchors.bottom: parent.bottom
        padding: 0
        background: null
        color: UiKit.passwordInputTextColor
        font.family: UiKit.passwordInputFont.family
        font.pointSize: UiKit.passwordInputFontPointSize
        verticalAlignment: Text.AlignVCenter
        placeholderText: "Пароль"
        placeholderTextColor: UiKit.passwordInputPlaceholderColor
        echoMode: root.secureNow ? TextField.Password : TextField.Normal
        onTextChanged: root.isError = false

        PopUpMenu {
            offersCopy: false
        }
    }

    Image {
        id: eye
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: root.secureNow ? 10 : 20
        sourceSize: Qt.size(width, height)
        source: root.secureNow ? UiKit.passwordInputClosedEyeIconSource : UiKit.passwordInputOpenedEyeIconSource

        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            onClicked: root.secureNow = !root.secureNow
        }
    }
}
