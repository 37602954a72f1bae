import QtQuick 2.15
import "../../../../controls"

// The music half of the now-playing page: the track information over the player controls.
Item {
    id: root

    property alias playlistImage: trackInfo.imageSource

    signal dislikeButtonClicked()
    signal previousButtonClicked()
    signal playButtonClicked()
    signal nextButtonClicked()
    signal likeButtonClicked()
    // The slider's position (0 to 1) when the user lets it go.
    signal progressChanged(double value)

    function moveToPlayerNotStartedState() {
        controls.moveToPlayerNotStartedState()
        trackInfo.moveToPlayerNotStartedState()
    }

    function moveToPlayerStartedState() {
        controls.playing = true
        controls.loadingState = false
        controls.enablePlayButton()
        controls.enableSlider()
    }

    function moveToNonPlayingState(reason, subReason) {
        trackInfo.title = reason
        trackInfo.subtitle = subReason
        trackInfo.imageSource = UiKit.trackInfoViewpPedefinedPlaylistImageSource
        controls.moveToMusicPlaylistNotSelectedState()
    }

    function displayTrack(title, subtitle) {
        trackInfo.title = title
        trackInfo.subtitle = subtitle
    }

    function displayProgress(progress) {
        controls.progress = progress
    }

    function enablePlayButton() {
        controls.enablePlayButton()
    }

    function disablePlayButton() {
        controls.disablePlayButton()
    }

    function setDurationText(text) {
        controls.durationText = text
    }

    function setProgressText(text) {
        controls.elapsedText = text
    }

    function setLikeStatus(status) {
        controls.setLikeStatus(status)
    }

    function disableLikeButtons() {
        controls.disableLikeButtons()
    }

    function enableLikeButtons() {
        controls.enableLikeButtons()
    }

    TrackInfoView {
        id: trackInfo
        objectName: "trackInfoView"
        anchors.top: parent.top
        anchors.bottom: controls.top
        anchors.bottomMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
    }

    PlayerControlView {
        id: controls
        objectName: "playerControlView"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        height: root.height * 180 / 768
        onDislikeButtonClicked: root.dislikeButtonClicked()
        onPreviousButtonClicked: root.previousButtonClicked()
        onPlayButtonClicked: root.playButtonClicked()
        onNextButtonClicked: root.nextButtonClicked()
        onLikeButtonClicked: root.likeButtonClicked()
        onProgressEdited: root.progressChanged(progress)
    }
}
