import QtQuick 2.15

// The buttons under the player, each centred in a third of the row: schedule, advertising list
// and schedule update.
Item {
    id: root

    signal scheduleClicked()
    signal adsListClicked()
    signal updateScheduleClicked()

    function enableAdsButton() {
        adsListButton.enabled = true
    }

    function disableAdsButton() {
        adsListButton.enabled = false
    }

    function showUpdateScheduleThrobber() {
        updateScheduleButton.updating = true
    }

    function hideUpdateScheduleThrobber() {
        updateScheduleButton.updating = false
    }

    IconButton {
        objectName: "scheduleButton"
        x: (root.width / 3 - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        source: UiKit.playerBottomButtonsViewScheduleIconSource
        toolTipText: "Открыть расписание"
        onClicked: root.scheduleClicked()
    }

    IconButton {
        id: adsListButton
        objectName: "adsListButton"
        anchors.centerIn: parent
        source: UiKit.playerBottomButtonsViewAdsListIconSource
        toolTipText: "Просмотр рекламы"
        onClicked: root.adsListClicked()
    }

    IconButton {
        id: updateScheduleButton
        objectName: "updateScheduleButton"

        property bool updating: false

        x: root.width * 2 / 3 + (root.width / 3 - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        enabled: !updating
        // While the throbber shows it stands for the icon at full strength.
        opacity: 1
        source: updating ? "" : UiKit.playerBottomButtonsViewUpdateScheduleIconSource
        toolTipText: "Обновить расписание"
        onClicked: root.updateScheduleClicked()

        Throbber {
            anchors.fill: parent
            visible: updateScheduleButton.updating
        }
    }
}
