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
