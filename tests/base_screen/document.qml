import QtQuick 2.15

Rectangle {
    property string calls: ""

    signal rootSignal(string text)

    function recordNone() {
        calls += "none;";
    }

    function recordOne(value) {
        calls += value + ";";
    }

    function record(first, second) {
        calls += first + "," + second + ";";
    }

    color: UiKit.screenBackgroundColor

    // Two objects of one name: the deeper one comes first in the document.
    Item {
        Item {
            objectName: "twin"
            property int depth: 2
        }
    }

    Item {
        objectName: "twin"
        property int depth: 1
    }

    Rectangle {
        id: button

        signal clicked()

        objectName: "button"
        anchors.centerIn: parent
        width: 240
        height: 80
        radius: 20
        color: UiKit.leftOrangeGradientColor

        Text {
            objectName: "label"
            anchors.centerIn: parent
            text: "Кнопка"
            color: UiKit.headerTextColor
            font.family: UiKit.headerTextFont.family
            font.pointSize: UiKit.headerTextFontPointSize
        }

        MouseArea {
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }
}
