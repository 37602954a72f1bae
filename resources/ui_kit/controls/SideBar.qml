import QtQuick 2.15
import QtQuick.Window 2.15
import sideBarItems 1.0

// The menu column of the player shell. Items scale with the window's height: 708 is the height
// they are drawn for.
Rectangle {
    id: root

    property bool isDarkTheme: false
    property int currentItem: SideBarItems.PLAYER
    property int animationDuration: 200
    readonly property real margin: width * 0.08
    readonly property real horizontalPadding: margin / 2
    readonly property real heightRatio: Math.max(0.1, Window.height / 708)

    signal itemClicked(int item)
    signal themeChanged(bool isDarkTheme)

    anchors.fill: parent
    color: UiKit.sideBarBackgroundColor

    // The switch flips itself on a click; a theme set from outside is followed all the same.
    onIsDarkThemeChanged: themeSwitch.isSelected = isDarkTheme

    // The highlight slides from row to row. Without a current item it hides where it stands, and
    // it comes back at its row rather than sliding in from another one.
    onCurrentItemChanged: {
        const shown = currentItem >= SideBarItems.PLAYER && currentItem <= SideBarItems.SETTINGS
        highlightSlide.enabled = shown && highlight.shown
        highlight.shown = shown
        if (shown)
            highlight.row = currentItem
    }

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: UiKit.sideBarSeparatorColor
    }

    Row {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: root.margin
        height: 56
        spacing: 8

        Image {
            id: logo
            width: 56
            height: 56
            sourceSize: Qt.size(width, height)
            source: UiKit.logoImageSource
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - logo.width - header.spacing

            SubtitleText {
                width: parent.width
                text: "лирано"
                color: UiKit.sideBarFontColor
                font.bold: true
                elide: Text.ElideRight
            }

            TextBodyMedium {
                objectName: "appVersionText"
                width: parent.width
                color: UiKit.textBodySmallColor
                elide: Text.ElideRight
            }
        }
    }

    Item {
        id: itemsArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: root.margin / 2
        anchors.verticalCenter: parent.verticalCenter
        height: items.height

        Item {
            id: highlight

            // Set as the current item changes, in the order the slide needs; at first as the
            // current item's default.
            property bool shown: true
            property int row: SideBarItems.PLAYER

            width: parent.width
            height: 48 * root.heightRatio
            y: row * (height + items.spacing)
            visible: shown

            Behavior on y {
                id: highlightSlide

                NumberAnimation { duration: root.animationDuration; easing.type: Easing.InOutQuad }
            }

            Rectangle {
                objectName: "highlightBackground"
                anchors.fill: parent
                radius: 12
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: UiKit.leftOrangeGradientColor }
                    GradientStop { position: 1; color: UiKit.rightOrangeGradientColor }
                }
            }
        }

        Column {
            id: items
            width: parent.width
            spacing: 8

            Repeater {
                model: [
                    { label: "Плеер", icon: "sideBarPlayIconSource", item: SideBarItems.PLAYER },
                    { label: "Музыка", icon: "sideBarMusicIconSource", item: SideBarItems.MUSIC },
                    { label: "Видео", icon: "sideBarVideoIconSource", item: SideBarItems.VIDEO },
                    { label: "Фото", icon: "sideBarPhotoIconSource", item: SideBarItems.PHOTO },
                    { label: "Ваши объекты", icon: "sideBarObjectIconSource", item: SideBarItems.OBJECTS },
                    { label: "Лицензия", icon: "sideBarLicenseIconSource", item: SideBarItems.LICENSE },
                    { label: "Настройки", icon: "sideBarSettingsIconSource", item: SideBarItems.SETTINGS }
                ]

                SideBarItem {
                    height: 48 * root.heightRatio
                    padding: root.horizontalPadding
                    label: modelData.label
                    icon: UiKit[modelData.icon]
                    color: root.currentItem === modelData.item ? UiKit.sideBarFontColorSelected : UiKit.sideBarFontColor
                    onClicked: {
                        if (root.currentItem === modelData.item)
                            return
                        root.currentItem = modelData.item
                        root.itemClicked(modelData.item)
                    }

                    Behavior on color {
                        ColorAnimation { duration: root.animationDuration; easing.type: Easing.InOutQuad }
                    }
                }
            }
        }
    }

    Item {
        anchors.top: itemsArea.bottom
        anchors.bottom: logout.top
        anchors.left: parent.left
        anchors.right: parent.right

        SwitchThemeView {
            id: themeSwitch
            anchors.centerIn: parent
            isSelected: root.isDarkTheme
            onClicked: root.themeChanged(isSelected)
        }
    }

    SideBarItem {
        id: logout
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.margin
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.margin / 2
        anchors.rightMargin: root.margin / 2
        height: 48 * root.heightRatio
        padding: root.horizontalPadding
        label: "Выход из аккаунта"
        icon: UiKit.sideBarLogoutIconSource
        onClicked: root.itemClicked(SideBarItems.LOGOUT)
    }

    Rectangle {
        objectName: "fullScreenThrobber"
        visible: false
    }
}
