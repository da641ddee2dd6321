import QtQuick
import QtTest
import Quorvel.Components
import Quorvel.Services

TestCase {
    id: testCase
    name: "InvoiceViewCell"
    width: 400
    height: 520
    when: windowShown
    visible: true

    function save(item, fileName) {
        grabImage(item).save(testSupport.artifactsDir + "/" + fileName + ".png")
    }

    function daysFromToday(days, hour) {
        const date = new Date()
        date.setHours(hour, 0, 0, 0)
        date.setDate(date.getDate() + days)
        return date
    }

    Rectangle {
        id: list
        width: 375
        height: cells.height + 32
        color: "white"

        Column {
            id: cells
            x: 16
            y: 16
            width: 343
            spacing: 12

            InvoiceViewCell {
                id: paidCell
                width: parent.width
                title: "Northwind Traders"
                dueDate: testCase.daysFromToday(0, 0)
                currency: "EUR"
                totalPrice: 7.5
                isInvoice: true
                isPaid: true
                onIsPaidEdited: value => paidCell.isPaid = value
            }
            InvoiceViewCell {
                id: overdueCell
                width: parent.width
                title: "A client whose name is far too long to fit on one line of the row"
                dueDate: testCase.daysFromToday(-1, 23)
                currency: "USD"
                totalPrice: 1234567.891
                isInvoice: true
                isPaid: false
            }
            InvoiceViewCell {
                id: estimateCell
                width: parent.width
                title: "Estimate for Contoso"
                dueDate: testCase.daysFromToday(3, 12)
                currency: "JPY"
                totalPrice: 5
                isInvoice: false
                isPaid: true
            }
        }
    }

    // Rows of damaged stored totals: one of 309 digits, one that is no number.
    Rectangle {
        id: damagedList
        y: list.height
        width: 375
        height: damagedCells.height + 32
        color: "white"

        Column {
            id: damagedCells
            x: 16
            y: 16
            width: 343
            spacing: 12

            InvoiceViewCell {
                id: hugeCell
                width: parent.width
                title: "Harbour Lights"
                dueDate: testCase.daysFromToday(3, 12)
                currency: "USD"
                totalPrice: 1e308
            }
            InvoiceViewCell {
                id: infiniteCell
                width: parent.width
                title: "Harbour Lights"
                dueDate: testCase.daysFromToday(3, 12)
                currency: "USD"
                totalPrice: Infinity
            }
        }
    }

    SignalSpy { id: overdueEdits; target: overdueCell; signalName: "isPaidEdited" }
    SignalSpy { id: paidEdits; target: paidCell; signalName: "isPaidEdited" }

    function init() {
        paidCell.isPaid = true
        overdueEdits.clear()
        paidEdits.clear()
    }

    function test_texts() {
        compare(findChild(paidCell, "total").text, "EUR 7.50")
        compare(findChild(overdueCell, "total").text, "USD 1234567.89")
        compare(findChild(estimateCell, "total").text, "JPY 5.00")
        verify(findChild(paidCell, "dueLine").text.startsWith("Due date: "))
        compare(findChild(paidCell, "dueLine").text, "Due date: " + Styling.displayDate(paidCell.dueDate))
    }

    function test_dueColours() {
        compare(findChild(paidCell, "dueLine").color, Assets.black767676)
        compare(findChild(overdueCell, "dueLine").color, Assets.orangeFF6F00)
        compare(findChild(estimateCell, "dueLine").color, Assets.black767676)
    }

    function test_statusIsNamedByItsState() {
        compare(findChild(paidCell, "status").Accessible.name, "Paid")
        compare(findChild(overdueCell, "status").Accessible.name, "Unpaid")
    }

    function test_statusCapsule() {
        verify(!findChild(estimateCell, "status").visible)
        verify(findChild(paidCell, "status").visible)
        compare(findChild(paidCell, "statusText").text, "Paid")
        compare(findChild(overdueCell, "statusText").text, "Unpaid")
        tryCompare(findChild(paidCell, "statusCapsule"), "color", Assets.greenB4F5C4)
        tryCompare(findChild(overdueCell, "statusCapsule"), "color", Assets.blueDAE0FF)
        // And so they are drawn: a point just inside each capsule's rounded start.
        const picture = grabImage(list)
        picture.save(testSupport.artifactsDir + "/invoice-view-cells.png")
        const cases = [[paidCell, Assets.greenB4F5C4], [overdueCell, Assets.blueDAE0FF]]
        for (let i = 0; i < cases.length; ++i) {
            const capsule = findChild(cases[i][0], "statusCapsule")
            const at = capsule.mapToItem(list, 4, capsule.height / 2)
            verify(Qt.colorEqual(picture.pixel(Math.round(at.x), Math.round(at.y)), cases[i][1]),
                   "capsule drawn in " + picture.pixel(Math.round(at.x), Math.round(at.y)))
        }
    }

    function test_longTitleKeepsTheTrailingColumn() {
        const title = findChild(overdueCell, "title")
        verify(title.truncated)
        const total = findChild(overdueCell, "total")
        const right = total.mapToItem(overdueCell, total.width, 0).x
        fuzzyCompare(right, overdueCell.width - 16, 1)
    }

    function test_menu_data() {
        return [
            { tag: "Paid on a paid invoice writes nothing", entry: "paidEntry", writes: 0 },
            { tag: "Unpaid on a paid invoice writes false", entry: "unpaidEntry", writes: 1 },
        ]
    }

    function test_menu(data) {
        const status = findChild(paidCell, "status")
        mouseClick(status)
        const menu = findChild(paidCell, "statusMenu")
        tryCompare(menu, "opened", true)
        const entry = findChild(menu.contentItem, data.entry)
        verify(entry)
        compare(findChild(menu.contentItem, "paidEntry").isMarked, true)
        compare(findChild(menu.contentItem, "unpaidEntry").isMarked, false)
        if (data.tag.indexOf("grab") < 0 && data.writes === 1)
            save(testCase, "invoice-view-cell-menu")
        mouseClick(entry)
        tryCompare(menu, "visible", false)
        compare(paidEdits.count, data.writes)
        if (data.writes === 1) {
            compare(paidEdits.signalArguments[0][0], false)
            compare(findChild(paidCell, "statusText").text, "Unpaid")
        }
    }

    function test_rejectedWriteKeepsTheStoredState() {
        // The overdue row's list does not follow the write: the row keeps showing "Unpaid".
        mouseClick(findChild(overdueCell, "status"))
        const menu = findChild(overdueCell, "statusMenu")
        tryCompare(menu, "opened", true)
        mouseClick(findChild(menu.contentItem, "paidEntry"))
        compare(overdueEdits.count, 1)
        compare(overdueEdits.signalArguments[0][0], true)
        compare(findChild(overdueCell, "statusText").text, "Unpaid")
    }

    function test_damagedTotalsKeepTheName_data() {
        return [
            { tag: "309 digits", cell: hugeCell, start: "USD 1000000" },
            { tag: "no number", cell: infiniteCell, start: "USD \u2014" },
        ]
    }

    // The client's name stays whole beside a damaged total, and the amount is drawn inside
    // its own part of the row.
    function test_damagedTotalsKeepTheName(data) {
        // Taking the picture lays the rows out as they are drawn.
        save(damagedList, "invoice-view-cells-damaged-totals")
        const cell = data.cell
        const title = findChild(cell, "title")
        const total = findChild(cell, "total")
        verify(total.text.startsWith(data.start), total.text)
        verify(!title.truncated, "the name is cut")
        verify(title.width >= title.implicitWidth)
        const titleRight = title.mapToItem(cell, title.width, 0).x
        const totalLeft = total.mapToItem(cell, 0, 0).x
        verify(titleRight <= totalLeft, "the name runs under the total")
        verify(totalLeft + total.width <= cell.width - 16 + 0.5, "the total runs past the row")
        verify(total.contentWidth <= total.width + 0.5, "the drawn total is wider than its box")
    }
}
