import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../../controls"
import "../../../../../view_delegates"

// The video playlists page: the grid of the playlists and the details of the chosen playlist
// beside it.
Rectangle {
    id: root

    property int rowCountPlaylists: UiKit.countRowInGridView
    property int rowCountPlaylistsWithDetails: UiKit.countRowInGridViewWithDetails
    property bool isActive: false
    property string cover: ""
    property alias name: nameText.text
    property alias tracksCount: countText.text

    signal playlistClicked(int index)
    signal setPlaylistClicked()

    color: UiKit.screenBackgroundColor
    state: "loading"

    GridView {
        id: gridView
        objectName: "gridView"

        readonly property int columns: separator.visible ? root.rowCountPlaylistsWithDetails : root.rowCountPlaylists

        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: Window.width * 16 / 1280
        anchors.right: separator.visible ? separator.left : parent.right
        anchors.rightMargin: Window.width * 16 / 1280
        clip: true
        visible: false
        cellWidth: width / columns
        cellHeight: cellWidth * 1.35

        delegate: Item {
            objectName: "playlistCell"
            width: gridView.cellWidth
            height: gridView.cellHeight

            Playlist {
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 16
                height: parent.height - 16
                onClicked: root.playlistClicked(index)
            }
        }
    }

    TextHeadlineSmall {
        id: noPlaylistsText
        objectName: "noVideoPlaylistsText"
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        text: "У Вас пока нет видео-плейлистов"
        visible: false
    }

    TextHeadlineSmall {
        id: errorText
        objectName: "errorText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width * 2 / 3)
        horizontalAlignment: Text.AlignHCenter
        isError: true
        visible: false
    }

    PrimaryButton {
        objectName: "update"
        anchors.top: errorText.bottom
        anchors.topMargin: 32
        anchors.horizontalCenter: errorText.horizontalCenter
        width: errorText.width
        height: 56
        text: "Обновить"
        visible: errorText.visible
    }

    Rectangle {
        id: separator
        x: Window.width * 0.66
        width: 1
        height: parent.height
        color: UiKit.sideBarSeparatorColor
        visible: false
    }

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: separator.right
        anchors.right: parent.right
        color: UiKit.sideBarBackgroundColor
        visible: separator.visible
    }

    Item {
        objectName: "detailsContainer"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: separator.right
        anchors.leftMargin: Window.width * 16 / 1280
        anchors.right: parent.right
        anchors.rightMargin: Window.width * 16 / 1280
        visible: separator.visible

        Throbber {
            id: detailsThrobber
            objectName: "detailsThrobber"
            anchors.centerIn: parent
            width: 50
            height: 50
            visible: false
        }

        Column {
            id: detailsColumn
            objectName: "detailsColumn"
            anchors.top: parent.top
            anchors.topMargin: 16
            width: parent.width
            spacing: 8
            visible: false

            RoundedImage {
                objectName: "detailsCover"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 150
                height: 150
                radius: height * 0.125
                source: root.cover
                placeholderSource: UiKit.playlistPlaceholderImageSource
            }

            TextHeadlineSmall {
                id: nameText
                objectName: "detailsName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: UiKit.textLabelSmallColor
                maximumLineCount: 2
                elide: Text.ElideRight
                text: "Название плейлиста"
            }

            TextLabelSmall {
                id: countText
                objectName: "detailsCount"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: UiKit.textBodySmallColor
                text: "Треков: "
            }

            PrimaryButton {
                objectName: "setButton"
                width: parent.width
                height: 56
                text: root.isActive ? "Снять с объекта" : "Установить на объект"
                onClicked: root.setPlaylistClicked()
            }

            TextBodySmall {
                objectName: "activeNotice"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Плейлист установлен на объекте"
                visible: root.isActive
            }

            TextHeadlineSmall {
                id: noTracksText
                objectName: "noTracksText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "В этом плейлисте нет треков"
                visible: false
            }
        }

        TextHeadlineSmall {
            id: errorTextDetails
            objectName: "errorTextDetails"
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            isError: true
            visible: false
        }

        PrimaryButton {
            objectName: "updateDetails"
            anchors.top: errorTextDetails.bottom
            anchors.topMargin: 32
            anchors.horizontalCenter: errorTextDetails.horizontalCenter
            width: errorTextDetails.width
            height: 56
            text: "Обновить"
            visible: errorTextDetails.visible
        }

        ListView {
            id: tracksListView
            objectName: "tracksListView"
            anchors.top: detailsColumn.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 16
            clip: true
            visible: false

            delegate: VideoTrack {
                objectName: "trackRow"
                height: 42
            }
        }
    }

    FullScreenThrobber {
        id: fullScreenThrobber
        objectName: "fullScreenThrobber"
        z: 2
        visible: false
    }

    states: [
        State {
            name: "loading"
            PropertyChanges { target: fullScreenThrobber; visible: true }
        },
        State {
            name: "display"
            PropertyChanges { target: gridView; visible: true }
        },
        State {
            name: "empty"
            PropertyChanges { target: noPlaylistsText; visible: true }
        },
        State {
            name: "error"
            PropertyChanges { target: errorText; visible: true }
        },
        State {
            name: "loadingDetailsFirstTime"
            PropertyChanges { target: fullScreenThrobber; visible: true }
            PropertyChanges { target: gridView; visible: true }
        },
        State {
            name: "loadingDetails"
            PropertyChanges { target: gridView; visible: true }
            PropertyChanges { target: separator; visible: true }
            PropertyChanges { target: detailsThrobber; visible: true }
        },
        State {
            name: "displayDetails"
            PropertyChanges { target: gridView; visible: true }
            PropertyChanges { target: separator; visible: true }
            PropertyChanges { target: detailsColumn; visible: true }
            PropertyChanges { target: tracksListView; visible: true }
        },
        State {
            name: "emptyDetails"
            PropertyChanges { target: gridView; visible: true }
            PropertyChanges { target: separator; visible: true }
            PropertyChanges { target: detailsColumn; visible: true }
            PropertyChanges { target: noTracksText; visible: true }
        },
        State {
            name: "errorDetails"
            PropertyChanges { target: gridView; visible: true }
            PropertyChanges { target: separator; visible: true }
            PropertyChanges { target: errorTextDetails; visible: true }
        }
    ]
}
