import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../controls"

Rectangle {
    id: root

    color: UiKit.screenBackgroundColor
    focus: true

    Keys.onReturnPressed: signInButton.clicked()
    Keys.onEnterPressed: signInButton.clicked()

    ServersComboBox {
        objectName: "serversComboBox"
        x: Window.width * 24 / 1280
        y: Window.height * 24 / 800
        width: Window.width * 0.15
        height: 48
    }

    // The left half: the logo with the product name and the version beside it, in the middle
    // third of the height.
    Item {
        anchors.left: parent.left
        anchors.right: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        height: root.height / 3

        Row {
            anchors.centerIn: parent
            height: parent.height / 2
            spacing: Window.width * 24 / 1280

            Image {
                width: height
                height: parent.height
                source: UiKit.logoImageSource
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectFit
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter

                LogoText {
                    font.pointSize: UiKit.textLabelLargePointSize
                }

                SubtitleText {
                    objectName: "version"
                    text: "Версия"
                }
            }
        }
    }

    // The right half: the form, centred above the support button.
    Item {
        anchors.left: parent.horizontalCenter
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: supportButton.top

        Column {
            anchors.centerIn: parent
            width: Window.width / 3

            HeaderText {
                width: parent.width
                text: "Вход"
            }

            Item {
                width: 1
                height: Window.height * 4 / 800
            }

            SubtitleText {
                width: parent.width
                text: "Музыка для вашего бизнеса"
            }

            Item {
                width: 1
                height: Window.height * 24 / 800
            }

            TextInput {
                objectName: "loginTextInput"
                width: parent.width
                height: 56
                placeholderText: "Логин"
            }

            Item {
                width: 1
                height: Window.height * 16 / 800
            }

            PasswordInput {
                objectName: "passwordTextInput"
                width: parent.width
                height: 56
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
                id: signInButton

                objectName: "signInButton"
                width: parent.width
                height: 56
                text: "Войти"
            }

            Item {
                width: 1
                height: Window.height * 24 / 800
            }

            SubtitleText {
                width: parent.width
                text: "Нет аккаунта?"
            }

            Item {
                width: 1
                height: Window.height * 4 / 800
            }

            TetriaryButton {
                objectName: "signUpButton"
                width: parent.width
                height: 24
                text: "Зарегистрироваться"
            }
        }
    }

    TetriaryButton {
        id: supportButton

        objectName: "supportButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: parent.width / 4
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Window.height * 48 / 800
        height: 24
        text: "Связаться с поддержкой"
        visible: false
    }

    ChooseServerPopup {
        objectName: "chooseServerPopup"
        anchors.fill: parent
        visible: false
    }

    SupportPopup {
        objectName: "supportPopup"
        anchors.fill: parent
        visible: false
    }

    FullScreenThrobber {
        objectName: "fullThrobberRectangle"
        anchors.fill: parent
        z: 1
        visible: false
    }
}
