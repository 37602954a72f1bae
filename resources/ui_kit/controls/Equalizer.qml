import QtQuick 2.15
import QtQuick.Window 2.15
import "../view_delegates"

// The equalizer panel over the settings page: the amplifier, ten bands, the presets and saving.
Rectangle {
    id: root

    readonly property string presetButtonDefaultText: "Эквалайзер"
    // The panel covers the page, so its top is the view's top.
    readonly property real maxHeightDropDown: Window.height - (card.y + presetsButton.y + presetsButton.height) - 2 * 8

    signal showPresetsClicked()
    signal presetClicked(int index)
    signal saveClicked(double amplifier, var values)

    function initAmplifier(name, sliderValue, sliderFrom, sliderTo) {
        setSlider(amplifier, name, sliderValue, sliderFrom, sliderTo)
    }

    function setBands(index, name, sliderValue, sliderFrom, sliderTo) {
        const band = bands.itemAt(index)
        if (band)
            setSlider(band, name, sliderValue, sliderFrom, sliderTo)
    }

    function reset() {
        amplifier.setSliderValue(0.0)
        for (let i = 0; i < bands.count; ++i)
            bands.itemAt(i).setSliderValue(0.0)
    }

    function resetShowPresetButtonName() {
        presetsButton.text = presetButtonDefaultText
    }

    // The animation starts before the range changes, so that a value the new range clamps
    // counts as animated and does not rename the preset button.
    function setSlider(slider, name, sliderValue, sliderFrom, sliderTo) {
        slider.name = name
        slider.setSliderValue(sliderValue)
        slider.sliderFrom = sliderFrom
        slider.sliderTo = sliderTo
    }

    function oneDecimal(value) {
        return Math.round(value * 10) / 10
    }

    anchors.fill: parent
    color: UiKit.transparentBackgroundColor

    onVisibleChanged: {
        if (!visible) {
            reset()
            presetsRectangle.visible = false
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.visible = false
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 16 + amplifier.width + 36 + bandsRow.width + 16
        height: 16 + cross.height + 16 + amplifier.height + 16 + clearButton.height + 16
        radius: 12
        color: UiKit.equalizerContentBackgroundColor

        MouseArea {
            anchors.fill: parent
        }

        CrossButton {
            id: cross
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            width: 36
            onClicked: root.visible = false
        }

        EqualizerItem {
            id: amplifier
            x: 16
            anchors.top: cross.bottom
            anchors.topMargin: 16
            onValueChanged: root.resetShowPresetButtonName()
        }

        Row {
            id: bandsRow
            anchors.left: amplifier.right
            anchors.leftMargin: 36
            anchors.top: amplifier.top

            Repeater {
                id: bands
                model: 10

                EqualizerItem {
                    onValueChanged: root.resetShowPresetButtonName()
                }
            }
        }

        TetriaryButton {
            id: clearButton
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.top: amplifier.bottom
            anchors.topMargin: 16
            width: card.width / 3.5
            height: 48
            horizontalAlignment: Text.AlignHCenter
            text: "Очистить"
            onClicked: {
                root.resetShowPresetButtonName()
                root.reset()
            }
        }

        OutlineButton {
            id: presetsButton
            objectName: "showPresets"
            anchors.left: clearButton.right
            anchors.leftMargin: 16
            anchors.top: clearButton.top
            width: card.width / 3.5
            height: 48
            elide: Text.ElideRight
            text: root.presetButtonDefaultText
            onClicked: {
                forceActiveFocus()
                root.showPresetsClicked()
            }
        }

        PrimaryButton {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: clearButton.top
            width: card.width / 3.5
            height: 48
            text: "Сохранить"
            onClicked: {
                const values = []
                for (let i = 0; i < bands.count; ++i)
                    values.push(root.oneDecimal(bands.itemAt(i).chosenValue).toFixed(1))
                root.saveClicked(root.oneDecimal(amplifier.chosenValue), values)
                root.visible = false
            }
        }

        Rectangle {
            id: presetsRectangle
            objectName: "presetsRectangle"
            anchors.left: presetsButton.left
            anchors.top: presetsButton.bottom
            anchors.topMargin: 8
            width: presetsButton.width
            height: Math.min(presetsListView.contentHeight + 2 * border.width, root.maxHeightDropDown)
            visible: false
            radius: 20
            color: UiKit.textInputBackgroundColor
            border.width: 2
            border.color: UiKit.textInputFocusedBordedColor

            MouseArea {
                anchors.fill: parent
            }

            ListView {
                id: presetsListView
                objectName: "presetsListView"
                anchors.fill: parent
                anchors.margins: parent.border.width
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                delegate: StringDelegate {
                    width: ListView.view.width
                    height: 48
                    separatorVisible: index < ListView.view.count - 1
                    onClicked: {
                        presetsRectangle.visible = false
                        root.presetClicked(index)
                    }
                }
            }
        }
    }
}
