import QtQuick 2.15

// One music style as a pill in a flow of pills; several can be selected.
Rectangle {
    height: 48
    width: name.implicitWidth + 20
    radius: height / 2
    border.width: 2
    color: model.isSelected ? UiKit.musicStyleViewSelectedBackgroundColor : UiKit.musicStyleViewBackgroundColor
    border.color: model.isSelected ? UiKit.musicStyleViewSelectedBorderColor : UiKit.musicStyleViewBorderColor

    Text {
        id: name
        anchors.centerIn: parent
        text: model.name
        color: model.isSelected ? UiKit.musicStyleViewSelectedTextColor : UiKit.musicStyleViewTextColor
        font.family: UiKit.musicStyleViewTextFont.family
        font.pointSize: UiKit.musicStyleViewTextFontPointSize
    }

    MouseArea {
        anchors.fill: parent
        onClicked: model.isSelected = !model.isSelected
    }
}
