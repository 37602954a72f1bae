import QtQuick 2.15

// The card of the sign-up success screen: the city of the registration with a check mark.
Rectangle {
    id: root

    property string cityText: "Город"

    radius: 12
    color: UiKit.businessTypeViewSelectedBackgroundColor

    Image {
        id: check
        anchors.right: parent.right
        anchors.rightMargin: 21
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 13
        sourceSize: Qt.size(width, height)
        source: UiKit.signUpSuccessViewCheckImageSource
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: check.left
        anchors.rightMargin: 14
        anchors.bottom: parent.bottom
        height: parent.height / 2
        verticalAlignment: Text.AlignVCenter
        clip: true
        text: root.cityText
        color: UiKit.signUpSuccessViewCityTextColor
        font.family: UiKit.signUpSuccessViewCityTextFont.family
        font.pointSize: UiKit.signUpSuccessViewCityTextFontPointSize
    }
}
