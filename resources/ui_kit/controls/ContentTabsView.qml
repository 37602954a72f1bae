import QtQuick 2.15

// The tabs "Музыка", "Видео", "Фото" over an indicator under the active one.
Item {
    id: root

    property int currentIndex: 0
    property bool enableCurrentTabClick: false
    property bool animationEnable: true
    property int animationDuration: 200
    // The tab the indicator and the colours mark; it follows currentIndex only while
    // animationEnable is true.
    property int shownIndex: 0

    signal tabClicked(int index)

    Component.onCompleted: shownIndex = currentIndex

    onCurrentIndexChanged: {
        if (animationEnable)
            shownIndex = currentIndex
    }
    onAnimationEnableChanged: {
        if (animationEnable)
            shownIndex = currentIndex
    }

    Row {
        anchors.top: parent.top
        anchors.bottom: indicator.top
        width: parent.width

        Repeater {
            model: ["Музыка", "Видео", "Фото"]

            Item {
                width: root.width / 3
                height: parent.height

                TextBodyMedium {
                    anchors.centerIn: parent
                    text: modelData
                    color: root.shownIndex === index ? UiKit.contentTabsViewActiveTextColor : UiKit.textBodyMediumColor

                    Behavior on color {
                        enabled: root.animationEnable
                        ColorAnimation { duration: root.animationDuration }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (root.currentIndex === index && !root.enableCurrentTabClick)
                            return
                        root.currentIndex = index
                        root.tabClicked(index)
                    }
                }
            }
        }
    }

    Rectangle {
        id: indicator
        anchors.bottom: parent.bottom
        x: root.shownIndex * width
        width: root.width / 3
        height: 4
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: UiKit.contentTabsViewIndicatorLeftOrangeGradientColor }
            GradientStop { position: 1; color: UiKit.contentTabsViewIndicatorRightOrangeGradientColor }
        }

        Behavior on x {
            enabled: root.animationEnable
            NumberAnimation { duration: root.animationDuration }
        }
    }
}
