import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../controls"
import "../../../view_delegates"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor
    focus: true

    Keys.onReturnPressed: proceedButton.clicked()
    Keys.onEnterPressed: proceedButton.clicked()

    Item {
        id: navigationBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: UiKit.navBarHeight

        BackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
        }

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
        progress: 0.25
    }

    Column {
        id: form

        anchors.centerIn: parent
        width: Window.width / 3

        HeaderText {
            width: parent.width
            text: "Регистрация"
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
        }

        SubtitleText {
            width: parent.width
            text: "Создание нового аккаунта"
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        PhoneInputDesktop {
            id: phoneInput

            objectName: "phoneInput"
            width: parent.width
            height: 56
            // Away from every text field, so that none keeps the keyboard while the popup shows.
            onServerClicked: phoneInput.forceActiveFocus()
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        TextInput {
            id: cityTextInput

            objectName: "cityTextInput"
            width: parent.width
            height: 56
            placeholderText: "Город"
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
        }

        ErrorText {
            objectName: "errorText"
            width: parent.width
            height: 28
            visible: false
        }

        Item {
            width: 1
            height: Window.height * 16 / 800
        }

        PrimaryButton {
            id: proceedButton

            objectName: "proceedButton"
            width: parent.width
            height: 56
            text: "Продолжить"
        }

        Item {
            width: 1
            height: Window.height * 24 / 800
        }

        SubtitleText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Уже есть аккаунт?"
        }

        Item {
            width: 1
            height: Window.height * 4 / 800
        }

        TetriaryButton {
            objectName: "signInButton"
            width: parent.width
            height: 24
            horizontalAlignment: Text.AlignHCenter
            text: "Войти"
        }
    }

    // The suggestions hang from the city field, over the rest of the form.
    Rectangle {
        objectName: "citiesRectangle"
        x: form.x
        y: form.y + cityTextInput.y + cityTextInput.height
        z: 2
        width: form.width
        height: Math.min(citiesListView.contentHeight + 2 * border.width, root.height - y)
        radius: 20
        border.width: 2
        border.color: UiKit.textInputFocusedBordedColor
        color: UiKit.textInputBackgroundColor
        visible: false

        ListView {
            id: citiesListView

            objectName: "citiesListView"

            signal cityClicked(int index)

            anchors.fill: parent
            anchors.margins: parent.border.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            delegate: StringDelegate {
                width: citiesListView.width
                height: 48
                separatorVisible: index < citiesListView.count - 1
                onClicked: citiesListView.cityClicked(index)
            }
        }
    }

    ChooseServerPopup {
        objectName: "chooseServerPopup"
        anchors.fill: parent
        z: 2
        visible: false
    }

    FullScreenThrobber {
        objectName: "fullscreenThrobber"
        anchors.fill: parent
        z: 2
        visible: false
    }
}
