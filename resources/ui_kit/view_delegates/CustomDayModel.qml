import QtQuick 2.15

// The schedules of the schedule page: one row per schedule with its days and a list of its periods.
ListModel {
    function addDay(name, days) {
        append({ "name": name, "days": days, "periods": [] })
    }

    function addPeriod(dayIndex, periodData) {
        get(dayIndex).periods.append(periodData)
    }
}
