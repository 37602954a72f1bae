import QtQuick 2.15
import QtQuick.Controls 2.15

Item {
    id: root

    property Item textField: parent
    // Off for the password field: its menu must not put the password on the clipboard.
    property bool offersCopy: true

    anchors.fill: parent

    function openAt(x, y) {
        var start = textField.selectionStart
        var end = textField.selectionEnd
        var cursor = textField.cursorPosition
        contextMenu.popup(root, x, y)
        // select(a, b) leaves the cursor on b.
        if (cursor === start)
            textField.select(end, start)
        else
            textField.select(start, end)
    }

    function copyText() {
        if (textField.selectedText.length > 0) {
            textField.copy()
            return
        }
        var cursor = textField.cursorPosition
        textField.selectAll()
        textField.copy()
        textField.deselect()
        textField.cursorPosition = cursor
    }

    Component.onCompleted: {
        textField.selectByMouse = true
        if (!offersCopy) {
            contextMenu.removeAction(cutAction)
            contextMenu.removeAction(copyAction)
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: root.openAt(mouse.x, mouse.y)
        onPressAndHold: {
            if (mouse.source === Qt.MouseEventNotSynthesized)
                root.openAt(mouse.x, mouse.y)
        }
    }

    Menu {
        id: contextMenu

        padding: 2
        onClosed: root.textField.forceActiveFocus()
        onActiveFocusChanged: {
            if (activeFocus && opened)
                close()
        }

        background: Rectangle {
            implicitWidth: 204
            color: UiKit.textInputBackgroundColor
            border.width: 2
            border.color: UiKit.textInputFocusedBordedColor
            radius: 20
        }

        delegate: MenuItem {
            id: entry

            readonly property bool first: entry.menu !== null && entry.menu.count > 0 && entry.menu.itemAt(0) === entry
            readonly property bool last: entry.menu !== null && entry.menu.itemAt(entry.menu.count - 1) === entry

            implicitWidth: 200
            implicitHeight: 40
            leftPadding: 8
            rightPadding: 8
            opacity: enabled ? 1 : 0.3

            contentItem: Text {
                text: entry.text
                color: entry.highlighted ? UiKit.textInputBackgroundColor : UiKit.textInputTextColor
                font.family: UiKit.textInputFont.family
                font.pointSize: UiKit.textInputFontPointSize
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }

            // Rounded only where the entry meets the menu's top or bottom edge.
            background: Item {
                visible: entry.highlighted

                Rectangle {
                    anchors.fill: parent
                    radius: 18
                    color: UiKit.textInputTextColor
                }

                Rectangle {
                    width: parent.width
                    height: parent.height / 2
                    visible: !entry.first
                    color: UiKit.textInputTextColor
                }

                Rectangle {
                    y: parent.height / 2
                    width: parent.width
                    height: parent.height / 2
                    visible: !entry.last
                    color: UiKit.textInputTextColor
                }
            }
        }

        // The entries' keys act only on the open menu: the field takes its own keys, and a closed
        // menu must not copy or clear its field while the focus is elsewhere.
        Action {
            id: copyAction
            text: "Копировать"
            shortcut: contextMenu.visible ? StandardKey.Copy : ""
            enabled: root.textField.length > 0
            onTriggered: root.copyText()
        }

        Action {
            text: "Вставить"
            shortcut: contextMenu.visible ? StandardKey.Paste : ""
            enabled: root.textField.canPaste
            onTriggered: root.textField.paste()
        }

        Action {
            id: cutAction
            text: "Вырезать"
            shortcut: contextMenu.visible ? StandardKey.Cut : ""
            enabled: root.textField.selectedText.length > 0
            onTriggered: root.textField.cut()
        }

        Action {
            text: "Очистить"
            shortcut: contextMenu.visible ? StandardKey.Delete : ""
            enabled: root.textField.length > 0
            onTriggered: root.textField.clear()
        }
    }
}
