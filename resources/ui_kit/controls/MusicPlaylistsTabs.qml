import QtQuick 2.15

// The tabs of the music playlists page: own playlists (state "own") and ready-made ones ("stock").
Rectangle {
    id: root

    signal ownPlaylistsClicked()
    signal stockPlaylistsClicked()

    color: UiKit.tabBarBackgroundColor
    state: "own"

    onStateChanged: {
        if (state === "own")
            ownPlaylistsClicked()
        else if (state === "stock")
            stockPlaylistsClicked()
    }

    states: [
        State { name: "own" },
        State { name: "stock" }
    ]

    Row {
        anchors.top: parent.top
        anchors.bottom: indicator.top
        width: parent.width

        Repeater {
            model: [{ label: "Мои плейлисты", state: "own" }, { label: "Готовые плейлисты", state: "stock" }]

            Item {
                width: root.width / 2
                height: parent.height

                SubtitleText {
                    anchors.centerIn: parent
                    text: modelData.label
                    color: root.state === modelData.state ? UiKit.musicPlaylistsTabsActiveTextColor
                                                          : UiKit.musicPlaylistsTabsInActiveTextColor

                    Behavior on color {
                        ColorAnimation { duration: 200 }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.state = modelData.state
                }
            }
        }
    }

    Rectangle {
        id: indicator
        anchors.bottom: parent.bottom
        x: root.state === "stock" ? width : 0
        width: root.width / 2
        height: 4
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: UiKit.leftOrangeGradientColor }
            GradientStop { position: 1; color: UiKit.rightOrangeGradientColor }
        }

        Behavior on x {
            NumberAnimation { duration: 200 }
        }
    }
}
