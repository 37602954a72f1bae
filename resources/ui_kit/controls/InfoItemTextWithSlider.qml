import QtQuick 2.15

// A title and a body over a slider that reports the values the user picks.
Item {
    id: root

    property string title
    property string body
    property alias sliderFrom: slider.from
    property alias sliderTo: slider.to
    property alias sliderStepSize: slider.stepSize
    property alias sliderValue: slider.sliderValue
    property alias sliderEnable: slider.enabled

    signal sliderValueSelected(int value)

    width: parent ? parent.width : 0
    height: column.height + 12 + 12

    Column {
        id: column
        x: 16
        y: 12
        width: root.width - 32

        SubtitleText {
            width: parent.width
            text: root.title
            visible: text.length > 0
        }

        Item {
            width: 1
            height: 4
            visible: root.title.length > 0
        }

        TextBodySmall {
            width: parent.width
            text: root.body
            color: UiKit.textBodySmallColor
        }

        Item {
            width: 1
            height: 8
        }

        ValueSlider {
            id: slider
            width: parent.width
            onSliderValueSelected: root.sliderValueSelected(value)
        }
    }
}
