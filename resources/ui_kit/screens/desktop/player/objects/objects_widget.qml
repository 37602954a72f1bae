import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../../../../controls"
import "../../../../view_delegates"

Rectangle {
    id: root

    readonly property real sideMargin: Window.width * 16 / 360

    function showErrorMessage(message) {
        errorText.text = message
        errorText.visible = true
        searchResultText.visible = false
        labelsRow.visible = true
    }

    function showSearchResultText() {
        searchResultText.visible = true
        errorText.visible = false
        labelsRow.visible = true
    }

    function hideSearchResultText() {
        labelsRow.visible = false
        errorText.visible = false
        searchResultText.visible = false
        noObjectsFoundText.visible = false
        objectsListView.visible = true
    }

    // The notice replaces the whole choice: a refused change comes while the list shows.
    function showPlayerControlDisabledMessage() {
        notice.visible = true
        choice.visible = false
    }

    color: UiKit.screenBackgroundColor

    TextHeadlineSmall {
        id: notice
        objectName: "playerControlDisabledText"
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        text: "Управление из плеера\nзапрещено"
        visible: false
    }

    Item {
        id: choice
        anchors.fill: parent

        TextBodyMedium {
            id: caption
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.sideMargin
            anchors.rightMargin: root.sideMargin
            anchors.top: parent.top
            anchors.topMargin: Window.height * 32 / 800
            text: "Выбрать другой объект"
        }

        SearchObjectView {
            id: search
            objectName: "searchObjectView"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.sideMargin
            anchors.rightMargin: root.sideMargin
            anchors.top: caption.bottom
            anchors.topMargin: 8
            height: 48
        }

        Item {
            id: labelsRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.sideMargin
            anchors.rightMargin: root.sideMargin
            anchors.top: search.bottom
            anchors.topMargin: Window.height * 4 / 800
            height: 28
            visible: false

            ErrorText {
                id: errorText
                objectName: "errorText"
                anchors.fill: parent
                visible: false
            }

            Text {
                id: searchResultText
                objectName: "searchResultText"
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: "Результаты поиска"
                color: UiKit.noObjectsFoundResultsTextColor
                font.family: UiKit.noObjectsFoundResultsFont.family
                font.pointSize: UiKit.noObjectsFoundResultsFontPointSize
                visible: false
            }
        }

        ListView {
            id: objectsListView
            objectName: "objectsListView"

            readonly property bool scrolls: contentHeight > height

            signal objectClicked(int index)

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.sideMargin
            anchors.rightMargin: root.sideMargin
            anchors.top: labelsRow.visible ? labelsRow.bottom : search.bottom
            anchors.topMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            clip: true

            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                policy: objectsListView.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            // The marked row is the object the player is bound to: a click on it changes nothing.
            delegate: ObjectView {
                width: objectsListView.width - (objectsListView.scrolls ? 2 * scrollBar.width : 0)
                radius: 12
                clickEnabled: false

                MouseArea {
                    anchors.fill: parent
                    enabled: !model.isSelected
                    onClicked: objectsListView.objectClicked(index)
                }
            }
        }

        Text {
            id: noObjectsFoundText
            objectName: "noObjectsFoundText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.sideMargin
            anchors.rightMargin: root.sideMargin
            anchors.top: labelsRow.bottom
            anchors.topMargin: 16
            text: "Объекты не найдены"
            color: UiKit.noObjectsFoundNoObjectsTextColor
            font.family: UiKit.noObjectsFoundNoObjectsFont.family
            font.pointSize: UiKit.noObjectsFoundNoObjectsFontPointSize
            wrapMode: Text.Wrap
            visible: false
        }
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        z: 1
        visible: false
    }
}
