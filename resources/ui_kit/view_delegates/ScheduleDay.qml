import QtQuick 2.15
import "../controls"

// One schedule of a CustomDayModel: its name, its days and a card per period.
Item {
    id: root

    property string name
    property string days
    property var periods
    property alias column: column

    signal musicPlaylistClicked(int playlistId)
    signal videoPlaylistClicked(int playlistId)
    signal photoPlaylistClicked(int playlistId)

    width: parent ? parent.width : 0
    height: column.height

    Column {
        id: column
        width: parent.width
        spacing: 16

        HeaderText {
            width: parent.width
            text: root.name
        }

        TextHeadlineSmall {
            width: parent.width
            text: root.days
            color: UiKit.scheduleWidgetColorDaysList
        }

        Repeater {
            model: root.periods

            PeriodItem {
                width: column.width
                name: model.name
                timeInterval: model.timeInterval
                volume: model.volume
                musicPlaylistsCover: model.musicPlaylistsCover
                musicPlaylistName: model.musicPlaylistName
                musicPlaylisttrackCount: model.musicPlaylisttrackCount
                musicPlaylistsId: model.musicPlaylistsId
                videoPlaylistsCover: model.videoPlaylistsCover
                videoPlaylistName: model.videoPlaylistName
                videoPlaylisttrackCount: model.videoPlaylisttrackCount
                videoPlaylistsId: model.videoPlaylistsId
                photoPlaylistsCover: model.photoPlaylistsCover
                photoPlaylistName: model.photoPlaylistName
                photoPlaylisttrackCount: model.photoPlaylisttrackCount
                photoPlaylistsId: model.photoPlaylistsId
                onMusicPlaylistClicked: root.musicPlaylistClicked(playlistId)
                onVideoPlaylistClicked: root.videoPlaylistClicked(playlistId)
                onPhotoPlaylistClicked: root.photoPlaylistClicked(playlistId)
            }
        }
    }
}
