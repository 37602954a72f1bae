import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"
import "../../../../view_delegates"

// The settings page: two columns of setting groups, the drop-down lists of the audio and video
// outputs floating above them, and the equalizer over everything.
Rectangle {
    id: root

    property bool isAllowedChange: true
    property int audioOutputsMaxHeightDropDown: 0
    property int videoOutputsMaxHeightDropDown: 0

    readonly property real sideMargin: Window.width * 32 / 1024
    readonly property real columnGap: Window.width * 16 / 1024
    readonly property real groupSpacing: Window.height * 12 / 708
    readonly property real columnsTop: (noticeRow.visible ? noticeRow.y + noticeRow.height : 0) + groupSpacing

    signal musicShuffleSelected(bool isSelected)
    signal videoShuffleSelected(bool isSelected)
    signal photoShuffleSelected(bool isSelected)
    signal musicCrossfadeSelected(bool isSelected)
    signal musicShuffleDurationChanged(int duration)
    signal scheduleUpdateDurationChanged(int duration)
    signal photoDurationChanged(int duration)
    signal openLogClicked()
    signal openEqualizerClicked()
    signal equalizerEnabledChanged(bool isEnable)
    signal openListAudioOutput()
    signal audioOutputClicked(int index)
    signal testSoundClicked()
    signal openListVideoOutput()
    signal videoOutputClicked(int index)
    signal autoPlayOnAppStartSelected(bool isSelected)
    signal autoShowVideoPhotoSelected(bool isSelected)

    color: UiKit.screenSecondaryBackgroundColor

    // A list of outputs under its button; the page fills the list's model and shows it.
    component OutputsDropDown: Rectangle {
        id: dropDown

        property string listObjectName
        property int maxHeight

        signal rowClicked(int index)

        height: Math.min(listView.contentHeight + 2 * border.width, maxHeight)
        visible: false
        radius: 12
        color: UiKit.textInputBackgroundColor
        border.width: 2
        border.color: UiKit.textInputFocusedBordedColor

        MouseArea {
            anchors.fill: parent
        }

        ListView {
            id: listView
            objectName: dropDown.listObjectName
            anchors.fill: parent
            anchors.margins: parent.border.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            delegate: StringDelegate {
                width: ListView.view.width
                height: 48
                separatorVisible: index < ListView.view.count - 1
                onClicked: dropDown.rowClicked(index)
            }
        }
    }

    Component {
        id: shuffleMusicRow
        InfoItemTextWithSwitch {
            objectName: "shuffleMusicSwitch"
            body: "Воспроизводить музыку\nв случайном порядке"
            isSelectable: root.isAllowedChange
            onSelected: root.musicShuffleSelected(isSelected)
        }
    }
    Component {
        id: shuffleVideoRow
        InfoItemTextWithSwitch {
            objectName: "shuffleVideoSwitch"
            body: "Воспроизводить видео\nв случайном порядке"
            isSelectable: root.isAllowedChange
            onSelected: root.videoShuffleSelected(isSelected)
        }
    }
    Component {
        id: shufflePhotoRow
        InfoItemTextWithSwitch {
            objectName: "shufflePhotoSwitch"
            body: "Воспроизводить фото\nв случайном порядке"
            isSelectable: root.isAllowedChange
            onSelected: root.photoShuffleSelected(isSelected)
        }
    }

    Component {
        id: equalizerRow
        Item {
            width: parent ? parent.width : 0
            height: equalizerSwitch.height

            InfoItemTextWithSwitch {
                id: equalizerSwitch
                objectName: "equalizerSwitch"
                anchors.left: parent.left
                anchors.right: equalizerIcon.visible ? equalizerIcon.left : parent.right
                title: "Эквалайзер"
                onIsSelectedChanged: root.equalizerEnabledChanged(isSelected)
            }

            Image {
                id: equalizerIcon
                objectName: "equalizerIcon"
                anchors.right: parent.right
                anchors.rightMargin: 16
                width: height
                height: parent.height
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectFit
                source: UiKit.equalizerIconImageSource
                visible: equalizerSwitch.isSelected

                MouseArea {
                    anchors.fill: parent
                    onReleased: root.openEqualizerClicked()
                }
            }
        }
    }
    Component {
        id: separator
        Separator {}
    }
    Component {
        id: crossfadeRow
        InfoItemTextWithSliderAndSwitch {
            objectName: "crossfadeMusicSwitch"
            title: "Сведение музыки"
            body: "Интервал сведения треков: "
            isSelecable: root.isAllowedChange
            sliderEnable: root.isAllowedChange
            onSelected: root.musicCrossfadeSelected(isSelected)
            onSliderValueSelected: root.musicShuffleDurationChanged(value)
        }
    }
    Component {
        id: audioOutputLabel
        InfoItemTextView {
            title: "Устройство вывода звука:"
        }
    }
    Component {
        id: audioOutputRow
        Item {
            width: parent ? parent.width : 0
            height: 36

            OutlineButton {
                objectName: "chooseAudioOutput"
                x: 16
                width: parent.width - 84
                height: parent.height
                elide: Text.ElideRight
                text: " "
                onClicked: {
                    if (audioOutputsRectangle.visible) {
                        audioOutputsRectangle.visible = false
                    } else {
                        videoOutputsRectangle.visible = false
                        root.openListAudioOutput()
                    }
                }
            }

            Image {
                objectName: "testSoundIcon"
                anchors.right: parent.right
                anchors.rightMargin: 16
                width: height
                height: parent.height
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectFit
                source: UiKit.playerControlViewPlayIconSource

                MouseArea {
                    anchors.fill: parent
                    onReleased: root.testSoundClicked()
                }
            }
        }
    }
    Component {
        id: logButtonRow
        Item {
            width: parent ? parent.width : 0
            height: 24

            TetriaryButton {
                objectName: "openLogButton"
                x: 16
                width: parent.width - 32
                height: parent.height
                text: "Открыть логи"
                onClicked: root.openLogClicked()
            }
        }
    }

    Component {
        id: scheduleUpdateRow
        InfoItemTextWithSlider {
            objectName: "scheduleUpdate"
            body: "Каждые 30 минут"
            sliderEnable: root.isAllowedChange
            onSliderValueSelected: root.scheduleUpdateDurationChanged(value)
        }
    }
    Component {
        id: photoDurationRow
        InfoItemTextWithSlider {
            objectName: "photoDuration"
            title: "Фото"
            body: "Длительность фото: "
            sliderEnable: root.isAllowedChange
            onSliderValueSelected: root.photoDurationChanged(value)
        }
    }
    Component {
        id: videoOutputLabel
        InfoItemTextView {
            title: "Устройство вывода видео/фото:"
        }
    }
    Component {
        id: videoOutputRow
        Item {
            width: parent ? parent.width : 0
            height: 36

            OutlineButton {
                objectName: "chooseVideoOutput"
                x: 16
                width: parent.width - 32
                height: parent.height
                elide: Text.ElideRight
                text: " "
                onClicked: {
                    if (videoOutputsRectangle.visible) {
                        videoOutputsRectangle.visible = false
                    } else {
                        audioOutputsRectangle.visible = false
                        root.openListVideoOutput()
                    }
                }
            }
        }
    }
    Component {
        id: autoPlayRow
        InfoItemTextWithSwitch {
            objectName: "autoPlayOnAppStart"
            body: "Запускать воспроизведение\nпри старте приложения"
            isSelectable: root.isAllowedChange
            onSelected: root.autoPlayOnAppStartSelected(isSelected)
        }
    }
    Component {
        id: autoShowRow
        InfoItemTextWithSwitch {
            objectName: "autoShowVideoPhoto"
            body: "Сразу переключаться на видео или фото при старте воспроизведения"
            isSelectable: root.isAllowedChange
            onSelected: root.autoShowVideoPhotoSelected(isSelected)
        }
    }

    Rectangle {
        id: noticeRow
        objectName: "controlDisabledNotice"
        x: root.sideMargin
        y: Window.height * 16 / 800
        width: root.width - 2 * root.sideMargin
        height: noticeContent.height + 2 * 12
        radius: 8
        color: UiKit.listInfoViewBackgroundColor
        visible: !root.isAllowedChange

        Row {
            id: noticeContent
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            Rectangle {
                width: 24
                height: 24
                radius: 8
                color: UiKit.attentionIconBackgroundColor

                Image {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    sourceSize: Qt.size(width, height)
                    source: UiKit.attentionIconImageSource
                }
            }

            SubtitleText {
                height: 24
                text: "Управление из плеера запрещено"
            }
        }
    }

    Column {
        id: leftColumn
        x: root.sideMargin
        y: root.columnsTop
        width: root.width / 2 - root.columnGap - root.sideMargin
        spacing: root.groupSpacing

        ListInfoView {
            width: parent.width
            header: "Последовательность воспроизведения"
            Component.onCompleted: {
                addItem(shuffleMusicRow)
                addItem(shuffleVideoRow)
                addItem(shufflePhotoRow)
            }
        }

        ListInfoView {
            id: soundGroup
            width: parent.width
            header: "Звук"
            Component.onCompleted: {
                addItem(equalizerRow)
                addItem(separator)
                addItem(crossfadeRow)
                addItem(separator)
                addItem(audioOutputLabel)
                addItem(audioOutputRow)
            }
        }

        ListInfoView {
            width: parent.width
            Component.onCompleted: addItem(logButtonRow)
        }
    }

    Flickable {
        id: rightFlickable
        x: root.width / 2 + root.columnGap
        y: root.columnsTop
        width: root.width / 2 - root.columnGap - root.sideMargin
        height: root.height - y
        contentHeight: rightColumn.height + root.groupSpacing
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: rightColumn
            width: parent.width
            spacing: root.groupSpacing

            ListInfoView {
                width: parent.width
                header: "Период обновления расписания"
                Component.onCompleted: addItem(scheduleUpdateRow)
            }

            ListInfoView {
                id: videoGroup
                width: parent.width
                header: "Видео и фото"
                Component.onCompleted: {
                    addItem(photoDurationRow)
                    addItem(separator)
                    addItem(videoOutputLabel)
                    addItem(videoOutputRow)
                }
            }

            ListInfoView {
                width: parent.width
                header: "Автозапуск"
                Component.onCompleted: {
                    addItem(autoPlayRow)
                    addItem(autoShowRow)
                }
            }
        }
    }

    OutputsDropDown {
        id: audioOutputsRectangle
        objectName: "audioOutputsRectangle"
        listObjectName: "audioOutputsListView"
        x: leftColumn.x + 16
        y: leftColumn.y + soundGroup.y + soundGroup.height - 8
        width: soundGroup.width - 84
        maxHeight: root.audioOutputsMaxHeightDropDown
        onVisibleChanged: {
            if (visible)
                root.audioOutputsMaxHeightDropDown = root.height - (y + 8)
        }
        onRowClicked: {
            visible = false
            root.audioOutputClicked(index)
        }
    }

    OutputsDropDown {
        id: videoOutputsRectangle
        objectName: "videoOutputsRectangle"
        listObjectName: "videoOutputsListView"
        x: rightFlickable.x + 16
        y: rightFlickable.y + videoGroup.y + videoGroup.height - rightFlickable.contentY - 8
        width: videoGroup.width - 32
        maxHeight: root.videoOutputsMaxHeightDropDown
        onVisibleChanged: {
            if (visible)
                root.videoOutputsMaxHeightDropDown = root.height - (y + 8)
        }
        onRowClicked: {
            visible = false
            root.videoOutputClicked(index)
        }
    }

    Equalizer {
        objectName: "equalizer"
        visible: false
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        visible: false
    }
}
