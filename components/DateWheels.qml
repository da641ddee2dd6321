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
// Down while it has active focus: the wheels are the focus items, so a key reaches the one
// wheel that has focus and no other. Tab, Shift+Tab, Left and Right move the focus between
// the wheels; a press or a turn of the mouse wheel focuses the wheel under the pointer. The
// wheel with focus shows a focus frame once a key is used, until the mouse is used again.
FocusScope {
    id: root

    property date selectedDate: new Date()

    signal selectedDateEdited(date value)

    property bool syncing: false
    // The wheels take their rows once they are complete; until then nothing is turned.
    property bool ready: false
    // Whether the last input on the wheels was a key: the focused wheel shows its frame.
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

    // The wheel with active focus: 0 month, 1 day, 2 year; -1 for none.
    function focusedWheel(): int {
        if (monthWheel.activeFocus)
            return 0
        if (dayWheel.activeFocus)
            return 1
        return yearWheel.activeFocus ? 2 : -1
    }
    function focusWheel(index: int, reason: int) {
        const wheels = [monthWheel, dayWheel, yearWheel]
        wheels[Math.max(0, Math.min(wheels.length - 1, index))].forceActiveFocus(reason)
    }

    readonly property int shownDays: DatePickerWheel.daysInMonth(DatePickerWheel.firstYear + yearWheel.currentIndex,
                                                                 monthWheel.currentIndex + 1)

    implicitWidth: 281
    implicitHeight: 216

    onSelectedDateChanged: root.showSelectedDate()

    // The focus given to the picker itself (by the overlay that opens it) goes on to the
    // first wheel, so that every key reaches a wheel; with its frame when a key opened it.
    onActiveFocusChanged: {
        if (root.activeFocus && root.focusedWheel() < 0)
            monthWheel.forceActiveFocus(KeyboardFocus.lastInputWasKey() ? Qt.TabFocusReason : Qt.MouseFocusReason)
    }

    // Left and Right, which a wheel leaves alone, move the focus as Shift+Tab and Tab do.
    // Only plain keys: Alt+Left and the like stay the window's.
    Keys.onPressed: event => {
        if (event.modifiers & ~Qt.KeypadModifier)
            return
        const at = root.focusedWheel()
        if (at < 0 || (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right))
            return
        root.showsFocus = true
        root.focusWheel(at + (event.key === Qt.Key_Left ? -1 : 1),
                        event.key === Qt.Key_Left ? Qt.BacktabFocusReason : Qt.TabFocusReason)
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
            framed: root.showsFocus
            onActivated: root.showsFocus = false
            onKeyUsed: root.showsFocus = true
            width: parent.width * 0.4
            height: parent.height
            model: 12
            currentIndex: root.selectedDate.getMonth()
            onCurrentIndexChanged: root.wheelsTurned()
            delegate: WheelRow {
                text: DatePickerWheel.monthName(index + 1)
            }
        }
        Wheel {
            id: dayWheel
            objectName: "dayWheel"
            framed: root.showsFocus
            onActivated: root.showsFocus = false
            onKeyUsed: root.showsFocus = true
            width: parent.width * 0.25
            height: parent.height
            model: 31
            availableCount: root.shownDays
            currentIndex: root.selectedDate.getDate() - 1
            onCurrentIndexChanged: root.wheelsTurned()
            onSettled: root.settleDay()
            delegate: WheelRow {
                text: String(index + 1)
                isAvailable: index < root.shownDays
            }
        }
        Wheel {
            id: yearWheel
            objectName: "yearWheel"
            framed: root.showsFocus
            onActivated: root.showsFocus = false
            onKeyUsed: root.showsFocus = true
            width: parent.width * 0.35
            height: parent.height
            wrap: false
            model: DatePickerWheel.lastYear - DatePickerWheel.firstYear + 1
            currentIndex: root.selectedDate.getFullYear() - DatePickerWheel.firstYear
            onCurrentIndexChanged: root.wheelsTurned()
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
    // steps of the mouse wheel and the arrow keys; a drag or a click that ends on one settles.
    component Wheel: Controls.Tumbler {
        id: wheel

        property int availableCount: wheel.count
        // The focus frame shows while the wheel has active focus given by Tab, or once a key
        // was used on the wheels.
        property bool framed: false

        // The owner pressed or turned this wheel with the mouse: it takes the focus.
        signal activated()
        // The owner used a key on this wheel.
        signal keyUsed()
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

        onActivated: wheel.forceActiveFocus(Qt.MouseFocusReason)
        onVisualFocusChanged: {
            if (wheel.visualFocus)
                wheel.keyUsed()
        }
        // Up and Down are this wheel's own, one step a key, over the rows that cannot be the
        // value. Handled here, ahead of the Tumbler's keyPressEvent, which would step onto
        // those rows, step with any modifier held too, and pass the key on to the items
        // around it. With a modifier they step nothing (shortcuts have had their turn).
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down)
                return
            event.accepted = true
            if (event.modifiers & ~Qt.KeypadModifier)
                return
            wheel.keyUsed()
            wheel.step(event.key === Qt.Key_Up ? -1 : 1)
        }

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

        // The focus frame round the focused wheel's part of the band.
        Rectangle {
            objectName: "focusFrame"
            visible: wheel.activeFocus && (wheel.framed || wheel.visualFocus)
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
