pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// The wheel date picker: month, day and year wheels over a grey band marking the chosen
// row. Every turn asks for the new date at once through selectedDateEdited(); the time of
// day of `selectedDate` is kept. The day wheel always has 31 rows; a day past the end of
// the month stands for the month's last day, as the wheel settles on it.
//
// Each wheel turns with the mouse wheel, by a drag, by a click on a row, and with Up and
// Down while it is the focused wheel (Left and Right move the focus between the wheels; a
// press or a turn of the mouse wheel focuses the wheel under the pointer). The keys reach
// the picker from the overlay that holds it (forwarded, or as its focused item).
Item {
    id: root

    property date selectedDate: new Date()

    signal selectedDateEdited(date value)

    property bool syncing: false
    // The wheels take their rows once they are complete; until then nothing is turned.
    property bool ready: false
    // The wheel that Up and Down turn: 0 month, 1 day, 2 year.
    property int focusedWheel: 0
    // The focused wheel is ringed once the keyboard is used, until the mouse is used again.
    property bool showsFocus: false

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

    // A day past the end of the month settles on the month's last day.
    function settleDay() {
        if (root.ready && dayWheel.currentIndex >= root.shownDays)
            dayWheel.currentIndex = root.shownDays - 1
    }

    function focusWheel(index: int, byKeyboard: bool) {
        root.focusedWheel = Math.max(0, Math.min(2, index))
        root.showsFocus = byKeyboard
    }
    function stepFocusedWheel(steps: int) {
        if (root.focusedWheel === 0)
            monthWheel.step(steps)
        else if (root.focusedWheel === 1)
            dayWheel.step(steps)
        else
            yearWheel.step(steps)
    }

    readonly property int shownDays: DatePickerWheel.daysInMonth(DatePickerWheel.firstYear + yearWheel.currentIndex,
                                                                 monthWheel.currentIndex + 1)

    implicitWidth: 281
    implicitHeight: 216

    onSelectedDateChanged: root.showSelectedDate()

    // Only plain keys: Alt+Left and the like stay the window's.
    Keys.onPressed: event => {
        if (!root.ready || event.modifiers & ~Qt.KeypadModifier)
            return
        switch (event.key) {
        case Qt.Key_Up:
            root.stepFocusedWheel(-1)
            break
        case Qt.Key_Down:
            root.stepFocusedWheel(1)
            break
        case Qt.Key_Left:
            root.focusWheel(root.focusedWheel - 1, true)
            break
        case Qt.Key_Right:
            root.focusWheel(root.focusedWheel + 1, true)
            break
        default:
            return
        }
        root.showsFocus = true
        event.accepted = true
    }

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

        Wheel {
            id: monthWheel
            objectName: "monthWheel"
            width: parent.width * 0.4
            height: parent.height
            model: 12
            currentIndex: root.selectedDate.getMonth()
            ringed: root.showsFocus && root.focusedWheel === 0
            onCurrentIndexChanged: root.wheelsTurned()
            onActivated: root.focusWheel(0, false)
            delegate: WheelRow {
                text: DatePickerWheel.monthName(index + 1)
            }
        }
        Wheel {
            id: dayWheel
            objectName: "dayWheel"
            width: parent.width * 0.25
            height: parent.height
            model: 31
            availableCount: root.shownDays
            currentIndex: root.selectedDate.getDate() - 1
            ringed: root.showsFocus && root.focusedWheel === 1
            onCurrentIndexChanged: root.wheelsTurned()
            onActivated: root.focusWheel(1, false)
            onSettled: root.settleDay()
            delegate: WheelRow {
                text: String(index + 1)
                isAvailable: index < root.shownDays
            }
        }
        Wheel {
            id: yearWheel
            objectName: "yearWheel"
            width: parent.width * 0.35
            height: parent.height
            wrap: false
            model: DatePickerWheel.lastYear - DatePickerWheel.firstYear + 1
            currentIndex: root.selectedDate.getFullYear() - DatePickerWheel.firstYear
            ringed: root.showsFocus && root.focusedWheel === 2
            onCurrentIndexChanged: root.wheelsTurned()
            onActivated: root.focusWheel(2, false)
            delegate: WheelRow {
                text: String(DatePickerWheel.firstYear + index)
            }
        }
    }

    // One wheel. Its input is its own, and the events it takes stop here: nothing under the
    // picker scrolls or is clicked.
    // - The mouse wheel: a notch is one row; a finer wheel's parts of a notch, and a
    //   touchpad's pixels (a row's height of them), add up to rows.
    // - A drag past the start distance turns at least one row, then a row per row height
    //   the pointer moved; the rows follow the pointer while it moves.
    // - A click on a row makes that row the value.
    // Rows past `availableCount` (the days after the month's end) are passed over by the
    // steps of the mouse wheel and the keys; a drag or a click that ends on one settles.
    component Wheel: Controls.Tumbler {
        id: wheel

        property int availableCount: wheel.count
        property bool ringed: false

        // The owner pressed or turned this wheel.
        signal activated()
        // A turn by the owner came to its end.
        signal settled()

        readonly property real rowHeight: wheel.availableHeight / wheel.visibleItemCount

        // The index `rows` rows away from `from`, going round a wrapping wheel and stopping
        // at the ends of one that does not wrap.
        function moved(from: int, rows: int): int {
            if (wheel.count <= 0)
                return from
            if (wheel.wrap)
                return ((from + rows) % wheel.count + wheel.count) % wheel.count
            return Math.max(0, Math.min(wheel.count - 1, from + rows))
        }
        // `steps` rows away from the value, over rows that cannot be the value.
        function stepped(steps: int): int {
            let index = wheel.currentIndex
            const direction = steps > 0 ? 1 : -1
            for (let n = Math.abs(steps); n > 0; --n) {
                let next = wheel.moved(index, direction)
                for (let guard = wheel.count; wheel.wrap && next >= wheel.availableCount && guard > 0; --guard)
                    next = wheel.moved(next, direction)
                index = next
            }
            return index
        }
        function step(steps: int) {
            if (steps === 0)
                return
            wheel.currentIndex = wheel.stepped(steps)
            wheel.settled()
        }

        visibleItemCount: 5

        MouseArea {
            id: input
            objectName: "wheelInput"
            anchors.fill: parent
            z: 1
            preventStealing: true

            property real pressY: 0
            property int pressIndex: 0
            property bool dragging: false
            // What the mouse wheel has turned short of a whole row, in its own unit (pixels
            // or eighths of a degree).
            property real wheelRest: 0
            property bool restInPixels: false

            function rowsDragged(y: real): int {
                return -Math.round((y - input.pressY) / wheel.rowHeight)
            }

            onPressed: mouse => {
                input.pressY = mouse.y
                input.pressIndex = wheel.currentIndex
                input.dragging = false
                wheel.activated()
            }
            onPositionChanged: mouse => {
                if (!input.dragging && Math.abs(mouse.y - input.pressY) < Qt.styleHints.startDragDistance)
                    return
                input.dragging = true
                wheel.currentIndex = wheel.moved(input.pressIndex, input.rowsDragged(mouse.y))
            }
            onReleased: mouse => {
                if (input.dragging) {
                    const rows = input.rowsDragged(mouse.y)
                    if (rows !== 0) {
                        wheel.currentIndex = wheel.moved(input.pressIndex, rows)
                    } else {
                        // Short of half a row: one row the way the pointer went.
                        wheel.currentIndex = wheel.stepped(mouse.y > input.pressY ? -1 : 1)
                    }
                } else {
                    const rows = Math.round((mouse.y - wheel.height / 2) / wheel.rowHeight)
                    const target = wheel.currentIndex + rows
                    // A click beside the ends of a wheel that does not wrap picks nothing.
                    if (rows !== 0 && (wheel.wrap || (target >= 0 && target < wheel.count)))
                        wheel.currentIndex = wheel.moved(wheel.currentIndex, rows)
                }
                input.dragging = false
                wheel.settled()
            }
            onCanceled: {
                input.dragging = false
                wheel.settled()
            }
            onWheel: event => {
                event.accepted = true
                wheel.activated()
                const inPixels = event.pixelDelta.y !== 0
                const delta = inPixels ? event.pixelDelta.y : event.angleDelta.y
                if (delta === 0)
                    return
                const unit = inPixels ? wheel.rowHeight : 120
                // A change of unit or of direction starts afresh.
                if (inPixels !== input.restInPixels || input.wheelRest * delta < 0)
                    input.wheelRest = 0
                input.restInPixels = inPixels
                input.wheelRest += delta
                const rows = Math.trunc(input.wheelRest / unit)
                input.wheelRest -= rows * unit
                // Turned up (away from the owner), the rows above come to the band.
                wheel.step(-rows)
            }
        }

        // The ring round the focused wheel's part of the band.
        Rectangle {
            objectName: "focusRing"
            visible: wheel.ringed
            anchors.centerIn: parent
            width: parent.width - 4
            height: 36
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Assets.violet4663FF
        }
    }
}
