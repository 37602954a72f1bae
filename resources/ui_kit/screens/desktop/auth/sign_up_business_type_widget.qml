import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../controls"
import "../../../view_delegates"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor

    Item {
        id: navigationBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: UiKit.navBarHeight

        NavBarTitleText {
            anchors.centerIn: parent
            text: "Регистрация"
        }
    }

    ProgressBar {
        id: progressBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navigationBar.bottom
        height: 4
        progress: 0.75
    }

    HeaderText {
        id: header

        anchors.top: progressBar.bottom
        anchors.topMargin: Window.height * 36 / 800
        x: root.width / 4
        width: root.width / 2
        horizontalAlignment: Text.AlignHCenter
        text: "Выберите тип бизнеса"
    }

    SubtitleText {
        id: hint

        anchors.top: header.bottom
        anchors.topMargin: 4
        x: root.width / 4
        width: root.width / 2
        horizontalAlignment: Text.AlignHCenter
        text: "Чтобы мы могли вам рекомендовать\nподходящие плейлисты"
    }

    ErrorText {
        id: errorText

        objectName: "errorText"
        anchors.top: hint.bottom
        anchors.topMargin: 4
        x: root.width / 4
        width: root.width / 2
        height: 18
        visible: false
    }

    ListView {
        id: businessTypesListView

        objectName: "businessTypesListView"
        anchors.top: errorText.visible ? errorText.bottom : hint.bottom
        anchors.topMargin: Window.height * 16 / 800
        anchors.bottom: proceedButton.top
        anchors.bottomMargin: Window.height * 16 / 800
        x: root.width / 4
        width: root.width / 2
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds

        delegate: BusinessType {
            width: ListView.view.width
            height: 96
            iconSize: 56
        }
    }

    PrimaryButton {
        id: proceedButton

        objectName: "proceedButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Window.height * 36 / 800
        x: root.width / 3
        width: root.width / 3
        height: 56
        text: "Далее"
    }

    // After a failed or empty load: the list's request again, or on without a business type,
    // as "Пропустить" of the music styles goes on without styles.
    Column {
        id: loadFailedButtons

        anchors.bottom: parent.bottom
        anchors.bottomMargin: Window.height * 36 / 800
        x: root.width / 3
        width: root.width / 3
        spacing: Window.height * 24 / 800
        visible: false

        PrimaryButton {
            objectName: "retryButton"
            width: parent.width
            height: 56
            text: "Повторить"
        }

        TetriaryButton {
            objectName: "skipButton"
            width: parent.width
            height: 24
            horizontalAlignment: Text.AlignHCenter
            text: "Пропустить"
        }
    }

    states: State {
        name: "loadFailed"
        PropertyChanges { target: businessTypesListView; visible: false }
        PropertyChanges { target: proceedButton; visible: false }
        PropertyChanges { target: loadFailedButtons; visible: true }
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        anchors.fill: parent
        z: 1
        visible: false
    }
}
