import QtQuick 2.15
import "qrc:/ui_kit/controls"
import "qrc:/ui_kit/view_delegates"

// Every control of the player screens on one page, with the objectNames the test drives.
Rectangle {
    id: root

    signal playlistClicked(string section, int playlistId)

    color: UiKit.screenBackgroundColor

    Component {
        id: textRow
        InfoItemTextView { objectName: "textRow"; title: "Код объекта"; body: "shop-17" }
    }
    Component {
        id: imageRow
        InfoItemImageView { objectName: "imageRow"; title: "Кафе «Утро»"; body: "ул. Ленина, 1" }
    }
    Component {
        id: arrowRow
        InfoItemImageViewWithArrow { objectName: "arrowRow"; title: "Утренний плейлист"; body: "12 треков" }
    }
    Component {
        id: switchRow
        InfoItemTextWithSwitch { objectName: "switchRow"; body: "Воспроизводить музыку\nв случайном порядке" }
    }
    Component {
        id: sliderRow
        InfoItemTextWithSlider {
            objectName: "sliderRow"
            title: "Фото"
            body: "Длительность фото: 5 сек."
            sliderFrom: 0
            sliderTo: 19
            sliderStepSize: 1
            sliderValue: 4
        }
    }
    Component {
        id: sliderSwitchRow
        InfoItemTextWithSliderAndSwitch {
            objectName: "sliderSwitchRow"
            title: "Сведение музыки"
            body: "Интервал сведения треков: 7 сек"
            isSelected: true
            sliderFrom: 3
            sliderTo: 20
            sliderStepSize: 1
            sliderValue: 7
        }
    }

    Item {
        width: 256
        height: parent.height

        SideBar {
            objectName: "sideBar"
            isDarkTheme: UiKit.isDarkTheme
        }
    }

    Column {
        x: 276
        y: 16
        width: 440
        spacing: 16

        TrackInfoView {
            objectName: "trackInfoView"
            width: parent.width
            height: 300
            title: "Утро в городе"
            subtitle: "Оркестр радио"
        }

        PlayerControlView {
            objectName: "playerControlView"
            width: parent.width
            height: 120
            playing: true
            likeButtonsEnabled: true
            progress: 0.4
            elapsedText: "01:12"
            durationText: "03:05"
        }

        PlayerBottomButtonsView {
            objectName: "playerBottomButtonsView"
            width: parent.width
            height: 56
        }

        ContentTabsView {
            objectName: "contentTabsView"
            width: parent.width
            height: 48
        }

        MusicPlaylistsTabs {
            objectName: "musicPlaylistsTabs"
            width: parent.width
            height: 56
        }

        SignUpSuccessView {
            objectName: "signUpSuccessView"
            width: parent.width
            height: 89
        }
    }

    LocalTimeWarningView {
        objectName: "localTimeWarningView"
        x: 276
        y: 790
        width: 784
    }

    ListInfoView {
        objectName: "listInfoView"
        x: 720
        y: 16
        width: 340
        header: "<b>Объект</b>"
        Component.onCompleted: {
            addItem(textRow)
            addItem(imageRow)
            addItem(arrowRow)
            addItem(switchRow)
            addItem(sliderRow)
            addItem(sliderSwitchRow)
        }
    }

    ListView {
        objectName: "scheduleList"
        x: 1080
        y: 16
        width: 360
        height: 664
        interactive: false
        model: CustomDayModel {
            Component.onCompleted: {
                addDay("Основное", "Пн, ср, пт")
                addPeriod(0, {
                    "name": "Утро", "timeInterval": "08:00 - 12:00", "volume": "Музыки: 80\nРекламы: 100",
                    "musicPlaylistsCover": "", "musicPlaylistName": "Утренний", "musicPlaylisttrackCount": 21,
                    "musicPlaylistsId": 7, "videoPlaylistsCover": "", "videoPlaylistName": "",
                    "videoPlaylisttrackCount": 0, "videoPlaylistsId": 0, "photoPlaylistsCover": "",
                    "photoPlaylistName": "", "photoPlaylisttrackCount": 0, "photoPlaylistsId": 0
                })
            }
        }
        delegate: ScheduleDay {
            width: ListView.view.width
            name: model.name
            days: model.days
            periods: model.periods
            onMusicPlaylistClicked: root.playlistClicked("music", playlistId)
            onVideoPlaylistClicked: root.playlistClicked("video", playlistId)
            onPhotoPlaylistClicked: root.playlistClicked("photo", playlistId)
        }
    }

    // As the settings page shows the stored values when it opens the panel.
    Item {
        x: 1080
        y: 720
        width: 820
        height: 344

        Equalizer {
            objectName: "equalizer"
            Component.onCompleted: {
                initAmplifier("Общий", 0.0, -20.0, 20.0)
                const names = ["60 Гц", "170 Гц", "310 Гц", "600 Гц", "1 кГц", "3 кГц", "6 кГц", "12 кГц", "14 кГц", "16 кГц"]
                for (let band = 0; band < names.length; ++band)
                    setBands(band, names[band], 0.0, -20.0, 20.0)
            }
        }
    }
}
