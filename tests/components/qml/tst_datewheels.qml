import QtQuick
import QtQuick.Controls
import QtTest
import Quorvel.Components

// The date wheels under the mouse, the touchpad and the keyboard, over a scrolling form
// that must not move while the wheels take the input: each wheel turns a row per notch, a
// touchpad's small steps add up to rows, a drag of any length turns, a click on a row picks
// it, and Up and Down turn the focused wheel.
TestCase {
    id: testCase
    name: "DateWheels"
    width: 375
    height: 667
    when: windowShown
    visible: true

    property date chosen: new Date(2025, 2, 5, 9, 15)
    property int formTaps: 0
    property bool showCard: false

    // The form under the picker: it scrolls with the mouse wheel and counts its clicks.
    Flickable {
        id: form
        anchors.fill: parent
        WheelScroll.enabled: true
        contentHeight: 3000
        Rectangle {
            width: form.width
            height: form.contentHeight
            gradient: Gradient {
                GradientStop { position: 0; color: "white" }
                GradientStop { position: 1; color: "lightsteelblue" }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: testCase.formTaps++
            }
        }
    }

    Component {
        id: wheelsComponent
        DateWheels {
            anchors.centerIn: parent
            width: 281
            selectedDate: testCase.chosen
            onSelectedDateEdited: value => testCase.chosen = value
        }
    }

    // The date card as a screen has it.
    DatePickerPresenter {
        id: card
        isPresented: testCase.showCard
        selectedDate: testCase.chosen
        onIsPresentedEdited: value => testCase.showCard = value
        onSelectedDateEdited: value => testCase.chosen = value
    }

    function showWheels(date) {
        testCase.chosen = date
        const wheels = createTemporaryObject(wheelsComponent, testCase)
        tryCompare(wheels, "ready", true)
        return wheels
    }
    function wheel(wheels, name) { return findChild(wheels, name + "Wheel") }
    // Each wheel comes to rest with its value's row on the band (within a pixel or two).
    function verifyAtRest(wheels) {
        for (const name of ["month", "day", "year"]) {
            const turned = wheel(wheels, name)
            tryVerify(() => turned.currentItem !== null
                      && Math.abs(turned.currentItem.Tumbler.displacement) < 0.05,
                      5000, "the " + name + " wheel does not rest on its value")
        }
    }

    function init() {
        form.contentY = 0
        testCase.formTaps = 0
    }
    function cleanup() {
        testCase.showCard = false
        tryCompare(card, "current", null)
    }
    // Nothing under the wheels moved or was clicked.
    function verifyFormUntouched() {
        compare(form.contentY, 0, "the form under the wheels scrolled")
        compare(testCase.formTaps, 0, "the form under the wheels was clicked")
    }

    // One notch of the mouse wheel is one row, up or down, on each wheel; the day wheel
    // passes over the days the month does not have, and the year wheel stops at its ends.
    function test_notch_data() {
        return [
            { tag: "month down", wheel: "month", from: new Date(2025, 2, 5, 9, 15), notch: -120, to: new Date(2025, 3, 5, 9, 15) },
            { tag: "month up", wheel: "month", from: new Date(2025, 2, 5, 9, 15), notch: 120, to: new Date(2025, 1, 5, 9, 15) },
            { tag: "month up from January", wheel: "month", from: new Date(2025, 0, 5, 9, 15), notch: 120, to: new Date(2025, 11, 5, 9, 15) },
            { tag: "day down", wheel: "day", from: new Date(2025, 2, 5, 9, 15), notch: -120, to: new Date(2025, 2, 6, 9, 15) },
            { tag: "day up", wheel: "day", from: new Date(2025, 2, 5, 9, 15), notch: 120, to: new Date(2025, 2, 4, 9, 15) },
            { tag: "day down from the month's last day", wheel: "day", from: new Date(2025, 1, 28, 9, 15), notch: -120, to: new Date(2025, 1, 1, 9, 15) },
            { tag: "day up from the first", wheel: "day", from: new Date(2025, 1, 1, 9, 15), notch: 120, to: new Date(2025, 1, 28, 9, 15) },
            { tag: "year down", wheel: "year", from: new Date(2025, 2, 5, 9, 15), notch: -120, to: new Date(2026, 2, 5, 9, 15) },
            { tag: "year up", wheel: "year", from: new Date(2025, 2, 5, 9, 15), notch: 120, to: new Date(2024, 2, 5, 9, 15) },
            { tag: "year down at the last year", wheel: "year", from: new Date(2200, 2, 5, 9, 15), notch: -120, to: new Date(2200, 2, 5, 9, 15) },
        ]
    }
    function test_notch(data) {
        const wheels = showWheels(data.from)
        const turned = wheel(wheels, data.wheel)
        mouseWheel(turned, turned.width / 2, turned.height / 2, 0, data.notch)
        compare(testCase.chosen, data.to)
        // A second notch the other way comes back (unless the first was stopped at an end).
        if (data.to.getTime() !== data.from.getTime()) {
            mouseWheel(turned, turned.width / 2, turned.height / 3, 0, -data.notch)
            compare(testCase.chosen, data.from)
        }
        verifyAtRest(wheels)
        verifyFormUntouched()
    }

    // A wheel with finer steps than a notch, and a touchpad, turn a row once their small
    // steps add up: 120 eighths of a degree, or a row's height of pixels.
    function test_smallSteps_data() {
        return [
            { tag: "eighths of a notch", pixels: 0, angle: -15, events: 8, rows: 1 },
            { tag: "seven eighths", pixels: 0, angle: -15, events: 7, rows: 0 },
            { tag: "two and a half notches in quarters", pixels: 0, angle: -30, events: 10, rows: 2 },
            { tag: "touchpad, a row of pixels", pixels: -6, angle: -12, events: 8, rows: 1 },
            { tag: "touchpad, four rows of pixels up", pixels: 10, angle: 20, events: 18, rows: -4 },
            { tag: "touchpad, less than a row", pixels: -6, angle: -12, events: 6, rows: 0 },
        ]
    }
    function test_smallSteps(data) {
        const wheels = showWheels(new Date(2025, 2, 5, 9, 15))
        const years = wheel(wheels, "year")
        // Pixel steps are counted against the row height; this table assumes 43.2 px rows.
        compare(years.height, 216)
        for (let i = 0; i < data.events; ++i) {
            if (data.pixels !== 0)
                testSupport.touchpadScroll(years, years.width / 2, years.height / 2, data.pixels, data.angle)
            else
                mouseWheel(years, years.width / 2, years.height / 2, 0, data.angle)
        }
        compare(testCase.chosen.getFullYear(), 2025 + data.rows)
        verifyFormUntouched()
    }

    // A drag turns a row per row height the pointer moved, and at least one row once it is
    // a drag at all; dragging down brings the rows above to the band.
    function test_drag_data() {
        return [
            { tag: "year, 20 px up", wheel: "year", dy: -20, rows: 1 },
            { tag: "year, 20 px down", wheel: "year", dy: 20, rows: -1 },
            { tag: "year, 40 px up", wheel: "year", dy: -40, rows: 1 },
            { tag: "year, 80 px up", wheel: "year", dy: -80, rows: 2 },
            { tag: "year, 80 px down", wheel: "year", dy: 80, rows: -2 },
            { tag: "year, 130 px up", wheel: "year", dy: -130, rows: 3 },
            { tag: "month, 20 px up", wheel: "month", dy: -20, rows: 1 },
            { tag: "month, 40 px up", wheel: "month", dy: -40, rows: 1 },
            { tag: "day, 20 px down", wheel: "day", dy: 20, rows: -1 },
            { tag: "day, 80 px up", wheel: "day", dy: -80, rows: 2 },
        ]
    }
    function test_drag(data) {
        const wheels = showWheels(new Date(2025, 2, 5, 9, 15))
        const dragged = wheel(wheels, data.wheel)
        const x = dragged.width / 2
        const y = dragged.height / 2
        mousePress(dragged, x, y)
        for (let step = 1; step <= 4; ++step)
            mouseMove(dragged, x, y + data.dy * step / 4, -1, Qt.LeftButton)
        mouseRelease(dragged, x, y + data.dy)
        const expected = new Date(2025, 2, 5, 9, 15)
        if (data.wheel === "year")
            expected.setFullYear(2025 + data.rows)
        else if (data.wheel === "month")
            expected.setMonth(2 + data.rows)
        else
            expected.setDate(5 + data.rows)
        compare(testCase.chosen, expected)
        verifyAtRest(wheels)
        verifyFormUntouched()
    }

    // A click on a row makes it the value; a click on the band changes nothing, nor does a
    // click beside the first year. A day the month lacks settles on its last day.
    function test_clickRow_data() {
        return [
            { tag: "year, the row below", wheel: "year", rows: 1, from: new Date(2025, 2, 5, 9, 15), to: new Date(2026, 2, 5, 9, 15) },
            { tag: "year, two rows above", wheel: "year", rows: -2, from: new Date(2025, 2, 5, 9, 15), to: new Date(2023, 2, 5, 9, 15) },
            { tag: "year, the band", wheel: "year", rows: 0, from: new Date(2025, 2, 5, 9, 15), to: new Date(2025, 2, 5, 9, 15) },
            { tag: "year, above the first year", wheel: "year", rows: -1, from: new Date(1900, 2, 5, 9, 15), to: new Date(1900, 2, 5, 9, 15) },
            { tag: "month, two rows below", wheel: "month", rows: 2, from: new Date(2025, 2, 5, 9, 15), to: new Date(2025, 4, 5, 9, 15) },
            { tag: "month, the row above January", wheel: "month", rows: -1, from: new Date(2025, 0, 5, 9, 15), to: new Date(2025, 11, 5, 9, 15) },
            { tag: "day, the row above", wheel: "day", rows: -1, from: new Date(2025, 2, 5, 9, 15), to: new Date(2025, 2, 4, 9, 15) },
            { tag: "day, a day February lacks", wheel: "day", rows: 2, from: new Date(2025, 1, 28, 9, 15), to: new Date(2025, 1, 28, 9, 15) },
            { tag: "day, the 31st in April", wheel: "day", rows: 1, from: new Date(2025, 3, 30, 9, 15), to: new Date(2025, 3, 30, 9, 15) },
            { tag: "day, the 31st in a leap February", wheel: "day", rows: 2, from: new Date(2024, 1, 29, 9, 15), to: new Date(2024, 1, 29, 9, 15) },
        ]
    }
    function test_clickRow(data) {
        const wheels = showWheels(data.from)
        const clicked = wheel(wheels, data.wheel)
        mouseClick(clicked, clicked.width / 2, clicked.height / 2 + data.rows * clicked.height / 5)
        compare(testCase.chosen, data.to)
        if (data.wheel === "day")
            tryCompare(clicked, "currentIndex", data.to.getDate() - 1)
        verifyFormUntouched()
    }

    // Up and Down turn the focused wheel, Left and Right move the focus; a press focuses the wheel
    // under the pointer. The focused wheel shows its focus frame while the keyboard is in use.
    function test_keys() {
        const wheels = showWheels(new Date(2025, 2, 5, 9, 15))
        // A click on the month's band focuses it, without the frame.
        const months = wheel(wheels, "month")
        mouseClick(months, months.width / 2, months.height / 2)
        verify(months.activeFocus)
        const frame = name => findChild(wheel(wheels, name), "focusFrame")
        verify(!frame("month").visible)
        keyClick(Qt.Key_Down)
        compare(testCase.chosen, new Date(2025, 3, 5, 9, 15))
        verify(frame("month").visible)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(testCase.chosen, new Date(2025, 3, 7, 9, 15))
        verify(frame("day").visible)
        verify(!frame("month").visible)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Up)
        compare(testCase.chosen, new Date(2024, 3, 7, 9, 15))
        verifyAtRest(wheels)
        grabImage(testCase).save(testSupport.artifactsDir + "/date-wheels-keyboard.png")
        // Right at the last wheel stays there.
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Up)
        compare(testCase.chosen, new Date(2023, 3, 7, 9, 15))
        // A press on the day wheel focuses it, and the focus frame goes until a key is used.
        const days = wheel(wheels, "day")
        mouseClick(days, days.width / 2, days.height / 2)
        verify(!frame("year").visible && !frame("day").visible)
        keyClick(Qt.Key_Up)
        compare(testCase.chosen, new Date(2023, 3, 6, 9, 15))
        verify(frame("day").visible)
        // Keys held with a modifier are not the wheels'.
        keyClick(Qt.Key_Up, Qt.AltModifier)
        compare(testCase.chosen, new Date(2023, 3, 6, 9, 15))
        verifyFormUntouched()
    }

    // Left and Right move between the wheels and back, stopping at the ends; Up and Down
    // then turn the wheel they came to.
    function test_keysMoveBetweenTheWheels_data() {
        return [
            { tag: "Right, Left, Down turns the month", keys: [Qt.Key_Right, Qt.Key_Left, Qt.Key_Down], to: new Date(2025, 3, 5, 9, 15) },
            { tag: "Right, Right, Left, Down turns the day", keys: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Left, Qt.Key_Down], to: new Date(2025, 2, 6, 9, 15) },
            { tag: "Left at the month, Down turns the month", keys: [Qt.Key_Left, Qt.Key_Down], to: new Date(2025, 3, 5, 9, 15) },
            { tag: "Right three times, Left, Up turns the day", keys: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Right, Qt.Key_Left, Qt.Key_Up], to: new Date(2025, 2, 4, 9, 15) },
        ]
    }
    function test_keysMoveBetweenTheWheels(data) {
        const wheels = showWheels(new Date(2025, 2, 5, 9, 15))
        wheels.forceActiveFocus()
        for (const key of data.keys)
            keyClick(key)
        compare(testCase.chosen, data.to)
        verifyAtRest(wheels)
        verifyFormUntouched()
    }

    function openCard(date) {
        testCase.chosen = date
        testCase.showCard = true
        tryCompare(card, "opened", true)
        const wheels = findChild(card.current, "wheels")
        tryCompare(wheels, "ready", true)
        return wheels
    }
    function framedWheels(wheels) {
        return ["month", "day", "year"].filter(name => findChild(wheel(wheels, name), "focusFrame").visible)
    }
    function focusedWheel(wheels) {
        return ["month", "day", "year"].find(name => wheel(wheels, name).activeFocus) ?? "none"
    }

    // In the date card, each key from each wheel: Up and Down are one step of the focused
    // wheel only; Tab, Shift+Tab, Left and Right move the focus (Tab round the card, the
    // arrows stopping at the ends) and a Down then steps the wheel they came to once. The
    // arrows held with Ctrl or Shift neither step nor move the focus (the focus stays, and a
    // Down then steps that wheel). The focused wheel alone shows the focus frame.
    function test_cardKeys_data() {
        const from = new Date(2025, 1, 17, 9, 15)
        const at = (year, month, day) => new Date(year, month - 1, day, 9, 15)
        const rows = []
        const table = {
            month: { Up: [at(2025, 1, 17), "month"], Down: [at(2025, 3, 17), "month"],
                     Tab: ["day", at(2025, 2, 18)], "Shift+Tab": ["year", at(2026, 2, 17)],
                     Left: ["month", at(2025, 3, 17)], Right: ["day", at(2025, 2, 18)] },
            day: { Up: [at(2025, 2, 16), "day"], Down: [at(2025, 2, 18), "day"],
                   Tab: ["year", at(2026, 2, 17)], "Shift+Tab": ["month", at(2025, 3, 17)],
                   Left: ["month", at(2025, 3, 17)], Right: ["year", at(2026, 2, 17)] },
            year: { Up: [at(2024, 2, 17), "year"], Down: [at(2026, 2, 17), "year"],
                    Tab: ["month", at(2025, 3, 17)], "Shift+Tab": ["day", at(2025, 2, 18)],
                    Left: ["day", at(2025, 2, 18)], Right: ["year", at(2026, 2, 17)] },
        }
        for (const start of ["month", "day", "year"]) {
            // Held with a modifier: as if no key had come.
            for (const key of ["Ctrl+Up", "Shift+Down", "Ctrl+Left", "Shift+Right"])
                table[start][key] = [start, table[start].Down[0]]
            for (const key of ["Up", "Down", "Tab", "Shift+Tab", "Left", "Right",
                               "Ctrl+Up", "Shift+Down", "Ctrl+Left", "Shift+Right"]) {
                const [a, b] = table[start][key]
                const steps = key === "Up" || key === "Down"
                rows.push({ tag: start + ", " + key, start: start, key: key, from: from,
                            // A step: the date after the key, on the same wheel. A move: the
                            // wheel reached, and the date after a Down there.
                            afterKey: steps ? a : from, focused: steps ? b : a,
                            afterDown: steps ? null : b })
            }
        }
        return rows
    }
    function test_cardKeys(data) {
        const wheels = openCard(data.from)
        // Reached as Tab reaches it, from another wheel.
        wheel(wheels, data.start === "month" ? "day" : "month").forceActiveFocus(Qt.TabFocusReason)
        wheel(wheels, data.start).forceActiveFocus(Qt.TabFocusReason)
        compare(framedWheels(wheels), [data.start])
        const keys = { Up: Qt.Key_Up, Down: Qt.Key_Down, Tab: Qt.Key_Tab, Left: Qt.Key_Left,
                       Right: Qt.Key_Right }
        const parts = data.key.split("+")
        const modifiers = parts.length === 1 ? Qt.NoModifier
                        : parts[0] === "Shift" ? Qt.ShiftModifier : Qt.ControlModifier
        keyClick(keys[parts[parts.length - 1]], modifiers)
        compare(testCase.chosen, data.afterKey)
        compare(focusedWheel(wheels), data.focused)
        compare(framedWheels(wheels), [data.focused])
        if (data.afterDown !== null) {
            keyClick(Qt.Key_Down)
            compare(testCase.chosen, data.afterDown)
            compare(framedWheels(wheels), [data.focused])
        }
        verifyAtRest(wheels)
        verify(card.opened)
    }

    // Opened, the card gives its focus to the month wheel: the first key turns it once, and
    // the frame shows from that key on; Return puts the card away.
    function test_cardOpensWithFocusOnAWheel() {
        const wheels = openCard(new Date(2025, 1, 17, 9, 15))
        compare(focusedWheel(wheels), "month")
        keyClick(Qt.Key_Down)
        compare(testCase.chosen, new Date(2025, 2, 17, 9, 15))
        compare(framedWheels(wheels), ["month"])
        keyClick(Qt.Key_Return)
        tryCompare(testCase, "showCard", false)
    }

    // A card opened again partway through its exit comes back whole, the exit held at its
    // start (opened again before a frame of it ran): while the card fades (a tap on the date
    // meanwhile), or once it has faded and the overlay goes (the owner raising the flag again
    // right after clearing it).
    function test_cardOpenedAgainWhileGoing_data() {
        return [
            { tag: "while the card fades", byFlag: false },
            { tag: "while the overlay goes", byFlag: true },
        ]
    }
    function test_cardOpenedAgainWhileGoing(data) {
        openCard(new Date(2025, 1, 17, 9, 15))
        tryCompare(findChild(card.current, "card"), "opacity", 1)
        let raised = false
        const raiseAgain = value => {
            if (!value) {
                Qt.callLater(() => {
                    testCase.showCard = true
                    raised = true
                })
            }
        }
        // Put away as Escape does; in the same turn of the event loop for the tap, so that no
        // frame of the exit runs before it on a busy machine.
        if (data.byFlag) {
            card.isPresentedEdited.connect(raiseAgain)
            keyClick(Qt.Key_Escape)
        } else {
            card.dismissCard()
        }
        verify(!card.current.isVisible)
        if (data.byFlag) {
            tryVerify(() => raised, 5000, "the flag was not cleared")
            card.isPresentedEdited.disconnect(raiseAgain)
        } else {
            const before = "opened " + card.opened + ", going " + card.isGoing + ", flag " + testCase.showCard
            card.present()
            verify(card.current.isVisible, "present() did not bring the card back (" + before + ")")
        }
        tryCompare(testCase, "showCard", true)
        // Whole: the overlay, the card's layer and the card.
        const whole = () => {
            const shown = card.current
            const inner = shown ? findChild(shown, "card") : null
            return card.opened && !card.isGoing && card.opacity === 1 && shown !== null && shown.isVisible
                    && shown.opacity === 1 && inner.opacity === 1 && inner.scale === 1
        }
        tryVerify(whole, 5000, "the card opened again is not whole")
    }
}
