import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// The control bar of the now-playing page: progress with its times, play/stop, previous, next,
// like and dislike.
Item {
    id: root

    property bool playing: false
    property bool loadingState: false
    property string elapsedText: "00:00"
    property string durationText: "00:00"
    property int currentLikeStatus: UiKit.likeStatusValueNone
    property bool likeButtonsEnabled: false
    property real progress: 0

    signal dislikeButtonClicked()
    signal previousButtonClicked()
    signal playButtonClicked()
    signal nextButtonClicked()
    signal likeButtonClicked()
    signal progressEdited(double progress)

    function enablePlayButton() {
        playButton.enabled = true
    }

    function disablePlayButton() {
        playButton.enabled = false
    }

    function enableSlider() {
        slider.enabled = true
    }

    function disableSlider() {
        slider.enabled = false
    }

    function moveToPlayerNotStartedState() {
        playing = false
        loadingState = false
        progress = 1
        elapsedText = "00:00"
        durationText = "00:00"
        disableSlider()
        setLikeStatus(UiKit.likeStatusValueNone)
    }

    function moveToMusicPlaylistNotSelectedState() {
        moveToPlayerNotStartedState()
        playing = true
        likeButtonsEnabled = false
    }

    function disableLikeButtons() {
        setLikeStatus(UiKit.likeStatusValueNone)
        likeButtonsEnabled = false
    }

    function enableLikeButtons() {
        likeButtonsEnabled = true
    }

    function setLikeStatus(status) {
        const known = [UiKit.likeStatusValueNone, UiKit.likeStatusValueDisliked, UiKit.likeStatusValueLiked]
        currentLikeStatus = known.indexOf(status) >= 0 ? status : UiKit.likeStatusValueNone
        dislikeButton.waiting = false
        likeButton.waiting = false
    }

    // The user's hold wins over the player's progress.
    onProgressChanged: {
        if (!slider.pressed)
            slider.value = progress
    }

    ProgressSlider {
        id: slider
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Window.width * 10 / 360
        anchors.rightMargin: Window.width * 10 / 360
        height: 15
        onPressedChanged: {
            if (!pressed)
                root.progressEdited(value)
        }
    }

    Text {
        anchors.top: slider.bottom
        anchors.left: slider.left
        text: root.elapsedText
        color: UiKit.playerControlViewTextColor
        font.family: UiKit.playerControlViewFont.family
        font.pointSize: UiKit.playerControlViewFontPointSize
    }

    Text {
        anchors.top: slider.bottom
        anchors.right: slider.right
        text: root.durationText
        color: UiKit.playerControlViewTextColor
        font.family: UiKit.playerControlViewFont.family
        font.pointSize: UiKit.playerControlViewFontPointSize
    }

    AbstractButton {
        id: playButton
        objectName: "playButton"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 62
        height: 62
        padding: 0
        opacity: enabled ? 1 : 0.4
        onClicked: {
            root.likeButtonsEnabled = !root.playing
            root.playButtonClicked()
        }

        contentItem: Image {
            sourceSize: Qt.size(width, height)
            source: root.playing ? UiKit.playerControlViewStopIconSource : UiKit.playerControlViewPlayIconSource
        }

        ThrobberOrange {
            anchors.centerIn: parent
            width: 48
            height: 48
            visible: root.loadingState
        }

        ToolTips {
            text: root.playing ? "Остановить воспроизведение" : "Начать воспроизведение"
        }
    }

    IconButton {
        id: previousButton
        objectName: "previousButton"
        anchors.right: playButton.left
        anchors.rightMargin: 32
        anchors.verticalCenter: playButton.verticalCenter
        enabled: root.playing
        source: UiKit.playerControlViewPreviousIconSource
        toolTipText: "Предыдущий трек"
        onClicked: root.previousButtonClicked()
    }

    IconButton {
        id: nextButton
        objectName: "nextButton"
        anchors.left: playButton.right
        anchors.leftMargin: 32
        anchors.verticalCenter: playButton.verticalCenter
        enabled: root.playing
        source: UiKit.playerControlViewNextIconSource
        toolTipText: "Следующий трек"
        onClicked: root.nextButtonClicked()
    }

    LikeButton {
        id: dislikeButton
        objectName: "dislikeButton"
        anchors.left: parent.left
        anchors.right: previousButton.left
        anchors.verticalCenter: playButton.verticalCenter
        enabled: root.likeButtonsEnabled
        source: root.currentLikeStatus === UiKit.likeStatusValueDisliked ? UiKit.playerControlViewDislikeFilledIconSource
                                                                         : UiKit.playerControlViewDislikeIconSource
        toolTipText: "Поставить дизлайк треку"
        onClicked: root.dislikeButtonClicked()
    }

    LikeButton {
        id: likeButton
        objectName: "likeButton"
        anchors.left: nextButton.right
        anchors.right: parent.right
        anchors.verticalCenter: playButton.verticalCenter
        enabled: root.likeButtonsEnabled
        source: root.currentLikeStatus === UiKit.likeStatusValueLiked ? UiKit.playerControlViewLikeFilledIconSource
                                                                      : UiKit.playerControlViewLikeIconSource
        toolTipText: "Поставить лайк треку"
        onClicked: root.likeButtonClicked()
    }

    // A like or dislike button fills its space; a click shows a throbber in its place until the
    // screen sets the like status.
    component LikeButton: Item {
        id: likeCell

        property alias source: icon.source
        property alias toolTipText: icon.toolTipText
        property bool waiting: false

        signal clicked()

        height: 24

        IconButton {
            id: icon
            anchors.centerIn: parent
            tinted: false
            visible: !likeCell.waiting
            onClicked: {
                likeCell.waiting = true
                likeCell.clicked()
            }
        }

        Throbber {
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: likeCell.waiting
        }
    }
}
