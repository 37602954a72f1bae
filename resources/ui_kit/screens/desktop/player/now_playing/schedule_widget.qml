import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"
import "../../../../view_delegates"

// The schedule on the left, the tracks of the playlist clicked last on the right.
Rectangle {
    id: root

    property string cover: ""
    property string name: "Название плейлиста"
    property string tracksCount: "Треков: "

    signal musicPlaylistClicked(int playlistId)
    signal videoPlaylistClicked(int playlistId)
    signal photoPlaylistClicked(int playlistId)

    function addSchedule(name, days) {
        schedulesModel.addDay(name, days)
    }

    function addPeriod(dayIndex, periodData) {
        schedulesModel.addPeriod(dayIndex, periodData)
    }

    color: UiKit.screenSecondaryBackgroundColor
    state: "init"

    CustomDayModel {
        id: schedulesModel
    }

    Item {
        id: scheduleSide
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: separator.x

        Item {
            id: navigationBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: UiKit.navBarHeight

            CrossButton {
                id: backButton
                objectName: "backButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 48
            }

            NavBarTitleText {
                anchors.left: backButton.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Расписание"
            }
        }

        ListView {
            id: scheduleList
            objectName: "scheduleListView"
            anchors.fill: parent
            anchors.topMargin: navigationBar.height + 16
            anchors.bottomMargin: 16
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            clip: true
            spacing: 16
            model: schedulesModel

            delegate: ScheduleDay {
                width: scheduleList.width
                name: model.name
                days: model.days
                periods: model.periods
                onMusicPlaylistClicked: root.musicPlaylistClicked(playlistId)
                onVideoPlaylistClicked: root.videoPlaylistClicked(playlistId)
                onPhotoPlaylistClicked: root.photoPlaylistClicked(playlistId)
            }
        }
    }

    Rectangle {
        id: separator
        x: Math.round(Window.width * 0.66)
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: UiKit.sideBarSeparatorColor
    }

    Item {
        objectName: "detailsContainer"
        anchors.left: separator.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.leftMargin: Window.width * 16 / 1280
        anchors.rightMargin: Window.width * 16 / 1280

        Column {
            id: details
            y: 16
            width: parent.width
            spacing: 8
            visible: false

            RoundedImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 150
                height: 150
                radius: height * 0.125
                source: root.cover
                placeholderSource: UiKit.playlistPlaceholderImageSource
            }

            TextHeadlineSmall {
                objectName: "playlistNameText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                color: UiKit.textLabelSmallColor
                text: root.name
            }

            TextLabelSmall {
                objectName: "tracksCountText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: UiKit.textBodySmallColor
                text: root.tracksCount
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

        ListView {
            id: tracksListView
            objectName: "tracksListView"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: details.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            clip: true
            spacing: 16
            visible: false

            delegate: VideoTrack {
                height: 42
            }
        }

        GridView {
            id: tracksGridView
            objectName: "tracksGridView"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: details.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            clip: true
            cellWidth: width / 2
            cellHeight: cellWidth
            visible: false

            delegate: Item {
                width: tracksGridView.cellWidth
                height: tracksGridView.cellHeight

                PhotoTrack {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    height: width
                }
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
            name: "init"
        },
        State {
            name: "loading"
            PropertyChanges { target: fullScreenThrobber; visible: true }
        },
        State {
            name: "error"
            PropertyChanges { target: errorTextDetails; visible: true }
        },
        State {
            name: "empty"
            PropertyChanges { target: details; visible: true }
            PropertyChanges { target: noTracksText; visible: true }
        },
        State {
            name: "musicPlaylist"
            PropertyChanges { target: details; visible: true }
            PropertyChanges { target: tracksListView; visible: true }
        },
        State {
            name: "photoPlaylist"
            PropertyChanges { target: details; visible: true }
            PropertyChanges { target: tracksGridView; visible: true }
        }
    ]
}
