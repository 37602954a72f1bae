import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: root

    property alias serverText: serverBox.text
    property alias text: field.text
    property alias countryCode: code.text
    property bool isError: false

    signal serverClicked()

    implicitWidth: 320
    implicitHeight: 56
    radius: height * 20 / 56
    color: UiKit.textInputBackgroundColor
    border.width: field.activeFocus || isError ? 2 : 0
    border.color: isError ? UiKit.textInputErrorBorderColor : UiKit.textInputFocusedBordedColor

    Text {
        x: serverBox.x + serverBox.radius / 2
        anchors.bottom: serverBox.top
        anchors.bottomMargin: 4
        text: "Номер телефона"
        color: UiKit.textInputPlaceholderColor
        font.family: UiKit.textInputFont.family
        font.pointSize: UiKit.textLabelSmallPointSize
    }

    ServersComboBox {
        id: serverBox
        x: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        width: root.width * 0.3
        height: 28
        onClicked: root.serverClicked()
    }

    Text {
        id: code
        objectName: "countryCode"
        anchors.left: serverBox.right
        anchors.leftMargin: 12
        anchors.verticalCenter: serverBox.verticalCenter
        color: UiKit.textInputTextColor
        font.family: UiKit.textInputFont.family
        font.pointSize: UiKit.textInputFontPointSize
    }

    TextField {
        id: field
        anchors.left: code.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: serverBox.verticalCenter
        height: root.height / 2
        padding: 0
        background: null
        color: UiKit.textInputTextColor
        font.family: UiKit.textInputFont.family
        font.pointSize: UiKit.textInputFontPointSize
        verticalAlignment: Text.AlignVCenter
        placeholderText: "999 999 99 99"
        placeholderTextColor: UiKit.textInputPlaceholderColor
        inputMethodHints: Qt.ImhDialableCharactersOnly
        validator: RegularExpressionValidator {
            regularExpression: /^\d{10}$/
        }
        onTextChanged: root.isError = false

        PopUpMenu {}
    }
}
