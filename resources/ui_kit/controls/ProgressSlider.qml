import QtQuick 2.15
import QtQuick.Controls 2.15

Slider {
    id: root

    implicitHeight: 20
    from: 0
    to: 1
    value: 0
    padding: 0

    background: Rectangle {
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        implicitWidth: 200
        width: root.availableWidth
        height: 4
        color: UiKit.progressSliderGreyColor

        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            gradient: sliderGradient
        }
    }

    handle: Rectangle {
        x: root.leftPadding + root.visualPosition * root.availableWidth - width / 2
        y: root.topPadding + (root.availableHeight - height) / 2
        width: 10
        height: 10
        radius: 5
        gradient: sliderGradient
    }

    Gradient {
        id: sliderGradient
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: UiKit.progressSliderLeftOrangeGradientColor }
        GradientStop { position: 1; color: UiKit.progressSliderRightOrangeGradientColor }
    }
}
