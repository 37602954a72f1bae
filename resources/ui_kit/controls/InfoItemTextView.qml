import QtQuick 2.15

// A title over a body; each shows only when it has text.
Column {
    id: root

    property string title
    property string body

    width: parent ? parent.width : 0
    spacing: 4

    SubtitleText {
        x: 16
        width: root.width - 32
        text: root.title
        visible: text.length > 0
    }

    TextBodySmall {
        x: 16
        width: root.width - 32
        text: root.body
        color: UiKit.textBodySmallColor
        visible: text.length > 0
    }
}
