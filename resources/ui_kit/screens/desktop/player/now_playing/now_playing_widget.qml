import QtQuick 2.15
import QtQuick.Window 2.15
import "../../../../controls"
import "../../../../view_delegates"

// The now-playing page: the music player with its tabs and buttons on the left, the music
// playlist of the period on the right.
Rectangle {
    id: root

    property string link: ""
    // The link row under the notice; the notice going hides it.
    property bool linkButtonShown: false

    signal closeFullScreenPopup()

    color: UiKit.screenBackgroundColor

    function enablePlayButton() {
        musicPlayer.enablePlayButton()
    }

    function disablePlayButton() {
        musicPlayer.disablePlayButton()
    }

    function enableAdsButton() {
        playerBottomButtonsView.enableAdsButton()
    }

    function disableAdsButton() {
        playerBottomButtonsView.disableAdsButton()
    }

    function enableTabs() {
        contentTabsView.enabled = true
    }

    function disableTabs() {
        contentTabsView.enabled = false
    }

    function moveToPlayerNotStartedState() {
        musicPlayer.moveToPlayerNotStartedState()
        linkButtonShown = false
    }

    function moveToPlayerStartedState() {
        musicPlayer.moveToPlayerStartedState()
    }

    function moveToNonPlayingState(reason, subReason) {
        musicPlayer.moveToNonPlayingState(reason, subReason)
    }

    function displayMusicTrack(title, subtitle) {
        musicPlayer.displayTrack(title, subtitle)
    }

    function displayMusicProgress(progress) {
        musicPlayer.displayProgress(progress)
    }

    function setMusicDurationText(text) {
        musicPlayer.setDurationText(text)
    }

    function setMusicProgressText(text) {
        musicPlayer.setProgressText(text)
    }

    function moveToScheduleNotSetState() {
        displayMusicTrack("Расписание не установлено", "")
        displayPlaylistsNotice.text = "На текущий временной интервал расписание не установлено.\n"
                + "Редактирование расписания возможно в личном кабинете:"
        displayPlaylistsNotice.visible = true
        linkButtonShown = true
    }

    function showUpdateScheduleThrobber() {
        playerBottomButtonsView.showUpdateScheduleThrobber()
    }

    function hideUpdateScheduleThrobber() {
        playerBottomButtonsView.hideUpdateScheduleThrobber()
    }

    // The reason as the service or the connection gives it; empty when there is none.
    function showUpdateFailedNotice(reason) {
        updateFailedReason.text = reason
        updateFailedNotice.visible = true
        updateFailedNoticeTimer.restart()
    }

    function hideUpdateFailedNotice() {
        updateFailedNoticeTimer.stop()
        updateFailedNotice.visible = false
    }

    function setLikeStatus(status) {
        musicPlayer.setLikeStatus(status)
    }

    function disableLikeButtons() {
        musicPlayer.disableLikeButtons()
    }

    function enableLikeButtons() {
        musicPlayer.enableLikeButtons()
    }

    Item {
        id: playerPart
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: separator.left

        ContentTabsView {
            id: contentTabsView
            objectName: "contentTabsView"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: root.height * 48 / 727
            enableCurrentTabClick: true
            animationEnable: false
        }

        MusicPlayer {
            id: musicPlayer
            objectName: "musicPlayer"
            anchors.top: contentTabsView.bottom
            anchors.topMargin: Window.height * 16 / 800
            anchors.bottom: playerBottomButtonsView.top
            anchors.left: parent.left
            anchors.right: parent.right
        }

        PlayerBottomButtonsView {
            id: playerBottomButtonsView
            objectName: "playerBottomButtonsView"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Window.height * 32 / 800
            anchors.left: parent.left
            anchors.right: parent.right
            height: 65
        }

        // A failed update by the button, for a few seconds, in the look of the page's banner; the
        // stored schedule plays on meanwhile.
        Rectangle {
            id: updateFailedNotice
            objectName: "updateFailedNotice"
            anchors.top: contentTabsView.bottom
            anchors.topMargin: Window.height * 16 / 800
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Window.width * 16 / 360
            anchors.rightMargin: Window.width * 16 / 360
            height: updateFailedTexts.height + 2 * Window.height * 14 / 800
            radius: 20
            color: UiKit.localTimeWarningViewBackgroundColor
            visible: false

            Column {
                id: updateFailedTexts
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Window.width * 16 / 360
                anchors.rightMargin: Window.width * 16 / 360
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                SubtitleText {
                    width: parent.width
                    text: "Не удалось обновить расписание"
                    color: UiKit.localTimeWarningViewTextColor
                    font.pointSize: UiKit.localTimeWarningViewTextPointSize
                    wrapMode: Text.WordWrap
                }

                TextBodyMedium {
                    id: updateFailedReason
                    objectName: "updateFailedReason"
                    width: parent.width
                    visible: text.length > 0
                    color: UiKit.localTimeWarningViewTextColor
                    wrapMode: Text.WordWrap
                }

                TextBodyMedium {
                    width: parent.width
                    text: "Играет сохранённое расписание"
                    color: UiKit.localTimeWarningViewTextColor
                    wrapMode: Text.WordWrap
                }
            }

            Timer {
                id: updateFailedNoticeTimer
                interval: 6000
                onTriggered: updateFailedNotice.visible = false
            }
        }

        LocalTimeWarningView {
            objectName: "localTimeWarningView"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Window.height * 16 / 800
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Window.width * 16 / 360
            anchors.rightMargin: Window.width * 16 / 360
            visible: false
            onNeedClose: visible = false
        }
    }

    Rectangle {
        id: separator
        x: Window.width * 0.66
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: UiKit.sideBarSeparatorColor
    }

    Rectangle {
        id: playlistPanel
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: separator.right
        anchors.right: parent.right
        color: UiKit.sideBarBackgroundColor

        NavBarTitleText {
            id: playlistName
            objectName: "playlistName"
            anchors.top: parent.top
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            elide: Text.ElideMiddle
        }

        ListView {
            id: listView
            objectName: "listView"

            signal cellClicked(int index)

            anchors.top: playlistName.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            clip: true

            delegate: Item {
                objectName: "musicTrackRow"
                width: ListView.view.width
                height: 62

                PlayableMusicTrack {
                    anchors.fill: parent
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: listView.cellClicked(index)
                }
            }
        }

        TextHeadlineSmall {
            id: displayPlaylistsNotice
            objectName: "displayPlaylistsNotice"
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            text: "Здесь будут отображаться треки выбранного плейлиста"
            onVisibleChanged: {
                if (!visible)
                    root.linkButtonShown = false
            }
        }

        Row {
            anchors.top: displayPlaylistsNotice.bottom
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            visible: root.linkButtonShown && root.link.length > 0

            TetriaryButton {
                objectName: "linkButton"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, playlistPanel.width - 32 - parent.spacing - copyLinkButton.width)
                height: 40
                text: root.link
                onClicked: Qt.openUrlExternally(root.link)
            }

            IconButton {
                id: copyLinkButton
                objectName: "copyLinkButton"
                anchors.verticalCenter: parent.verticalCenter
                source: UiKit.shareLinkIconImageSource
                toolTipText: "Копировать ссылку"
                onClicked: {
                    clipboard.text = root.link
                    clipboard.selectAll()
                    clipboard.copy()
                }
            }
        }
    }

    FullScreenPopup {
        id: fullScreenPopup
        objectName: "fullScreenPopup"
        visible: false
        onCloseClicked: {
            root.closeFullScreenPopup()
            visible = false
        }
    }

    FullScreenThrobber {
        objectName: "fullScreenThrobber"
        visible: false
    }

    // QML has no clipboard of its own; a hidden text edit reaches the system's.
    TextEdit {
        id: clipboard
        visible: false
    }
}
