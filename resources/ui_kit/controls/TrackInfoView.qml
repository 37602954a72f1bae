import QtQuick 2.15
import QtQuick.Window 2.15
import "../view_delegates"

// Cover, title and subtitle of the track that plays.
Item {
    id: root

    property string imageSource
    property string initialTitle: "Плеер ещё не запущен"
    property string initialSubtitle: "Нажмите PLAY, чтобы начать!"
    property string title: initialTitle
    property string subtitle: initialSubtitle
    // How far the title's colour has turned to orange; the shake animation runs it up and down.
    property real shake: 0

    function moveToPlayerNotStartedState() {
        imageSource = UiKit.trackInfoViewpPedefinedPlaylistImageSource
        title = initialTitle
        subtitle = initialSubtitle
    }

    function startShakeAnimation() {
        shakeAnimation.restart()
    }

    function mix(from, to, share) {
        return Qt.rgba(from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share,
                       from.b + (to.b - from.b) * share, from.a + (to.a - from.a) * share)
    }

    SequentialAnimation {
        id: shakeAnimation
        NumberAnimation { target: root; property: "shake"; to: 1; duration: 200 }
        NumberAnimation { target: root; property: "shake"; to: 0; duration: 200 }
    }

    Item {
        id: coverArea
        anchors.top: parent.top
        anchors.bottom: titleText.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: Window.width * 16 / 360
        anchors.bottomMargin: Window.width * 16 / 360
        anchors.leftMargin: Window.width * 24 / 360
        anchors.rightMargin: Window.width * 24 / 360

        RoundedImage {
            anchors.centerIn: parent
            width: Math.max(0, Math.min(parent.width, parent.height))
            height: width
            radius: width / 8
            source: root.imageSource
            placeholderSource: "qrc:/ui_kit/icons/predefined_playlist_image.png"
        }
    }

    Text {
        id: titleText
        anchors.bottom: subtitleText.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Window.width * 16 / 360
        anchors.rightMargin: Window.width * 16 / 360
        text: root.title
        color: root.mix(UiKit.trackInfoViewTrackTitleTextColor, UiKit.leftOrangeGradientColor, root.shake)
        font.family: UiKit.trackInfoViewTrackTitleFont.family
        font.pointSize: UiKit.trackInfoViewTrackTitleTextPointSize
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Text {
        id: subtitleText
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Window.width * 16 / 360
        anchors.rightMargin: Window.width * 16 / 360
        text: root.subtitle
        color: UiKit.trackInfoViewTrackSubtitleTextColor
        font.family: UiKit.trackInfoViewTrackSubtitleFont.family
        font.pointSize: UiKit.trackInfoViewTrackSubtitleTextPointSize
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
