import QtQuick 2.15

// One period of the schedule: its time, volumes and the playlists of music, video and photo.
Rectangle {
    id: root

    property string name
    property string timeInterval
    property string volume
    property string musicPlaylistsCover
    property string musicPlaylistName
    property string musicPlaylisttrackCount
    property int musicPlaylistsId: 0
    property string videoPlaylistsCover
    property string videoPlaylistName
    property string videoPlaylisttrackCount
    property int videoPlaylistsId: 0
    property string photoPlaylistsCover
    property string photoPlaylistName
    property string photoPlaylisttrackCount
    property int photoPlaylistsId: 0

    signal musicPlaylistClicked(int playlistId)
    signal videoPlaylistClicked(int playlistId)
    signal photoPlaylistClicked(int playlistId)

    // The count with the Russian plural of "трек".
    function tracksText(countText) {
        const count = parseInt(countText, 10) || 0
        const lastTwo = count % 100
        const last = count % 10
        let word = "треков"
        if (lastTwo < 10 || lastTwo > 19) {
            if (last === 1)
                word = "трек"
            else if (last >= 2 && last <= 4)
                word = "трека"
        }
        return count + " " + word
    }

    height: column.y + column.height + 8
    radius: 16
    color: UiKit.listInfoViewBackgroundColor

    Column {
        id: column
        y: 16
        width: parent.width
        spacing: 16

        SubtitleText {
            x: 16
            width: parent.width - 32
            text: root.name
        }

        InfoItemTextView {
            title: "Время воспроизведения"
            body: root.timeInterval
        }

        Separator {}

        InfoItemTextView {
            title: "Громкость"
            body: root.volume
        }

        Separator {}

        PlaylistSection {
            title: "Музыкальный плейлист"
            playlistId: root.musicPlaylistsId
            cover: root.musicPlaylistsCover
            playlistName: root.musicPlaylistName
            trackCount: root.musicPlaylisttrackCount
            onClicked: root.musicPlaylistClicked(root.musicPlaylistsId)
        }

        Separator {}

        PlaylistSection {
            title: "Видео плейлист"
            playlistId: root.videoPlaylistsId
            cover: root.videoPlaylistsCover
            playlistName: root.videoPlaylistName
            trackCount: root.videoPlaylisttrackCount
            onClicked: root.videoPlaylistClicked(root.videoPlaylistsId)
        }

        Separator {}

        PlaylistSection {
            title: "Фото плейлист"
            playlistId: root.photoPlaylistsId
            cover: root.photoPlaylistsCover
            playlistName: root.photoPlaylistName
            trackCount: root.photoPlaylisttrackCount
            onClicked: root.photoPlaylistClicked(root.photoPlaylistsId)
        }
    }

    // A section title with the playlist's row, or "Плейлист не установлен" without a playlist.
    component PlaylistSection: Column {
        id: section

        property string title
        property int playlistId: 0
        property string cover
        property string playlistName
        property string trackCount

        signal clicked()

        width: parent ? parent.width : 0
        spacing: 16

        InfoItemTextView {
            title: section.title
        }

        InfoItemImageViewWithArrow {
            visible: section.playlistId > 0
            image: section.cover
            title: section.playlistName
            body: root.tracksText(section.trackCount)
            onClicked: section.clicked()
        }

        InfoItemTextView {
            visible: section.playlistId <= 0
            body: "Плейлист не установлен"
        }
    }
}
