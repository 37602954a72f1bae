import QtQuick 2.15
import QtQuick.Window 2.15
import "qrc:/ui_kit/controls"

// Every control of the kit on one page, as the screens place them.
Rectangle {
    id: root
    color: UiKit.screenBackgroundColor

    ListModel {
        id: regions
        ListElement {
            identifier: 1; name: "Россия"; url: "https://ru.example.test/"; email: "support@ru.example.test"
            phone: "+7 000 000 00 00"; countryCode: "+7"; maxPhoneLenght: 10
            privacyPolicyUrl: "https://ru.example.test/privacy.pdf"; landingUrl: "https://ru.example.test"
            isSelected: true
        }
        ListElement {
            identifier: 2; name: "Казахстан"; url: "https://kz.example.test/"; email: "support@kz.example.test"
            phone: "+7 000 000 00 00"; countryCode: "+7"; maxPhoneLenght: 10
            privacyPolicyUrl: "https://kz.example.test/privacy.pdf"; landingUrl: "https://kz.example.test"
            isSelected: false
        }
        ListElement {
            identifier: 3; name: "Армения"; url: "https://am.example.test/"; email: "support@am.example.test"
            phone: "+374 00 000 000"; countryCode: "+374"; maxPhoneLenght: 8
            privacyPolicyUrl: "https://am.example.test/privacy.pdf"; landingUrl: "https://am.example.test"
            isSelected: false
        }
    }

    Column {
        id: texts
        x: 16
        y: 16
        width: 400
        spacing: 6

        HeaderText { width: parent.width; text: "Заголовок экрана" }
        SubtitleText { width: parent.width; text: "Подзаголовок экрана" }
        NavBarTitleText { width: parent.width; text: "Навигация" }
        LogoText {}
        TextHeadlineLarge { width: parent.width; text: "Крупный заголовок" }
        TextHeadlineSmall { width: parent.width; text: "Малый заголовок" }
        TextHeadlineSmall { width: parent.width; isError: true; text: "Малый заголовок с ошибкой" }
        TextBodyMedium { width: parent.width; text: "Основной текст в две строки, чтобы было видно перенос по словам" }
        TextBodySmall { width: parent.width; text: "Мелкий текст" }
        TextLabelSmall { width: parent.width; text: "Подпись" }
        ErrorText { width: parent.width; text: "Неверный логин или пароль" }
        Separator {}
    }

    Column {
        x: 16
        anchors.top: texts.bottom
        anchors.topMargin: 12
        width: 400
        spacing: 8

        PrimaryButton { width: parent.width; height: 56; text: "Войти" }
        PrimaryButton { width: parent.width; height: 56; text: "Скачать"; isDownloadIcon: true }
        OutlineButton { width: parent.width; height: 56; text: "Зарегистрироваться" }

        Row {
            spacing: 12

            TetriaryButton {
                height: 28
                text: "Забыли пароль?"

                ToolTips {
                    objectName: "toolTip"
                    text: "Подсказка"
                }
            }

            BackButton {}
            CrossButton { width: 48 }
            DirectionArrowView { rotation: 90 }
            DirectionArrowView { rotation: -90 }

            // The reverse colours are meant for a ground of the opposite theme.
            Rectangle {
                width: 96
                height: 48
                radius: 12
                color: UiKit.textInputTextColor

                Row {
                    BackButton { isReverseColor: true }
                    CrossButton { width: 48; isReverseColor: true }
                }
            }
        }
    }

    Column {
        x: 440
        y: 16
        width: 400
        spacing: 10

        TextInput { objectName: "loginInput"; width: parent.width; placeholderText: "Логин" }
        TextInput { objectName: "filledInput"; width: parent.width; placeholderText: "Логин"; text: "user@example.test" }
        TextInput {
            width: parent.width
            placeholderText: "Логин"
            text: "неверный"
            // After the text, which clears the error.
            Component.onCompleted: isError = true
        }
        PasswordInput { objectName: "passwordInput"; width: parent.width; text: "secret" }
        PasswordInput { width: parent.width; secureNow: false; text: "shown" }
        PhoneInputDesktop {
            objectName: "phoneInput"
            width: parent.width
            serverText: "Россия"
            countryCode: "+7"
            onServerClicked: choosePopup.state = "open"
        }
        ConfirmationCodeInput { objectName: "codeInput"; width: parent.width }
        ConfirmationCodeInput { width: parent.width; text: "12345"; isSuccess: true }
        SearchObjectView { objectName: "searchInput"; width: parent.width; text: "Кафе" }
        ServersComboBox { width: 160; height: 28; text: "Казахстан" }
    }

    Column {
        x: 864
        y: 16
        width: 400
        spacing: 14

        Row {
            spacing: 16
            Throbber { objectName: "throbber"; width: 50; height: 50 }
            ThrobberOrange { width: 50; height: 50 }
            SwitchView { objectName: "switchView"; anchors.verticalCenter: parent.verticalCenter }
            SwitchView { anchors.verticalCenter: parent.verticalCenter; isSelected: true }
            SwitchView { objectName: "fixedSwitch"; anchors.verticalCenter: parent.verticalCenter; isSelectable: false }
        }
        ProgressBar { objectName: "progressBar"; width: parent.width; height: 8; progress: 0.3 }
        ProgressSlider { width: parent.width; value: 0.6 }

        Item {
            width: parent.width
            height: 270
            clip: true

            ChooseServerPopup {
                id: choosePopup
                objectName: "chooseServerPopup"
                anchors.fill: parent
                model: regions
                state: "open"
            }
        }

        Item {
            width: parent.width
            height: 210
            clip: true

            SupportPopup {
                objectName: "supportPopup"
                anchors.fill: parent
                phoneNumber: "+7 000 000 00 00"
                enablePhoneNumberButton: true
                state: "open"
            }
        }
    }

    Item {
        x: 0
        y: parent.height - height
        width: parent.width * UiKit.sideBarScreenWidthPercent
        height: 280

        FullScreenThrobber {}
    }

    // Beside the side bar, as on the player's pages.
    Item {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: parent.width * (1 - UiKit.sideBarScreenWidthPercent)
        height: 280

        FullScreenPopup {
            objectName: "fullScreenPopup"
            headerText: "Расписание для объекта не установлено"
            contentText: "Редактирование расписания возможно в личном кабинете: "
            link: "https://lk.example.test/schedule"
        }
    }
}
