import QtQuick 2.15
import QtQuick.Controls 2.15

// One vertical slider of the equalizer with its value and name below it.
Item {
    id: root

    property real sliderFrom: -20
    property real sliderTo: 20
    property real sliderStep: 0.1
    property alias sliderValue: slider.value
    // The value the slider shows or is on its way to.
    readonly property real chosenValue: animation.running ? Math.min(Math.max(animation.to, slider.from), slider.to)
                                                          : slider.value
    property string name
    property int animationDuration: 200

    // Changes made by the user; the animated ones of setSliderValue are not reported.
    signal valueChanged()

    function setSliderValue(newValue) {
        animation.stop()
        animation.to = newValue
        animation.start()
    }

    width: 50
    height: 150

    Slider {
        id: slider
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: 30
        height: 100
        padding: 0
        orientation: Qt.Vertical
        from: root.sliderFrom
        to: root.sliderTo
        stepSize: root.sliderStep
        snapMode: Slider.SnapAlways
        value: 0.0
        onValueChanged: {
            if (!animation.running)
                root.valueChanged()
        }
        // A hand on the slider takes over from a change still on its way.
        onPressedChanged: {
            if (pressed)
                animation.stop()
        }

        background: Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 10
            height: slider.height
            radius: width / 2
            color: UiKit.progressSliderGreyColor

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: slider.position * parent.height
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: UiKit.progressSliderRightOrangeGradientColor }
                    GradientStop { position: 1; color: UiKit.progressSliderLeftOrangeGradientColor }
                }
            }
        }

        handle: null

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: slider.value += wheel.angleDelta.y / 8 * 0.006
        }
    }

    NumberAnimation {
        id: animation
        target: slider
        property: "value"
        duration: root.animationDuration
        easing.type: Easing.InOutQuad
    }

    TextLabelSmall {
        id: valueText
        anchors.top: slider.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        text: (Math.round(slider.value * 10) / 10).toFixed(1)
        color: UiKit.equalizerItemValueTextColor
        font.pointSize: UiKit.equalizerItemValueFontPointSize
    }

    TextLabelSmall {
        anchors.top: valueText.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.name
        color: UiKit.equalizerItemNameTextColor
        font.pointSize: UiKit.equalizerItemNameFontPointSize
    }
}
