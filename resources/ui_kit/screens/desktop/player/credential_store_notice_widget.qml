import QtQuick 2.15
import "../../../controls"

// The notice above the pages of the player shell while the credential store cannot give the
// secrets of the saved sign-in, or after a sign-in that it could not keep. Its height follows its
// text; the screen takes that height.
Rectangle {
    // A sign-in for this run only, not the wait for the store.
    property bool signInNotRemembered: false

    color: UiKit.screenBackgroundColor

    Rectangle {
        objectName: "credentialStoreNotice"
        x: 16
        y: 12
        width: parent.width - 32
        height: content.height + 2 * 12
        radius: 8
        color: UiKit.sideBarBackgroundColor

        Row {
            id: content
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * 12
            spacing: 16

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 8
                color: UiKit.attentionIconBackgroundColor

                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize: Qt.size(width, height)
                    source: UiKit.attentionIconImageSource
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - 40 - content.spacing
                       - (unlockButton.visible ? unlockButton.width + content.spacing : 0)
                spacing: 4

                TextHeadlineSmall {
                    width: parent.width
                    text: signInNotRemembered ? "Вход не запомнен" : "Хранилище паролей заблокировано"
                }

                TextBodyMedium {
                    width: parent.width
                    text: signInNotRemembered
                          ? "Хранилище паролей заблокировано или не запущено, и сохранить в нём пароль не удалось. "
                            + "Плеер работает, пока он открыт; после перезапуска плеера или компьютера нужно будет "
                            + "войти снова. Чтобы вход запомнился, разблокируйте хранилище паролей, выйдите из "
                            + "аккаунта и войдите заново."
                          : "Плеер работает по сохранённому расписанию и сам обратится к серверу, как только "
                            + "хранилище откроется: отправит отчёты о проигрывании и проверит обновления расписания."
                }
            }

            // Puts up the desktop's dialog for the store's password.
            OutlineButton {
                id: unlockButton
                objectName: "unlockButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: !signInNotRemembered
                width: 200
                height: 48
                text: "Разблокировать"
            }
        }
    }
}
