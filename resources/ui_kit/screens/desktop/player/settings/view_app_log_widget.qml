import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"

// States: "loading" while the log is read, "display" once its rows (or nothing) are shown.
Rectangle {
    id: root

    // Only the last part of a long log is shown; the note at the top of the list says so.
    property bool partShown: false

    color: UiKit.screenBackgroundColor
    state: "loading"

    states: [
        State {
            name: "loading"
            PropertyChanges { target: loadingThrobber; visible: true }
            PropertyChanges { target: listView; visible: false }
        },
        State {
            name: "display"
        }
    ]

    Item {
        id: navigationBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: UiKit.navBarHeight

        BackButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
        }

        NavBarTitleText {
            anchors.left: backButton.right
            anchors.right: parent.right
            anchors.rightMargin: 48
            anchors.verticalCenter: parent.verticalCenter
            text: "Лог приложения"
        }
    }

    ListView {
        id: listView
        objectName: "listView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navigationBar.bottom
        anchors.bottom: shareButton.top
        anchors.bottomMargin: 16
        clip: true
        reuseItems: true

        header: TextBodySmall {
            objectName: "partNoteText"
            x: 16
            width: listView.width - 32
            height: visible ? implicitHeight + 16 : 0
            verticalAlignment: Text.AlignTop
            visible: root.partShown
            text: "Показана последняя часть лога. Полный лог можно сохранить кнопкой «Поделиться»."
        }

        // Log lines are plain text: a "<" in a line is shown, not read as markup. A line without
        // blanks wraps anywhere rather than running off the screen.
        delegate: TextBodySmall {
            x: 16
            width: listView.width - 32
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: UiKit.textBodySmallColor
            text: model.rowValue
        }
    }

    Throbber {
        id: loadingThrobber
        objectName: "loadingThrobber"
        anchors.centerIn: listView
        width: 50
        height: 50
        visible: false
    }

    DirectionArrowView {
        objectName: "arrowUp"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: navigationBar.bottom
        anchors.topMargin: 16
        rotation: 90
        visible: listView.visible && !listView.atYBeginning
        onClicked: listView.positionViewAtBeginning()
    }

    DirectionArrowView {
        objectName: "arrowDown"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: shareButton.top
        anchors.bottomMargin: 16
        rotation: -90
        visible: listView.visible && !listView.atYEnd
        onClicked: listView.positionViewAtEnd()
    }

    PrimaryButton {
        id: shareButton
        objectName: "shareButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Window.width * 16 / 360
        width: Window.width / 3
        height: 56
        text: "Поделиться"
    }
}
