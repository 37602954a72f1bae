import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"

Rectangle {
    color: UiKit.screenSecondaryBackgroundColor

    ListInfoView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Window.width * 16 / 360
        anchors.rightMargin: Window.width * 16 / 360
        anchors.topMargin: Window.height * 32 / 800
        header: "<b>Объект</b>"

        Component.onCompleted: {
            addItem(objectViewComponent)
            addItem(separatorComponent)
            addItem(objectCodeComponent)
            addItem(separatorComponent)
            addItem(organizationComponent)
            addItem(separatorComponent)
            addItem(contractComponent)
            addItem(separatorComponent)
            addItem(addressComponent)
        }
    }

    Component {
        id: objectViewComponent
        InfoItemImageView {
            objectName: "objectView"
        }
    }

    Component {
        id: objectCodeComponent
        InfoItemTextView {
            objectName: "objectCode"
            title: "Код объекта"
        }
    }

    Component {
        id: organizationComponent
        InfoItemTextView {
            objectName: "organization"
            title: "Организация"
        }
    }

    Component {
        id: contractComponent
        InfoItemTextView {
            objectName: "contract"
            title: "Номер договора"
        }
    }

    Component {
        id: addressComponent
        InfoItemTextView {
            objectName: "address"
            title: "Адрес объекта"
        }
    }

    Component {
        id: separatorComponent
        Separator {}
    }

    PrimaryButton {
        objectName: "certificateButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Window.width / 3
        anchors.rightMargin: Window.width / 3
        anchors.bottomMargin: Window.width * 16 / 360
        height: 56
        isDownloadIcon: true
        text: "Скачать сертификат"
    }

    FullScreenPopup {
        objectName: "fullScreenPopup"
        z: 1
        visible: false
        onCloseClicked: visible = false
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        z: 2
        visible: false
    }
}
