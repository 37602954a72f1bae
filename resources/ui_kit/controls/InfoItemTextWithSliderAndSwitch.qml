import QtQuick 2.15

// A title with a switch beside it; while the switch is on, a body and a slider below.
Item {
    id: root

    property string title
    property string body
    property alias isSelected: switchView.isSelected
    property alias isSelecable: switchView.isSelectable
    property alias sliderFrom: slider.from
    property alias sliderTo: slider.to
    property alias sliderStepSize: slider.stepSize
    property alias sliderValue: slider.sliderValue
    property alias sliderEnable: slider.enabled

    signal sliderValueSelected(int value)
    signal selected(bool isSelected)

    width: parent ? parent.width : 0
    height: isSelected ? titleText.height + bodyText.height + slider.height + 12 + 4 + 12
                       : titleText.height + 24

    SubtitleText {
        id: titleText
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: switchView.left
        anchors.rightMargin: 5
        y: 12
        text: root.title
    }

    SwitchView {
        id: switchView
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: titleText.verticalCenter
        onClicked: root.selected(isSelected)
    }

    TextBodySmall {
        id: bodyText
        anchors.top: titleText.bottom
        anchors.topMargin: 4
        x: 16
        width: root.width - 32
        text: root.body
        color: UiKit.textBodySmallColor
        visible: root.isSelected
    }

    ValueSlider {
        id: slider
        anchors.top: bodyText.bottom
        anchors.topMargin: 8
        x: 16
        width: root.width - 32
        from: 15
        to: 60
        stepSize: 15
        visible: root.isSelected
        onSliderValueSelected: root.sliderValueSelected(value)
    }
}
