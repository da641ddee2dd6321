import QtQuick
import QtQuick.Controls
import QtTest
import Quorvel.Navigation
import "../../support/ScreenDriver.js" as Driver

// Drives the items-and-services list and the item-or-service form as an owner would: an
// item and a service added, one chosen for a document in its currency and one refused in
// another, a refused save, an edit and two deletions. Every screen passed is grabbed.
TestCase {
    id: testCase
    name: "Catalogue"
    width: 390
    height: 844
    visible: true
    when: windowShown

    // The window's stack, following the Coordinator's path at once (no transitions).
    StackView {
        id: stack
        anchors.fill: parent
        property var shownItems: []

        function followPath() {
            const path = Coordinator.path
            let keep = 0
            while (keep < path.length && keep < shownItems.length && path[keep] === shownItems[keep])
                ++keep
            const shown = shownItems.slice(0, keep)
            while (stack.depth > keep + 1)
                stack.pop(StackView.Immediate)
            for (let i = keep; i < path.length; ++i) {
                const built = path[i].build()
                stack.push(built.component, built.properties, StackView.Immediate)
                shown.push(path[i])
            }
            shownItems = shown
        }

        initialItem: Rectangle { color: "white" }
        Connections {
            target: Coordinator
            function onPathChanged() { stack.followPath() }
        }
    }

    readonly property Item screen: stack.currentItem

    // Grabs the window once the segment thumb and the list animations have ended.
    function grab(name) {
        Driver.grab(testCase, testCase, screenTest.artifactsDir, name)
    }

    function openList(args) {
        Coordinator.popTo("Root")
        while (Coordinator.depth > 0)
            Coordinator.pop()
        Coordinator.push("ItemsServicesListView", args)
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        tryVerify(() => testCase.screen && testCase.screen.objectName === "ItemsServicesListView")
        return testCase.screen
    }

    function typeInto(fieldName, text) {
        const field = Driver.named(testCase, testCase.screen, fieldName)
        Driver.type(testCase, field.input, text)
    }

    function addLine(segmentIndex, fields) {
        const list = testCase.screen
        Driver.clickNamed(testCase, list, "segment_" + segmentIndex)
        Driver.clickNamed(testCase, list, "addButton")
        Driver.waitForTop(testCase, Coordinator, "AddNewItemServiceView")
        tryVerify(() => testCase.screen.objectName === "AddNewItemServiceView")
        for (const key in fields)
            typeInto(key, fields[key])
        return testCase.screen
    }

    // The overlay of the kit (alert, sheet, menu) that holds the item: its content says.
    function overlayHolding(item) {
        for (let at = item; at; at = at.parent) {
            if (at.overlay && at.overlay.opened !== undefined)
                return at.overlay
        }
        return null
    }

    // The item named in an overlay over the screen, once that overlay is wholly open: an
    // overlay takes presses and keys only once its entrance has ended.
    function inOpenedOverlay(objectName) {
        const item = Driver.named(testCase, Overlay.overlay, objectName)
        tryVerify(() => overlayHolding(item) !== null && overlayHolding(item).opened, 5000,
                  "the overlay holding " + objectName + " did not open")
        return item
    }

    // The alert shown over the screen, once it shows the title and is wholly open.
    function alertShown(title) {
        tryVerify(() => {
            const shown = Driver.findNamed(Overlay.overlay, "alertTitle")
            const alert = shown !== null && shown.text === title ? overlayHolding(shown) : null
            return alert !== null && alert.opened
        }, 5000, "no alert titled " + title)
        return Overlay.overlay
    }

    function closeAlert(buttonName) {
        Driver.clickNamed(testCase, Overlay.overlay, buttonName)
        tryVerify(() => Driver.findNamed(Overlay.overlay, "alertTitle") === null)
    }

    function test_aNewCatalogueHasEmptySegments() {
        const list = openList({ viewType: "editItemsOrServices" })
        verify(Driver.named(testCase, list, "emptyState").visible)
        compare(Driver.named(testCase, list, "addButton").text, "Add new item")
        grab("items-list-empty")
        Driver.clickNamed(testCase, list, "segment_1")
        compare(list.viewModel.offerSelection, 1)
        compare(Driver.named(testCase, list, "addButton").text, "Add new service")
        grab("services-list-empty")
    }

    function test_addAFirstItem() {
        openList({ viewType: "editItemsOrServices" })
        const form = addLine(0, {})
        compare(Driver.named(testCase, form, "screenTitle").text, "Add item")
        verify(!Driver.findNamed(form, "deleteButton"))
        verify(!Driver.findNamed(form, "discountField"), "no discount field while the type is None")
        grab("item-form-new")

        // Both required rows empty: only the name calls for it.
        Driver.clickNamed(testCase, form, "mainButton")
        tryVerify(() => Driver.named(testCase, form, "nameField").showsError)
        verify(!Driver.named(testCase, form, "priceField").showsError)
        grab("item-form-required")

        typeInto("nameField", "Oak desk")
        typeInto("priceField", "12,50")
        // The currency sheet: EUR.
        Driver.clickNamed(testCase, form, "currencyRow")
        inOpenedOverlay("currencyPicker")
        grab("item-form-currency-sheet")
        Driver.click(testCase, inOpenedOverlay("currency_EUR"))
        tryVerify(() => Driver.findNamed(Overlay.overlay, "currencyPicker") === null)
        compare(form.viewModel.currency, "EUR")
        compare(Driver.named(testCase, form, "priceField").title, "Price per unit (EUR)")
        typeInto("quantityField", "2")
        // The discount menu: Percentage.
        Driver.clickNamed(testCase, form, "discountTypeButton")
        inOpenedOverlay("discountChoice_Flat amount")
        grab("item-form-discount-menu")
        Driver.click(testCase, inOpenedOverlay("discountChoice_Flat amount"))
        tryVerify(() => !form.viewModel.isDiscountPopShow)
        compare(Driver.named(testCase, form, "discountField").title, "Discount (EUR)")
        Driver.clickNamed(testCase, form, "discountTypeButton")
        Driver.click(testCase, inOpenedOverlay("discountChoice_Percentage"))
        tryVerify(() => !form.viewModel.isDiscountPopShow)
        compare(Driver.named(testCase, form, "discountField").title, "Discount (%)")
        typeInto("discountField", "10")
        typeInto("taxField", "20")
        grab("item-form-filled")

        Driver.clickNamed(testCase, form, "mainButton")
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        const line = catalogue.stored("Oak desk")
        compare(line.total, "27.00")
        compare(line.price, "12,50")
        compare(line.currency, "EUR")
        compare(line.discountType, "Percentage")
        verify(line.isItem)
        const list = testCase.screen
        tryCompare(list.viewModel.items, "count", 1)
        const row = Driver.named(testCase, list, "line_0")
        compare(Driver.named(testCase, row, "discountTaxLine").text, "Dis: 10%, Tax: 20% - ")
        compare(Driver.named(testCase, row, "totalLine").text, "EUR 27.00")
    }

    function test_addAServiceAndRefusedInput() {
        openList({ viewType: "editItemsOrServices" })
        let form = addLine(1, { nameField: "...", priceField: "100" })
        compare(Driver.named(testCase, form, "screenTitle").text, "Add service")
        Driver.clickNamed(testCase, form, "mainButton")
        alertShown("Invalid Name")
        grab("service-form-invalid-name")
        closeAlert("alertCancel")
        compare(Coordinator.pathIds[Coordinator.depth - 1], "AddNewItemServiceView")

        // A line whose total could not be held by a document.
        typeInto("nameField", "Design")
        typeInto("priceField", "1e309")
        Driver.clickNamed(testCase, form, "mainButton")
        alertShown("Total Too Large")
        closeAlert("alertCancel")

        // A price that cannot be read is refused by name, never stored as 0.00; the form
        // keeps every text as typed.
        typeInto("priceField", "12 abc")
        typeInto("taxField", "5%")
        Driver.clickNamed(testCase, form, "mainButton")
        alertShown("Invalid Amount")
        verify(Driver.named(testCase, Overlay.overlay, "alertMessage").text
               .startsWith("The price could not be read as a number."))
        grab("service-form-invalid-amount")
        closeAlert("alertCancel")
        compare(Coordinator.pathIds[Coordinator.depth - 1], "AddNewItemServiceView")
        compare(form.viewModel.price, "12 abc")
        compare(form.viewModel.tax, "5%")
        compare(form.viewModel.name, "Design")
        compare(catalogue.storedCount(), 1)

        // A store that refuses the write: the alert, the form stays with what was typed.
        // The price as an owner writes it, with its sign and groups.
        typeInto("priceField", "$1,234.56")
        catalogue.refuseWrites(true)
        Driver.clickNamed(testCase, form, "mainButton")
        alertShown("Failed to Save Service")
        grab("service-form-save-failed")
        closeAlert("alertCancel")
        compare(Coordinator.pathIds[Coordinator.depth - 1], "AddNewItemServiceView")
        compare(form.viewModel.name, "Design")
        compare(catalogue.storedCount(), 1)

        catalogue.refuseWrites(false)
        Driver.clickNamed(testCase, form, "mainButton")
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        compare(catalogue.stored("Design").currency, "USD")
        compare(catalogue.stored("Design").isItem, false)
        compare(catalogue.stored("Design").price, "$1,234.56")
        compare(catalogue.stored("Design").tax, "5")
        compare(catalogue.stored("Design").total, "1296.29")
        tryCompare(testCase.screen.viewModel.services, "count", 1)
        grab("services-list")
    }

    // Right-to-left text with an emoji, typed, and a name of 10,000 characters: stored as
    // they stand, cut to one line in the row.
    function test_addUnusualNames() {
        const list = openList({ viewType: "editItemsOrServices" })
        const rtl = "\u05E2\u05D9\u05E6\u05D5\u05D1 \u{1F3A8}"
        let form = addLine(1, { nameField: rtl, priceField: "50" })
        compare(form.viewModel.name, rtl)
        Driver.clickNamed(testCase, form, "mainButton")
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        compare(catalogue.stored(rtl).price, "50")

        const longName = "Long name ".repeat(1000)
        form = addLine(1, { priceField: "1" })
        form.viewModel.name = longName
        Driver.clickNamed(testCase, form, "mainButton")
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        compare(catalogue.stored(longName).total, "1.00")
        const services = testCase.screen.viewModel.services
        tryCompare(services, "count", 3)
        const row = Driver.named(testCase, testCase.screen, "line_2")
        const name = Driver.named(testCase, row, "nameLine")
        verify(name.truncated)
        grab("services-list-unusual-names")

        // Leave the list as the later cases expect it: one service.
        testCase.screen.viewModel.deleteLine(services.at(2))
        testCase.screen.viewModel.deleteLine(services.at(1))
        tryCompare(services, "count", 1)
    }

    function test_chooseForADocument() {
        let list = openList({ viewType: "choiseItemsOrServices", currency: "EUR",
                              selectedItemService: [catalogue.stored("Oak desk").entity] })
        const row = Driver.named(testCase, list, "line_0")
        verify(Driver.named(testCase, row, "tick").visible)
        verify(!Driver.findNamed(row, "editButton"))
        verify(!Driver.findNamed(row, "deleteButton"))
        grab("items-list-choosing")

        // The service is in USD: refused, the list stays.
        Driver.clickNamed(testCase, list, "segment_1")
        Driver.clickNamed(testCase, list, "line_0")
        alertShown("Currency mismatch")
        compare(Driver.named(testCase, Overlay.overlay, "alertMessage").text,
                "This item has USD currency, but invoice currency is EUR.")
        grab("services-list-currency-mismatch")
        closeAlert("alertCancel")
        compare(catalogue.chosen, [])
        compare(Coordinator.depth, 1)

        // The item is in EUR: handed to the document, the list closes.
        Driver.clickNamed(testCase, list, "segment_0")
        Driver.clickNamed(testCase, list, "line_0")
        tryCompare(Coordinator, "depth", 0)
        compare(catalogue.chosen, ["Oak desk"])
    }

    function test_editAndDelete() {
        let list = openList({ viewType: "editItemsOrServices" })
        grab("items-list")
        Driver.clickNamed(testCase, list, "line_0")
        Driver.waitForTop(testCase, Coordinator, "AddNewItemServiceView")
        let form = testCase.screen
        compare(Driver.named(testCase, form, "screenTitle").text, "Edit item")
        compare(Driver.named(testCase, form, "mainButton").text, "Save")
        compare(form.viewModel.price, "12,50")
        grab("item-form-edit")

        // Back with a change asks first; "Leave" goes without storing.
        typeInto("quantityField", "3")
        Driver.clickNamed(testCase, form, "backButton")
        alertShown("Save before leaving?")
        grab("item-form-leave-alert")
        closeAlert("alertCancel")
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        compare(catalogue.stored("Oak desk").quantity, "2")

        // Delete from the form: confirmed, the line leaves the store and the list.
        list = testCase.screen
        Driver.clickNamed(testCase, list, "line_0")
        Driver.waitForTop(testCase, Coordinator, "AddNewItemServiceView")
        form = testCase.screen
        Driver.clickNamed(testCase, form, "deleteButton")
        alertShown("Delete item")
        grab("item-form-delete-confirm")
        closeAlert("alertAction")
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        compare(catalogue.stored("Oak desk").total, undefined)
        list = testCase.screen
        tryCompare(list.viewModel.items, "count", 0)
        verify(Driver.named(testCase, list, "emptyState").visible)

        // Delete from the service's row.
        Driver.clickNamed(testCase, list, "segment_1")
        const row = Driver.named(testCase, list, "line_0")
        Driver.click(testCase, Driver.named(testCase, row, "deleteButton"))
        tryCompare(list.viewModel.services, "count", 0)
        compare(catalogue.storedCount(), 0)
        grab("services-list-after-delete")
    }

    // Deleting a line that documents hold says in its confirmation that it stays on them;
    // the line leaves the catalogue, the documents keep it.
    function test_editAndDeleteSaysALineInUseStays_data() {
        return [
            { tag: "on no document", documents: 0,
              message: "Are you sure you want to delete this item?" },
            { tag: "on one document", documents: 1,
              message: "Are you sure you want to delete this item? "
                       + "It stays on the invoice or estimate that uses it." },
            { tag: "on two documents", documents: 2,
              message: "Are you sure you want to delete this item? "
                       + "It stays on the 2 invoices and estimates that use it." },
        ]
    }

    function test_editAndDeleteSaysALineInUseStays(data) {
        const name = "Walnut shelf " + data.documents
        catalogue.addLineOnDocuments(name, data.documents)
        let list = openList({ viewType: "editItemsOrServices" })
        tryCompare(list.viewModel.items, "count", 1)
        Driver.clickNamed(testCase, list, "line_0")
        Driver.waitForTop(testCase, Coordinator, "AddNewItemServiceView")
        const form = testCase.screen
        Driver.clickNamed(testCase, form, "deleteButton")
        alertShown("Delete item")
        compare(Driver.findNamed(Overlay.overlay, "alertMessage").text, data.message)
        grab("item-form-delete-in-use-" + data.documents)
        closeAlert("alertAction")
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        list = testCase.screen
        tryCompare(list.viewModel.items, "count", 0)
        compare(catalogue.stored(name).total, undefined)
        compare(catalogue.documentsHolding(name), data.documents)
    }

    // A keyboard user on the item form: Tab goes through the fields in the form's order,
    // Escape closes the leave alert and keeps the form, Return there saves, and Return in
    // the last field is the main button.
    function test_keyboardOnTheItemForm() {
        openList({ viewType: "editItemsOrServices" })
        let form = addLine(0, { nameField: "Pine stool", priceField: "30" })
        // No discount type chosen: no discount field to stop at.
        const order = ["nameField", "priceField", "quantityField", "taxField"]
        const hasActiveFocus = name => Driver.named(testCase, form, name).input.activeFocus
        Driver.click(testCase, Driver.named(testCase, form, order[0]).input)
        // Between two fields Tab stops at the currency and discount rows first.
        for (let i = 1; i < order.length; ++i) {
            keyClick(Qt.Key_Tab)
            if (!hasActiveFocus(order[i]))
                keyClick(Qt.Key_Tab)
            tryVerify(() => hasActiveFocus(order[i]), 5000, "Tab to " + order[i])
        }
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        tryVerify(() => hasActiveFocus("quantityField"))

        Driver.clickNamed(testCase, form, "backButton")
        alertShown("Save before leaving?")
        keyClick(Qt.Key_Escape)
        tryVerify(() => Driver.findNamed(Overlay.overlay, "alertTitle") === null)
        compare(Coordinator.pathIds[Coordinator.depth - 1], "AddNewItemServiceView")
        compare(form.viewModel.name, "Pine stool")
        Driver.clickNamed(testCase, form, "backButton")
        alertShown("Save before leaving?")
        keyClick(Qt.Key_Return)
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        compare(catalogue.stored("Pine stool").price, "30")

        form = addLine(0, { nameField: "Ash bench", priceField: "45" })
        Driver.click(testCase, Driver.named(testCase, form, "taxField").input)
        keyClick(Qt.Key_Return)
        Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
        compare(catalogue.stored("Ash bench").price, "45")
    }

    // While a sheet or menu of the item form is open, Tab and Shift+Tab stay inside it: no
    // field of the form under it takes the keyboard. Escape closes it and leaves the form.
    function test_tabStaysInsideThePopups_data() {
        return [
            { tag: "currency sheet", popup: "currencySheet", flag: "sholdShowCurrencyPicker" },
            { tag: "discount menu", popup: "discountMenu", flag: "isDiscountPopShow" },
        ]
    }

    function test_tabStaysInsideThePopups(data) {
        openList({ viewType: "editItemsOrServices" })
        const form = addLine(0, { nameField: "Pine stool", priceField: "30" })
        const fields = ["nameField", "priceField", "quantityField", "taxField"]
        const fieldWithActiveFocus = () => fields.find(name => Driver.named(testCase, form, name).input.activeFocus)
        Driver.click(testCase, Driver.named(testCase, form, "priceField").input)
        const popup = findChild(form, data.popup)
        verify(popup)
        form.viewModel[data.flag] = true
        tryVerify(() => popup.opened, 5000, data.popup + " did not open")
        for (const key of [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Backtab]) {
            keyClick(key, key === Qt.Key_Backtab ? Qt.ShiftModifier : Qt.NoModifier)
            compare(fieldWithActiveFocus(), undefined, "the form's field took the keyboard from the " + data.tag)
            verify(popup.visible)
        }
        keyClick(Qt.Key_Escape)
        tryVerify(() => !popup.visible)
        compare(form.viewModel[data.flag], false)
        compare(Coordinator.pathIds[Coordinator.depth - 1], "AddNewItemServiceView")
        compare(form.viewModel.name, "Pine stool")
    }

    // The shown row of the list whose drawn name is the text.
    function rowDrawing(list, name) {
        return Driver.findWhere(list, item => item.objectName.startsWith("line_")
                                && Driver.findNamed(item, "nameLine") !== null
                                && Driver.findNamed(item, "nameLine").text === name)
    }

    // Any row of the list, drawn or not, that holds the line named so.
    function rowHolding(view, name) {
        const rows = view.contentItem.children
        for (let i = 0; i < rows.length; ++i)
            if (rows[i].entity && rows[i].entity.name === name)
                return rows[i]
        return null
    }

    // The name drawn at the point of the window by a row of the list drawn whole there; empty
    // when none is.
    function nameDrawnAt(view, point) {
        const rows = view.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            const row = rows[i]
            if (!row.objectName.startsWith("line_") || !Driver.isShown(row) || row.opacity !== 1)
                continue
            const at = row.mapFromItem(testCase, point.x, point.y)
            if (row.contains(at))
                return Driver.findNamed(row, "nameLine").text
        }
        return ""
    }

    // Each row of the segment shown, clicked in turn: the form opens on the line the row
    // draws, as its kind, and saving it keeps the line as it was.
    function clickEachRow(screen, segment) {
        Driver.clickNamed(testCase, screen, "segment_" + segment)
        tryCompare(screen.viewModel, "offerSelection", segment)
        const shown = screen.viewModel.shownList
        const names = []
        for (let i = 0; i < shown.count; ++i)
            names.push(shown.at(i).name)
        for (const name of names) {
            let drawn = null
            tryVerify(() => (drawn = rowDrawing(screen, name)) !== null, 3000, "no row draws " + name)
            const before = catalogue.stored(name)
            Driver.click(testCase, drawn)
            Driver.waitForTop(testCase, Coordinator, "AddNewItemServiceView")
            const form = testCase.screen
            compare(form.viewModel.name, name, "the row drawing " + name + " opened another line")
            compare(Driver.named(testCase, form, "screenTitle").text,
                    segment === 0 ? "Edit item" : "Edit service")
            Driver.clickNamed(testCase, form, "mainButton")
            Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
            compare(catalogue.stored(name), before)
            tryVerify(() => testCase.screen === screen)
        }
        return names
    }

    // A line that documents hold deleted from a segment's row, or from its form, then the
    // other segment shown while the row's removal fades or once it has faded: every row
    // drawn afterwards, in both segments, opens the line it draws, the row that fades (or
    // has faded) takes no click, and no document's lines change.
    function test_rowsActOnTheirOwnLine_data() {
        const rows = []
        for (const when of ["while it fades", "once it faded"]) {
            rows.push({ tag: "deleted from Items, switched " + when, kind: 0, from: "row", when: when })
            rows.push({ tag: "deleted from Services, switched " + when, kind: 1, from: "row", when: when })
            rows.push({ tag: "deleted from the item form, switched " + when, kind: 0, from: "form", when: when })
        }
        return rows
    }

    function test_rowsActOnTheirOwnLine(data) {
        const doomed = (data.kind === 0 ? "Used desk " : "Used fitting ") + data.from
                       + (data.when === "while it fades" ? "" : " later")
        catalogue.addKindOnDocuments("Plain chair", true, 0)
        catalogue.addKindOnDocuments(data.kind === 0 ? doomed : "Used desk", true, 1)
        catalogue.addKindOnDocuments("Delivery run", false, 0)
        catalogue.addKindOnDocuments(data.kind === 1 ? doomed : "Used fitting", false, 1)
        catalogue.addKindOnDocuments("Assembly", false, 0)
        const documents = catalogue.documentLines()
        let screen = openList({ viewType: "editItemsOrServices" })
        Driver.clickNamed(testCase, screen, "segment_" + data.kind)
        const view = Driver.named(testCase, screen, "lines")
        tryVerify(() => rowDrawing(screen, doomed) !== null)
        const spot = rowDrawing(screen, doomed).mapToItem(testCase, 36, 36)

        if (data.from === "form") {
            Driver.click(testCase, rowDrawing(screen, doomed))
            Driver.waitForTop(testCase, Coordinator, "AddNewItemServiceView")
            Driver.clickNamed(testCase, testCase.screen, "deleteButton")
            alertShown("Delete item")
            catalogue.holdAnimations(16)
            closeAlert("alertAction")
            Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
            tryVerify(() => testCase.screen === screen)
        } else {
            catalogue.holdAnimations(16)
            Driver.click(testCase, Driver.named(testCase, rowDrawing(screen, doomed), "deleteButton"))
        }
        // In the middle of the fade: the row still drawn there takes no click.
        tryVerify(() => rowHolding(view, doomed) !== null && rowHolding(view, doomed).opacity < 0.8
                  && rowHolding(view, doomed).opacity > 0.2, 5000, "no fading row")
        mouseClick(testCase, spot.x, spot.y)
        compare(Coordinator.pathIds[Coordinator.depth - 1], "ItemsServicesListView")
        if (data.when === "once it faded") {
            // Faded out, the row is put back in the list's pool, drawn nowhere; it takes no
            // click where it stood.
            catalogue.releaseAnimations()
            tryVerify(() => rowHolding(view, doomed) === null || rowHolding(view, doomed).index < 0)
            tryVerify(() => !view.moving && !Driver.findNamed(screen, "lines").flicking)
            wait(100)
            const drawn = nameDrawnAt(view, spot)
            mouseClick(testCase, spot.x, spot.y)
            if (drawn === "") {
                wait(100)
                compare(Coordinator.pathIds[Coordinator.depth - 1], "ItemsServicesListView",
                        "a click where no row is drawn opened a line")
            } else {
                Driver.waitForTop(testCase, Coordinator, "AddNewItemServiceView")
                compare(testCase.screen.viewModel.name, drawn)
                Driver.clickNamed(testCase, testCase.screen, "backButton")
                Driver.waitForTop(testCase, Coordinator, "ItemsServicesListView")
                tryVerify(() => testCase.screen === screen)
            }
        }
        // The other segment.
        Driver.clickNamed(testCase, screen, "segment_" + (1 - data.kind))
        tryCompare(screen.viewModel, "offerSelection", 1 - data.kind)
        catalogue.releaseAnimations()

        const other = clickEachRow(screen, 1 - data.kind)
        verify(other.length >= 2)
        const own = clickEachRow(screen, data.kind)
        verify(own.indexOf(doomed) < 0)
        clickEachRow(screen, 1 - data.kind)
        grab("rows-after-delete-" + data.kind + "-" + data.from)
        // Every document holds its lines as they were; the deleted line has left the catalogue.
        const shown = lines => lines.map(l => l.replace(/\|1$/, "|0"))
        compare(shown(catalogue.documentLines()), shown(documents))
        compare(catalogue.documentLines().filter(l => l.startsWith("L1|" + doomed + "|")
                                                 && l.endsWith("|1")).length, 1)

        // Leave the catalogue as the other cases found it.
        for (const list of [screen.viewModel.items, screen.viewModel.services])
            while (list.count > 0)
                screen.viewModel.deleteLine(list.at(0))
        compare(catalogue.storedCount(), 0)
    }
}
