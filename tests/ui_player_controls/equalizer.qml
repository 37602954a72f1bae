import QtQuick 2.15
import "qrc:/ui_kit/controls"

// The equalizer over a page, as the settings page holds it.
Rectangle {
    color: UiKit.screenSecondaryBackgroundColor

    Equalizer {
        objectName: "equalizer"
    }
}
