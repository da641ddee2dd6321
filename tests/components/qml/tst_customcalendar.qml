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

    function day(n) {
        return findChild(calendar, "day_" + n)
    }

    function init() {
        testCase.range = null
        calendar.shownYear = 2025
        calendar.shownMonth = 2 // March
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
}
