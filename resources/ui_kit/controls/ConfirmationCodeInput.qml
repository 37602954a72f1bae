import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: root

    property alias text: field.text
    property bool isError: false
    property bool isSuccess: false

    signal codeChanged(string code)

    implicitWidth: 320
    implicitHeight: 56
    radius: height * 20 / 56
    color: UiKit.confirmationCodeInputBackgroundColor
    border.width: field.activeFocus || isError ? 2 : 0
    border.color: isError ? UiKit.confirmationCodeInputErrorBorderColor
                          : isSuccess ? UiKit.confirmationCodeInputSuccessBorderColor
                                      : UiKit.confirmationCodeInputFocusedBordedColor

    TextField {
        id: field
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        padding: 0
        background: null
        color: UiKit.confirmationCodeInputTextColor
        font.family: UiKit.confirmationCodeInputFont.family
        font.pointSize: UiKit.confirmationCodeInputFontPointSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        placeholderText: "_ _ _ _ _"
        placeholderTextColor: UiKit.confirmationCodeInputPlaceholderColor
        inputMethodHints: Qt.ImhDigitsOnly
        onTextChanged: {
            root.isError = false
            root.codeChanged(text)
        }

        PopUpMenu {}
    }
}
