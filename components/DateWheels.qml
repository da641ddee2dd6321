pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// The wheel date picker: month, day and year wheels over a grey band marking the chosen
// row. Every turn asks for the new date at once through selectedDateEdited(); the time of
// day of `selectedDate` is kept. The day wheel always has 31 rows; a day past the end of
// the month stands for the month's last day, as the wheel settles on it.
Item {
    id: root

    property date selectedDate: new Date()

    signal selectedDateEdited(date value)

    property bool syncing: false
    // The wheels take their rows once they are complete; until then nothing is turned.
    property bool ready: false

    function showSelectedDate() {
        const date = root.selectedDate
        if (isNaN(date.getTime()))
            return
        root.syncing = true
        monthWheel.currentIndex = date.getMonth()
        dayWheel.currentIndex = date.getDate() - 1
        yearWheel.currentIndex = Math.max(0, Math.min(DatePickerWheel.lastYear, date.getFullYear()) - DatePickerWheel.firstYear)
        root.syncing = false
    }

    function wheelsTurned() {
        if (root.syncing || !root.ready)
            return
        const date = DatePickerWheel.withDay(root.selectedDate,
                                             DatePickerWheel.firstYear + yearWheel.currentIndex,
                                             monthWheel.currentIndex + 1,
                                             dayWheel.currentIndex + 1)
        if (date.getTime() !== root.selectedDate.getTime())
            root.selectedDateEdited(date)
    }

    readonly property int shownDays: DatePickerWheel.daysInMonth(DatePickerWheel.firstYear + yearWheel.currentIndex,
                                                                 monthWheel.currentIndex + 1)

    implicitWidth: 281
    implicitHeight: 216

    onSelectedDateChanged: root.showSelectedDate()

    Timer {
        interval: 0
        running: true
        onTriggered: {
            root.showSelectedDate()
            // Shown in place at once, without turning the wheels there.
            monthWheel.positionViewAtIndex(monthWheel.currentIndex, Controls.Tumbler.Center)
            dayWheel.positionViewAtIndex(dayWheel.currentIndex, Controls.Tumbler.Center)
            yearWheel.positionViewAtIndex(yearWheel.currentIndex, Controls.Tumbler.Center)
            root.ready = true
        }
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 36
        radius: 8
        color: Assets.grayF5F5F5
    }

    Row {
        anchors.fill: parent

        Controls.Tumbler {
            id: monthWheel
            objectName: "monthWheel"
            width: parent.width * 0.4
            height: parent.height
            visibleItemCount: 5
            model: 12
            currentIndex: root.selectedDate.getMonth()
            onCurrentIndexChanged: root.wheelsTurned()
            delegate: WheelRow {
                text: DatePickerWheel.monthName(index + 1)
            }
        }
        Controls.Tumbler {
            id: dayWheel
            objectName: "dayWheel"
            width: parent.width * 0.25
            height: parent.height
            visibleItemCount: 5
            model: 31
            currentIndex: root.selectedDate.getDate() - 1
            onCurrentIndexChanged: root.wheelsTurned()
            delegate: WheelRow {
                text: String(index + 1)
                isAvailable: index < root.shownDays
            }
        }
        Controls.Tumbler {
            id: yearWheel
            objectName: "yearWheel"
            width: parent.width * 0.35
            height: parent.height
            visibleItemCount: 5
            wrap: false
            model: DatePickerWheel.lastYear - DatePickerWheel.firstYear + 1
            currentIndex: root.selectedDate.getFullYear() - DatePickerWheel.firstYear
            onCurrentIndexChanged: root.wheelsTurned()
            delegate: WheelRow {
                text: String(DatePickerWheel.firstYear + index)
            }
        }
    }

    // A day past the end of the month settles on the month's last day.
    Connections {
        target: dayWheel
        function onMovingChanged() {
            if (!dayWheel.moving && dayWheel.currentIndex >= root.shownDays)
                dayWheel.currentIndex = root.shownDays - 1
        }
    }
}
