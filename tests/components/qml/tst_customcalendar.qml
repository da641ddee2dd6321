import QtQuick
import QtTest
import Quorvel.Components

TestCase {
    id: testCase
    name: "CustomCalendar"
    width: 375
    height: 400
    when: windowShown
    visible: true

    property var range: null

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: "#E5E5EA"
        CustomCalendar {
            id: calendar
            y: 20
            width: parent.width
            range: testCase.range
            onRangeEdited: value => testCase.range = value
        }
    }

    Component {
        id: calendarComponent
        CustomCalendar {
            y: 20
            width: testCase.width
        }
    }

    function day(n) {
        return findChild(calendar, "day_" + n)
    }

    function init() {
        testCase.range = null
        calendar.shownYear = 2025
        calendar.shownMonth = 2 // March
        // The next frame lays the month out; one is asked for, as the month may not have changed.
        testCase.Window.window.update()
        waitForRendering(calendar)
    }

    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }

    function test_taps() {
        verify(day(10))
        mouseClick(day(10))
        verify(testCase.range !== null)
        verify(sameDay(testCase.range.lower, new Date(2025, 2, 10)))
        verify(sameDay(testCase.range.upper, new Date(2025, 2, 10)))
        compare(testCase.range.lower.getHours(), 0)
        verify(day(10).isMarked)

        mouseClick(day(14))
        verify(sameDay(testCase.range.upper, new Date(2025, 2, 14)))
        for (let n = 10; n <= 14; ++n)
            verify(day(n).isMarked, "day " + n)
        verify(!day(15).isMarked)
        grabImage(calendar).save(testSupport.artifactsDir + "/custom-calendar.png")

        // Inside a period of five days: cleared.
        mouseClick(day(12))
        compare(testCase.range, null)
        verify(!day(10).isMarked)
    }

    function test_cardLiesInsideTheEdges() {
        const card = findChild(calendar, "card")
        compare(card.x, 6)
        compare(card.width, calendar.width - 12)
        compare(calendar.height, 350)

        // The month is cut to the card's rounded corners: the backdrop shows at the very
        // corner, the white card just inside it, and the days are drawn.
        testCase.range = { lower: new Date(2025, 2, 10), upper: new Date(2025, 2, 12) }
        waitForRendering(backdrop)
        const picture = grabImage(backdrop)
        picture.save(testSupport.artifactsDir + "/custom-calendar-corners.png")
        const colourAt = (x, y) => {
            const at = card.mapToItem(backdrop, x, y)
            return String(picture.pixel(Math.round(at.x), Math.round(at.y)))
        }
        compare(colourAt(1, 1), "#e5e5ea")
        compare(colourAt(card.width - 2, card.height - 2), "#e5e5ea")
        compare(colourAt(16, 16), "#ffffff")
        const marked = day(11)
        const centre = marked.mapToItem(card, marked.width / 2, marked.height / 2)
        verify(colourAt(centre.x, centre.y) !== "#ffffff", "the marked day is drawn through the clip")
    }

    function test_periodAcrossTheMonthEnd() {
        testCase.range = { lower: new Date(2025, 2, 30, 18, 30), upper: new Date(2025, 3, 2, 8, 0) }
        verify(day(30).isMarked)
        verify(day(31).isMarked)
        verify(!day(29).isMarked)
        mouseClick(findChild(calendar, "nextMonth"))
        compare(calendar.shownMonth, 3)
        verify(day(1).isMarked)
        verify(day(2).isMarked)
        verify(!day(3).isMarked)
        // A tap outside the period starts a new one there.
        mouseClick(day(20))
        verify(sameDay(testCase.range.lower, new Date(2025, 3, 20)))
        verify(sameDay(testCase.range.upper, new Date(2025, 3, 20)))
    }

    // The grid holds the weeks of the month and no more: the 1st in its first row and the
    // last day in its last, whichever weekday the month starts on. The weeks start on Sunday.
    function test_weeksOfTheMonth_data() {
        return [
            { tag: "February 2026, from a Sunday, four weeks", year: 2026, month: 1, last: 28, weeks: 4 },
            { tag: "March 2026, from a Sunday", year: 2026, month: 2, last: 31, weeks: 5 },
            { tag: "August 2026, from a Saturday", year: 2026, month: 7, last: 31, weeks: 6 },
            { tag: "April 2026, from a Wednesday", year: 2026, month: 3, last: 30, weeks: 5 },
        ]
    }

    function test_weeksOfTheMonth(data) {
        calendar.shownYear = data.year
        calendar.shownMonth = data.month
        const grid = findChild(calendar, "monthGrid")
        const rowOf = item => item.mapToItem(grid, 0, item.height / 2).y
        const rowHeight = grid.height / data.weeks
        // The grid places its cells when it is next laid out.
        tryVerify(() => day(data.last) !== null && rowOf(day(1)) < rowHeight, 5000,
                  "the 1st is not in the first row")
        tryVerify(() => rowOf(day(data.last)) > grid.height - rowHeight, 5000,
                  "the last day is not in the last row")
        compare(Math.round(rowOf(day(8)) - rowOf(day(1))), Math.round(rowHeight))
        compare(day(1).x / day(1).width, new Date(data.year, data.month, 1).getDay())
        grabImage(calendar).save(testSupport.artifactsDir + "/custom-calendar-" + data.year + "-" + (data.month + 1) + ".png")
    }

    // Given focus from the keyboard, the calendar hands it on to the day focus starts on, with
    // the focus frame, at once: on a calendar made on another month than the period's, and
    // after the month it shows has changed.
    function test_keyboardFocusLandsOnTheDay_data() {
        return [
            { tag: "made on the period's month", change: false },
            { tag: "after a change of month", change: true },
        ]
    }
    function test_keyboardFocusLandsOnTheDay(data) {
        const made = createTemporaryObject(calendarComponent, backdrop,
                                           { range: { lower: new Date(2025, 2, 12), upper: new Date(2025, 2, 14) } })
        // Six weeks of March 2025 for the five of the month made first, and four of February
        // 2026 after them: the month's cells are made anew each time.
        if (data.change) {
            made.shownYear = 2026
            made.shownMonth = 1
        }
        // A key first, as when the keyboard opens the calendar.
        keyClick(Qt.Key_Shift)
        made.forceActiveFocus(Qt.TabFocusReason)
        const focused = testCase.Window.window.activeFocusItem
        const expected = findChild(made, data.change ? "day_1" : "day_12")
        verify(expected !== null)
        compare(focused, expected)
        verify(findChild(expected, "focusFrame").visible, "the day has no focus frame")
    }

    // A click on a day gives it active focus without the focus frame, whichever day had it;
    // an arrow key then moves the focus on to the next day, with the frame.
    function test_clickShowsNoFocusFrame() {
        const made = createTemporaryObject(calendarComponent, backdrop,
                                           { range: { lower: new Date(2025, 2, 12), upper: new Date(2025, 2, 12) } })
        const frameOf = n => findChild(findChild(made, "day_" + n), "focusFrame")
        // Focus given after a click, as when a click opens the calendar.
        mouseClick(backdrop, 2, 2)
        made.forceActiveFocus(Qt.OtherFocusReason)
        compare(testCase.Window.window.activeFocusItem, findChild(made, "day_12"))
        verify(!frameOf(12).visible, "a focus frame after a click")
        mouseClick(findChild(made, "day_20"))
        compare(testCase.Window.window.activeFocusItem, findChild(made, "day_20"))
        verify(!frameOf(20).visible, "the clicked day shows the focus frame")
        verify(!frameOf(12).visible)
        keyClick(Qt.Key_Right)
        compare(testCase.Window.window.activeFocusItem, findChild(made, "day_21"))
        verify(frameOf(21).visible, "no focus frame after the key")
        verify(!frameOf(20).visible)
    }

    function test_title() {
        const title = findChild(calendar, "calendarTitle")
        verify(title !== null && title.visible)
        compare(title.text, "Select dates")
        const month = findChild(calendar, "monthTitle")
        verify(title.mapToItem(calendar, 0, title.height).y <= month.mapToItem(calendar, 0, 0).y)
    }
}
