import QtQuick 2.15

Item {
    id: root

    property bool isReverseColor: false

    signal clicked()

    width: 48
    height: 48

    Rectangle {
        anchors.centerIn: parent
        width: parent.height * 0.9
        height: width
        radius: width / 2
        color: UiKit.screenSecondaryBackgroundColor

        BackButton {
            anchors.fill: parent
            isReverseColor: root.isReverseColor
            onClicked: root.clicked()
        }
    }
}
