import QtQuick 2.15

// A card of rows under an optional header; the screen adds the rows.
Rectangle {
    id: root

    property string header

    function addItem(itemComponent) {
        const item = itemComponent.createObject(column)
        if (!item)
            console.warn("Error creating item")
    }

    height: column.height + 32
    radius: 16
    color: UiKit.listInfoViewBackgroundColor

    Column {
        id: column
        y: 16
        width: parent.width
        spacing: 12

        SubtitleText {
            x: 16
            width: parent.width - 32
            text: root.header
            visible: text.length > 0
        }
    }
}
