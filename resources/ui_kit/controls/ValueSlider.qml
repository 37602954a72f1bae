import QtQuick 2.15
import QtQuick.Controls 2.15

// The slider of the settings rows. It reports the whole number a move by the user reaches when
// that differs from the last one reported or set from outside; a value set from outside is not
// reported, so that the user can move back to it.
ProgressSlider {
    id: root

    property real sliderValue: 0
    property int reportedValue: 0

    signal sliderValueSelected(int value)

    snapMode: Slider.SnapAlways

    Component.onCompleted: reportedValue = Math.round(value)

    // The slider clamps to its range, which the screen may set after the value.
    onSliderValueChanged: show()
    onFromChanged: show()
    onToChanged: show()

    onMoved: {
        const selected = Math.round(value)
        const changed = selected !== reportedValue
        sliderValue = value
        if (changed)
            sliderValueSelected(selected)
    }

    function show() {
        value = sliderValue
        reportedValue = Math.round(value)
    }
}
