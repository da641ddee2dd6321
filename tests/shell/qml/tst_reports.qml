import QtQuick
import QtQuick.Controls as Controls
import QtTest
import Quorvel.Components
import Quorvel.Navigation
import Quorvel.Shell
import Quorvel.Store
import "../../support/ScreenDriver.js" as Driver

// Drives the reports page as the tab shell hosts it, and the client's document list it
// opens, over the process-wide store.
TestCase {
    id: testCase
    name: "Reports"
    width: 390
    height: 844
    visible: true
    when: windowShown

    // The tab shell's part: it owns the page and shows what is pushed over it.
    QtObject { id: owner }

    Rectangle {
        id: pageHost
        anchors.fill: parent
        color: "white"
    }

    Loader {
        id: pushed
        anchors.fill: parent
        z: 2
    }

    Connections {
        target: Coordinator
        function onPathChanged() {
            if (Coordinator.depth === 0) {
                pushed.source = ""
                return
            }
            const built = Coordinator.itemAt(Coordinator.depth - 1).build()
            pushed.setSource(built.component, built.properties)
        }
    }

    SignalSpy {
        id: posts
        target: NotificationService
        signalName: "posted"
    }

    property var page: null
    property var invoices: ({})
    property var centreTotals: ({})

    function at(days: int, hours: int): date {
        const day = new Date()
        day.setHours(0, 0, 0, 0)
        day.setDate(day.getDate() + days)
        day.setHours(hours)
        return day
    }

    // The whole window (the sheets and menus too), once what changed has been drawn.
    function grab(name: string) {
        Driver.waitForStillPicture(testCase, testCase.Window.window.contentItem)
        const path = screenTest.artifactsDir + "/" + name + ".png"
        verify(grabImage(testCase.Window.window.contentItem).save(path) !== false, "could not save " + path)
    }

    function initTestCase() {
        // Due today, unless said otherwise.
        invoices.northwindOpen = reportsTest.addInvoice("Northwind Traders", "USD", at(0, 10), 1250, false)
        invoices.northwindPaid = reportsTest.addInvoice("Northwind Traders", "USD", at(0, 15), 480.5, true)
        invoices.northwindEuro = reportsTest.addInvoice("Northwind Traders", "EUR", at(0, 11), 300, false)
        invoices.northwindLater = reportsTest.addInvoice("Northwind Traders", "USD", at(20, 9), 999, false)
        invoices.contoso = reportsTest.addInvoice("Contoso Ltd", "USD", at(0, 23), 2100, false)
        invoices.fabrikam = reportsTest.addInvoice("Fabrikam", "USD", at(3, 12), 700, true)
        invoices.clientless = reportsTest.addInvoice("", "USD", at(0, 9), 50, false)
        // A client with no invoice in USD at all.
        invoices.tailspin = reportsTest.addInvoice("Tailspin Toys", "GBP", at(40, 9), 80, false)

        const built = Coordinator.buildPage("ReportsView", owner)
        const component = Qt.createComponent(built.component)
        compare(component.status, Component.Ready, component.errorString())
        const properties = built.properties
        properties.width = pageHost.width
        properties.height = pageHost.height
        page = component.createObject(pageHost, properties)
        verify(page !== null)
    }

    // Waits until the overlay of the kit (sheet, menu) that holds the item is wholly open: it
    // takes presses only once its entrance has ended.
    function waitForItsOverlay(item) {
        let overlay = null
        for (let at = item; at && overlay === null; at = at.parent) {
            if (at.overlay && at.overlay.opened !== undefined)
                overlay = at.overlay
        }
        verify(overlay !== null, "no overlay holds " + item)
        tryCompare(overlay, "opened", true)
    }

    function text(objectName: string): string {
        return Driver.named(testCase, page, objectName).text
    }

    function test_appearsWithTodaysTotals() {
        // The page computed its figures when it came into view: today only.
        compare(page.viewModel.totalInvoiceCount, 4)
        compare(text("totalText"), "USD 3880.50")
        compare(text("countText"), "4 invoices")
        compare(text("paidLegend"), "USD 480.50")
        compare(text("unpaidLegend"), "USD 3400.00")
        const ring = Driver.named(testCase, page, "donutChart")
        compare(ring.isEmpty, false)
        compare(ring.arcs.length, 2)
        compare(page.viewModel.clientInvoiceReport.count, 2)
        const first = Driver.named(testCase, page, "clientRow_0")
        compare(first.name, "Contoso Ltd")
        compare(Driver.findNamed(first, "count").text, "1 invoices")
        compare(Driver.findNamed(first, "unpaidSum").text, "USD 2100.00")
        compare(Driver.named(testCase, page, "clientRow_1").name, "Northwind Traders")
        grab("reports-today")
    }

    function test_calendarClosesWithANewPeriod() {
        posts.clear()
        Driver.clickNamed(testCase, page, "periodField")
        compare(posts.count, 1)
        compare(posts.signalArguments[0][1].lower.getTime(), at(0, 0).getTime())

        // The tab shell's calendar closes on the next 30 days.
        NotificationService.postNamed("hideCalendar", CustomCalendarSelection.range(at(0, 0), at(30, 0)))
        tryCompare(page.viewModel, "totalInvoiceCount", 6)
        compare(text("totalText"), "USD 5579.50")
        compare(text("paidLegend"), "USD 1180.50")
        verify(text("periodText").indexOf(" \u2013 ") > 0)
        compare(Driver.named(testCase, page, "clientRow_0").name, "Northwind Traders")
        compare(Driver.named(testCase, page, "clientRow_0").invoiceCount, 3)
        compare(Driver.named(testCase, page, "clientRow_1").name, "Contoso Ltd")
        compare(Driver.named(testCase, page, "clientRow_2").name, "Fabrikam")
        grab("reports-period")

        // Closing it without a period changes nothing.
        NotificationService.postNamed("hideCalendar", null)
        compare(text("totalText"), "USD 5579.50")
    }

    function test_currencySheet() {
        Driver.clickNamed(testCase, page, "currencyButton")
        const overlay = Controls.Overlay.overlay
        const picker = Driver.named(testCase, overlay, "currencyPicker")
        verify(page.viewModel.shouldShowCurrencyPicker)
        // The sheet has slid up.
        waitForItsOverlay(picker)
        grab("reports-currency-sheet")
        Driver.clickNamed(testCase, picker, "currency_EUR")
        tryCompare(page.viewModel, "shouldShowCurrencyPicker", false)
        compare(page.viewModel.currency, "EUR")
        compare(text("totalText"), "EUR 300.00")
        compare(Driver.named(testCase, page, "clientRow_0").paidTotalText, "0.00")
        // A currency with nothing in the period: the grey ring and no rows.
        page.viewModel.currency = "JPY"
        compare(text("totalText"), "JPY 0.00")
        compare(Driver.named(testCase, page, "donutChart").isEmpty, true)
        compare(page.viewModel.clientInvoiceReport.count, 0)
        grab("reports-empty")
        page.viewModel.currency = "USD"
        compare(text("totalText"), "USD 5579.50")
    }

    function test_documentsOfAClientRow() {
        Driver.clickNamed(testCase, page, "clientRow_0")
        Driver.waitForTop(testCase, Coordinator, "ClientInvoicesListView")
        const list = pushed.item
        verify(list !== null)
        compare(Driver.named(testCase, list, "title").text, "Northwind Traders")
        // Every invoice of the client, whatever its currency and due date.
        tryCompare(list.viewModel.allInvoices, "count", 4)
        grab("client-invoices-all")

        Driver.clickNamed(testCase, list, "segment_2")
        compare(list.viewModel.invoiceSelection, 2)
        tryCompare(list.viewModel.currentInvoices, "count", 3)
        Driver.waitForStillPicture(testCase, list)

        // Mark the 1250.00 one paid through its row's menu.
        let row = null
        tryVerify(() => {
            for (let i = 0; i < 3; ++i) {
                const cell = Driver.findNamed(list, "invoiceRow_" + i)
                if (cell && cell.totalPrice === 1250)
                    row = cell
            }
            return row !== null
        })
        Driver.click(testCase, Driver.findNamed(row, "status"))
        const paidEntry = Driver.named(testCase, Controls.Overlay.overlay, "paidEntry")
        waitForItsOverlay(paidEntry)
        Driver.click(testCase, paidEntry)
        tryCompare(invoices.northwindOpen, "isPaid", true)
        tryCompare(list.viewModel.currentInvoices, "count", 2)
        compare(list.viewModel.paidInvoices.count, 2)
        grab("client-invoices-unpaid")

        Driver.clickNamed(testCase, list, "segment_1")
        tryCompare(list.viewModel.currentInvoices, "count", 2)
        grab("client-invoices-paid")

        // Back on the reports, the report is computed anew.
        const back = Driver.named(testCase, list, "backButton")
        compare(back.Accessible.name, "Back")
        Driver.click(testCase, back)
        tryCompare(Coordinator, "depth", 0)
        compare(text("paidLegend"), "USD 2430.50")
        compare(text("unpaidLegend"), "USD 3149.00")
        compare(Driver.named(testCase, page, "clientRow_0").paidTotalText, "1730.50")
        grab("reports-after-paid")
    }

    function test_documentsOfAClientWithoutInvoicesInAList() {
        Coordinator.push("ClientInvoicesListView", { client: invoices.tailspin.client })
        Driver.waitForTop(testCase, Coordinator, "ClientInvoicesListView")
        const list = pushed.item
        tryCompare(list.viewModel.allInvoices, "count", 1)
        Driver.clickNamed(testCase, list, "segment_1")
        verify(Driver.named(testCase, list, "emptyState").visible)
        compare(Driver.named(testCase, list, "title").text, "Tailspin Toys")
        grab("client-invoices-empty")
        Coordinator.pop()
        tryCompare(Coordinator, "depth", 0)
    }

    // A long total shrinks, down to half its size, before anything of it is cut.
    function test_longTotalsShrinkWhole_data() {
        return [
            { tag: "seven digits", currency: "CHF", total: 1234567.89, text: "CHF 1234567.89" },
            { tag: "thirteen digits", currency: "SEK", total: 1234567890123.45, text: "SEK 1234567890123.45" }
        ]
    }

    function test_longTotalsShrinkWhole(data) {
        reportsTest.addInvoice("Northwind Traders", data.currency, at(0, 12), data.total, false)
        page.viewModel.currency = data.currency
        const total = Driver.named(testCase, page, "totalText")
        compare(total.text, data.text)
        compare(total.truncated, false)
        verify(total.paintedWidth <= total.width, "the total runs out of its line")
        verify(total.fontInfo.pixelSize >= 13 && total.fontInfo.pixelSize <= 26,
               "size " + total.fontInfo.pixelSize)
        grab("reports-long-total-" + data.currency)
        page.viewModel.currency = "USD"
    }

    // The centre label lies inside the ring's hole at every size, from the smallest phone up:
    // a long total shrinks to fit the hole, down to half its size, and only then is cut.
    function test_longTotalsStayInsideTheRing_data() {
        const sizes = [[320, 480], [360, 640], [390, 844], [768, 1024], [1280, 800]]
        const totals = [{ name: "seven", currency: "NOK", total: 1234567.89 },
                        { name: "thirteen", currency: "PLN", total: 1234567890123.45 }]
        const rows = []
        for (const size of sizes)
            for (const total of totals)
                rows.push({ tag: size[0] + "x" + size[1] + " " + total.name + " digits", width: size[0],
                            height: size[1], currency: total.currency, total: total.total })
        return rows
    }

    function test_longTotalsStayInsideTheRing(data) {
        if (!testCase.centreTotals[data.currency]) {
            reportsTest.addInvoice("Northwind Traders", data.currency, at(0, 12), data.total, false)
            testCase.centreTotals[data.currency] = true
        }
        const window = testCase.Window.window
        window.width = data.width
        window.height = data.height
        page.width = data.width
        page.height = data.height
        page.viewModel.currency = data.currency
        const ring = Driver.named(testCase, page, "donutChart")
        tryVerify(() => ring.width > 0 && Math.abs(ring.width - Math.min(data.width - 32 - 94, 330)) < 0.5)
        const hole = ring.diameter / 2 - ring.lineWidth
        for (const name of ["totalText", "countText"]) {
            const line = Driver.named(testCase, page, name)
            Driver.settle(testCase, line)
            verify(line.paintedWidth > 0, name + " shows nothing")
            // The text as drawn: centred in its line.
            const x = (line.width - line.paintedWidth) / 2
            const y = (line.height - line.paintedHeight) / 2
            for (const corner of [[x, y], [x + line.paintedWidth, y], [x, y + line.paintedHeight],
                                  [x + line.paintedWidth, y + line.paintedHeight]]) {
                const p = line.mapToItem(ring, corner[0], corner[1])
                const distance = Math.hypot(p.x - ring.width / 2, p.y - ring.height / 2)
                verify(distance <= hole, name + " runs over the ring: a corner lies " + distance.toFixed(1)
                       + " from the centre, the hole's edge " + hole.toFixed(1))
            }
        }
        const total = Driver.named(testCase, page, "totalText")
        verify(total.fontInfo.pixelSize >= 13 && total.fontInfo.pixelSize <= 26, "size " + total.fontInfo.pixelSize)
        // Cut only once it is as small as it may be.
        if (total.truncated)
            compare(total.fontInfo.pixelSize, 13)
        grab("reports-centre-" + data.width + "x" + data.height + "-" + data.currency)
        window.width = 390
        window.height = 844
        page.width = pageHost.width
        page.height = pageHost.height
        page.viewModel.currency = "USD"
    }

    // Many clients: the rows scroll, and pass under the band at the top edge.
    function test_manyRowsScrollUnderTheShadow() {
        for (let i = 0; i < 14; ++i)
            reportsTest.addInvoice("Client " + (i + 10), "DKK", at(0, 12), 100 + i, i % 2 === 0)
        page.viewModel.currency = "DKK"
        compare(page.viewModel.clientInvoiceReport.count, 14)
        const list = Driver.named(testCase, page, "reportsList")
        verify(list.contentHeight > list.height, "the rows do not need to scroll")
        list.positionViewAtEnd()
        Driver.waitForStillPicture(testCase, list)
        const last = Driver.named(testCase, page, "clientRow_13")
        compare(last.name, "Client 10")
        const shown = last.mapToItem(page, 0, 0)
        verify(shown.y >= 0 && shown.y + last.height <= page.height, "the last row is not in view")
        // The band lies over the scrolled rows.
        const band = Driver.named(testCase, page, "topShadow")
        compare(page.childAt(page.width / 2, band.height / 2), band)
        grab("reports-many-rows")
        list.positionViewAtBeginning()
        page.viewModel.currency = "USD"
    }

    // Held down, a client row dims its texts (never its dots) and shrinks a little; let go
    // beside it, it opens nothing.
    function test_pressedClientRow() {
        const row = Driver.named(testCase, page, "clientRow_0")
        const texts = ["name", "count", "paidSum", "unpaidSum"].map(name => Driver.named(testCase, row, name))
        const dots = ["paidDot", "unpaidDot"].map(name => Driver.named(testCase, row, name))
        mousePress(row, row.width / 2, row.height / 2)
        compare(row.pressed, true)
        compare(row.scale, 0.98)
        compare(row.height, 72)
        for (const label of texts)
            compare(label.opacity, 0.5, label.objectName)
        for (const dot of dots)
            compare(dot.opacity, 1, dot.objectName)
        grab("reports-row-pressed")
        mouseMove(row, row.width / 2, -200, -1, Qt.LeftButton)
        mouseRelease(row, row.width / 2, -200)
        compare(row.pressed, false)
        compare(row.scale, 1)
        for (const label of texts)
            compare(label.opacity, 1, label.objectName)
        compare(Coordinator.depth, 0)
    }

    // Entries of a client's documents that draw no row (no due date) leave no room between
    // the rows around them.
    function test_rowlessEntriesLeaveNoGap() {
        const first = reportsTest.addInvoice("Litware", "GBP", at(60, 9), 10, false)
        reportsTest.addInvoice("Litware", "GBP", new Date(NaN), 20, false)
        reportsTest.addInvoice("Litware", "GBP", new Date(NaN), 30, false)
        reportsTest.addInvoice("Litware", "GBP", at(61, 9), 40, false)
        Coordinator.push("ClientInvoicesListView", { client: first.client })
        Driver.waitForTop(testCase, Coordinator, "ClientInvoicesListView")
        const list = pushed.item
        tryCompare(list.viewModel.allInvoices, "count", 4)
        const listView = Driver.named(testCase, list, "invoiceList")
        let cells = []
        tryVerify(() => {
            cells = []
            for (let i = 0; i < 4; ++i) {
                const cell = findChild(listView, "invoiceRow_" + i)
                if (cell && Driver.isShown(cell))
                    cells.push(cell)
            }
            return cells.length === 2
        })
        const top = cells[0].mapToItem(listView, 0, 0).y
        compare(top, 24)
        compare(cells[1].mapToItem(listView, 0, 0).y - (top + cells[0].height), 8)
        grab("client-invoices-rows-without-gaps")
        Coordinator.pop()
        tryCompare(Coordinator, "depth", 0)
    }

    // The ring as drawn: the share of points round the middle of its band that are the grey
    // of the empty ring, read from the window.
    function greyShareOfTheRing(ring): real {
        const content = testCase.Window.window.contentItem
        const image = grabImage(content)
        const centre = ring.mapToItem(content, ring.width / 2, ring.height / 2)
        const middle = (ring.diameter - ring.lineWidth) / 2
        let grey = 0
        let points = 0
        for (let degrees = 0; degrees < 360; degrees += 3) {
            const angle = degrees * Math.PI / 180
            const c = image.pixel(Math.round(centre.x + middle * Math.cos(angle)),
                                  Math.round(centre.y + middle * Math.sin(angle)))
            ++points
            if (Math.abs(c.r * 255 - 0xF5) <= 2 && Math.abs(c.g * 255 - 0xF5) <= 2
                    && Math.abs(c.b * 255 - 0xF5) <= 2)
                ++grey
        }
        return grey / points
    }

    // The grey ring is drawn whenever nothing is in the period and currency, whatever was
    // shown before (also a state drawn for a single frame); with invoices the arcs are drawn
    // in its place.
    function test_statesWithoutDataShowTheGreyRing_data() {
        const data = { currency: "USD", from: 0, to: 30, empty: false }
        const other = { currency: "EUR", from: 0, to: 30, empty: false }
        const noCurrency = { currency: "JPY", from: 0, to: 30, empty: true }
        const noPeriod = { currency: "USD", from: 200, to: 230, empty: true }
        const once = state => Object.assign({ once: true }, state)
        return [
            { tag: "data, none", steps: [data, noCurrency] },
            { tag: "none, data, none", steps: [noCurrency, data, noCurrency] },
            { tag: "data, other data, none", steps: [data, other, noCurrency] },
            { tag: "data, empty period", steps: [data, noPeriod] },
            { tag: "empty period, data, none", steps: [noPeriod, data, noCurrency] },
            { tag: "empty period, data drawn once, empty period", steps: [noPeriod, once(data), noPeriod] },
            { tag: "none, data drawn once, none", steps: [noCurrency, once(data), noCurrency] },
            { tag: "data, none drawn once, data, none", steps: [data, once(noCurrency), data, noCurrency] },
            { tag: "none, empty period, other data drawn once, empty period", steps: [noCurrency, noPeriod, once(other), noPeriod] }
        ]
    }

    function test_statesWithoutDataShowTheGreyRing(data) {
        const ring = Driver.named(testCase, page, "donutChart")
        for (let i = 0; i < data.steps.length; ++i) {
            const step = data.steps[i]
            NotificationService.postNamed("hideCalendar", CustomCalendarSelection.range(at(step.from, 0), at(step.to, 0)))
            page.viewModel.currency = step.currency
            tryCompare(ring, "isEmpty", step.empty, 5000, "step " + i)
            if (step.once) {
                // Drawn once, and left at once.
                greyShareOfTheRing(ring)
                continue
            }
            if (step.empty)
                tryVerify(() => greyShareOfTheRing(ring) > 0.9, 5000, "no grey ring at step " + i)
            else
                tryVerify(() => greyShareOfTheRing(ring) < 0.1, 5000, "the grey ring under the arcs at step " + i)
        }
        grab("reports-ring-" + data.tag.replace(/[ ,]+/g, "-"))
        NotificationService.postNamed("hideCalendar", CustomCalendarSelection.range(at(0, 0), at(30, 0)))
        page.viewModel.currency = "USD"
        tryCompare(ring, "isEmpty", false)
    }

    // A client whose every document draws no row (none has a due date) shows the empty
    // state in each segment, and no row.
    function test_unlistedDocumentsOfAClient_data() {
        return [
            { tag: "all", segment: "segment_0" },
            { tag: "paid", segment: "segment_1" },
            { tag: "unpaid", segment: "segment_2" }
        ]
    }

    function test_unlistedDocumentsOfAClient(data) {
        if (!testCase.invoices.adatumPaid) {
            testCase.invoices.adatumPaid = reportsTest.addInvoice("Adatum", "GBP", new Date(NaN), 15, true)
            reportsTest.addInvoice("Adatum", "GBP", new Date(NaN), 25, false)
        }
        Coordinator.push("ClientInvoicesListView", { client: testCase.invoices.adatumPaid.client })
        Driver.waitForTop(testCase, Coordinator, "ClientInvoicesListView")
        const list = pushed.item
        tryCompare(list.viewModel.allInvoices, "count", 2)
        Driver.clickNamed(testCase, list, data.segment)
        const empty = Driver.named(testCase, list, "emptyState")
        tryVerify(() => Driver.isShown(empty), 5000, "no empty state")
        const listView = findChild(list, "invoiceList")
        for (let i = 0; i < 2; ++i) {
            const cell = findChild(listView, "invoiceRow_" + i)
            verify(cell === null || !Driver.isShown(cell), "row " + i + " is shown")
        }
        grab("client-invoices-only-hidden-" + data.tag)
        Coordinator.pop()
        tryCompare(Coordinator, "depth", 0)
    }
}
