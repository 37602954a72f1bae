import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: root

    property alias text: field.text
    property string placeholderText
    property bool isError: false

    signal textEntered(string text)
    signal focusLost()

    implicitWidth: 320
    implicitHeight: 56
    radius: height * 20 / 56
    color: UiKit.textInputBackgroundColor
    border.width: field.activeFocus || isError ? 2 : 0
    border.color: isError ? UiKit.textInputErrorBorderColor : UiKit.textInputFocusedBordedColor

    Text {
        id: hint
        x: field.x + 10
        y: 6
        visible: field.length > 0
        text: root.placeholderText
        color: UiKit.textInputPlaceholderColor
        font.family: UiKit.textInputFont.family
        font.pointSize: UiKit.textLabelSmallPointSize
    }

    TextField {
        id: field
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.top: hint.visible ? hint.bottom : parent.top
        anchors.bottom: parent.bottom
        padding: 0
        background: null
        color: UiKit.textInputTextColor
        font.family: UiKit.textInputFont.family
        font.pointSize: UiKit.textInputFontPointSize
        verticalAlignment: Text.AlignVCenter
        placeholderText: root.placeholderText
        placeholderTextColor: UiKit.textInputPlaceholderColor
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhNoTextHandles | Qt.ImhNoEditMenu
        onTextChanged: {
            root.isError = false
            root.textEntered(text)
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                root.focusLost()
        }

        PopUpMenu {}
    }
}
