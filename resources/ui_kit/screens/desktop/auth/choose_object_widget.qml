import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../../../controls"
import "../../../view_delegates"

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
    }

    color: UiKit.screenBackgroundColor

    Keys.onReturnPressed: chooseButton.clicked()
    Keys.onEnterPressed: chooseButton.clicked()

    Item {
        id: navigationBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: UiKit.navBarHeight
        z: 1

        BackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: root.sideMargin - 15
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
        }

        NavBarTitleText {
            anchors.centerIn: parent
            text: "Выберите объект"
        }
    }

    SubtitleText {
        id: hint
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        anchors.top: navigationBar.bottom
        anchors.topMargin: Window.height * 4 / 800
        text: "На этом объекте будет проигрываться музыка"
    }

    SearchObjectView {
        id: search
        objectName: "searchObjectView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        anchors.top: hint.bottom
        anchors.topMargin: 6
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

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        anchors.top: labelsRow.visible ? labelsRow.bottom : search.bottom
        anchors.topMargin: 16
        anchors.bottom: chooseButton.top
        anchors.bottomMargin: 16
        clip: true
        focus: true

        // The current row is the selected one: row 0 at first, then as the arrow keys move it.
        onCurrentIndexChanged: model.setSelected(currentIndex)

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            policy: objectsListView.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: ObjectView {
            width: objectsListView.width - (objectsListView.scrolls ? 2 * scrollBar.width : 0)
            radius: 12
        }
    }

    Text {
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

    PrimaryButton {
        id: chooseButton
        objectName: "chooseButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Window.height * 16 / 800
        width: Window.width / 3
        height: 56
        text: "Выбрать"
    }

    FullScreenThrobber {
        objectName: "fullThrobberRectangle"
        anchors.fill: parent
        z: 1
        visible: false
    }
}
