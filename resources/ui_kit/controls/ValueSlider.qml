import QtQuick 2.15
import QtQuick.Controls 2.15

// The slider of the settings rows. It reports a whole-number value when the user moves it to a
// value other than the one it holds from the last report or from the last setting from outside;
// a value set from outside is reported by nobody.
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
