import QtQuick
import QtQuick.Controls
import QtTest
import Quorvel.Navigation
import Quorvel.Store
import Quorvel.Documents
import Quorvel.Services
import "../../support/ScreenDriver.js" as Driver

// Drives the real editor and template chooser in a stack that follows the Coordinator's
// path, as the window does: an invoice from a client and two lines, its template and colour,
// its save, its edit, an estimate and its conversion, the leave alert and a refused store.
// The choices of the client list and the catalogue arrive as the notifications they post.
Item {
    id: host
    width: 390
    height: 844

    property var shownItems: []

    function followPath() {
        const path = Coordinator.path
        let keep = 0
        while (keep < path.length && keep < shownItems.length && path[keep] === shownItems[keep])
            ++keep
        const shown = shownItems.slice(0, keep)
        if (keep < shownItems.length)
            stack.pop(stack.get(keep), StackView.Immediate)
        for (let i = keep; i < path.length; ++i) {
            const built = path[i].build()
            stack.push(built.component, built.properties, StackView.Immediate)
            shown.push(path[i])
        }
        shownItems = shown
    }

    Connections {
        target: Coordinator
        function onPathChanged() { host.followPath() }
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }

    TestCase {
        id: tc
        name: "EditorScreens"
        when: windowShown

        property var client: null
        property var brand: null
        property var web: null
        property var euroLine: null

        function initTestCase() {
            seed.profile("Mira Quell Studio", "hello@mira.example")
            client = seed.client("Harbour Lights")
            brand = seed.line("Brand identity", "600", "1", "600.00", "USD")
            web = seed.line("Website design", "80", "8", "640.00", "USD")
            euroLine = seed.line("Translation", "50", "2", "100,00", "EUR")
            Coordinator.push("TabBarView", {})
            Driver.waitForTop(tc, Coordinator, "TabBarView")
        }

        function cleanup() {
            host.height = 844
            Coordinator.popTo("TabBarView")
        }

        function topScreen() { return stack.currentItem }
        function grab(name) { Driver.grab(tc, host, screenTest.artifactsDir, name) }

        function openEditor(args) {
            verify(Coordinator.push("CreateInvoiceView", args))
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            tryCompare(topScreen(), "objectName", "CreateInvoiceView")
            return topScreen()
        }

        // Chooses the client as the client list would: its row, then the list answers.
        function chooseClient(editor, entity) {
            Driver.clickNamed(tc, editor, "billToRow")
            Driver.waitForTop(tc, Coordinator, "ClientsListView")
            NotificationService.postNamed("selectedClient", entity)
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
        }

        function chooseLines(editor, entities) {
            Driver.clickNamed(tc, editor, "addItemButton")
            Driver.waitForTop(tc, Coordinator, "ItemsServicesListView")
            for (let i = 0; i < entities.length; ++i)
                NotificationService.postNamed("selectedItemService", entities[i])
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
        }

        function pullPanelUp(editor) {
            const strip = Driver.named(tc, editor, "handleStrip")
            mousePress(strip, strip.width / 2, 12)
            mouseMove(strip, strip.width / 2, 0)
            mouseMove(strip, strip.width / 2, -20)
            mouseMove(strip, strip.width / 2, -60)
            mouseRelease(strip, strip.width / 2, -60)
            tryVerify(() => editor.viewModel.isPresenterDiskont)
            // The panel has slid in.
            tryCompare(editor, "panelShare", 1)
        }

        function textOf(root, name) { return Driver.named(tc, root, name).text }
        // The header's title shows its whole text, clear of the header's buttons.
        function verifyTitleFits(screen, buttons) {
            const title = Driver.named(tc, screen, "screenTitle")
            verify(!title.truncated, title.text + " is cut short")
            verify(title.contentWidth <= title.width + 0.5, title.text + " runs out of its room")
            const left = title.mapToItem(null, (title.width - title.contentWidth) / 2, 0).x
            const right = left + title.contentWidth
            for (let i = 0; i < buttons.length; ++i) {
                const button = Driver.named(tc, screen, buttons[i])
                const buttonLeft = button.mapToItem(null, 0, 0).x
                const buttonRight = button.mapToItem(null, button.width, 0).x
                verify(right <= buttonLeft || left >= buttonRight, title.text + " runs into " + buttons[i])
            }
        }
        // Types into one of the form's titled fields, into its text input.
        function typeInto(root, name, text) {
            Driver.type(tc, Driver.named(tc, Driver.named(tc, root, name), "input"), text)
        }

        function swipeTo(chooser, index) {
            const carousel = Driver.named(tc, chooser, "carousel")
            while (chooser.viewModel.templateIndex < index) {
                const before = chooser.viewModel.templateIndex
                mouseDrag(carousel, carousel.width * 0.8, carousel.height / 2, -carousel.width * 0.6, 0)
                tryVerify(() => chooser.viewModel.templateIndex === before + 1)
            }
        }

        function test_createInvoiceThenEdit() {
            const editor = openEditor({ viewType: "createInvoice" })
            compare(textOf(editor, "screenTitle"), "New Invoice")
            compare(textOf(editor, "billToRow"), "Client")
            compare(textOf(editor, "totalAmount"), "USD 0.00")
            verify(Driver.findNamed(editor, "dueDateRow") !== null)
            grab("editor-new-invoice")

            // No client yet: the banner says so, and the editor stays. The banner fades in
            // over 0.7 s and stays its whole time (two seconds) before it goes by itself; that
            // it reached full opacity is recorded as it happens, since under load a look at it
            // now and then may fall before or after.
            const banner = findChild(editor, "errorBanner")
            verify(banner)
            let bannerWhole = false
            const recordBanner = () => { bannerWhole = bannerWhole || banner.opacity === 1 }
            banner.opacityChanged.connect(recordBanner)
            Driver.clickNamed(tc, editor, "createButton")
            tryCompare(editor.viewModel, "shouldShowErrorView", true)
            compare(editor.viewModel.errorText, "Please select a client before creating the invoice.")
            tryVerify(() => bannerWhole, 5000, "the banner never showed at full opacity")
            banner.opacityChanged.disconnect(recordBanner)
            grab("editor-banner")
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            tryCompare(editor.viewModel, "shouldShowErrorView", false, 10000)

            chooseClient(editor, client)
            compare(textOf(editor, "billToRow"), "Harbour Lights")
            chooseLines(editor, [brand, web, brand])
            compare(editor.viewModel.itemServices.count, 2)
            compare(textOf(editor, "totalAmount"), "USD 1240.00")

            pullPanelUp(editor)
            typeInto(editor, "discountField", "10")
            compare(editor.viewModel.discount, "10")
            typeInto(editor, "taxField", "5")
            compare(textOf(editor, "subtotalAmount"), "USD 1240.00")
            compare(textOf(editor, "totalAmount"), "USD 1171.80")
            // Unreadable tax: no tax, never "nan".
            typeInto(editor, "taxField", "abc")
            compare(textOf(editor, "totalAmount"), "USD 1116.00")
            // A "%" typed after the tax is what the owner means.
            typeInto(editor, "taxField", "5 %")
            compare(textOf(editor, "totalAmount"), "USD 1171.80")
            typeInto(editor, "taxField", "5")
            editor.focusedField = null
            grab("editor-filled-panel")

            // Dragging down inside the strip closes the panel again.
            const strip = Driver.named(tc, editor, "handleStrip")
            mousePress(strip, strip.width / 2, 4)
            mouseMove(strip, strip.width / 2, 16)
            mouseMove(strip, strip.width / 2, 22)
            mouseRelease(strip, strip.width / 2, 22)
            tryVerify(() => !editor.viewModel.isPresenterDiskont)

            Driver.clickNamed(tc, editor, "createButton")
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")
            const chooser = topScreen()
            tryCompare(chooser, "objectName", "ChooseTemplateView")
            compare(textOf(chooser, "screenTitle"), "New Invoice")
            compare(chooser.viewModel.templateType, "topDark")
            compare(Driver.named(tc, chooser, "dot_0").width, 12)
            verify(Driver.findNamed(chooser, "colorsSection") !== null)
            grab("chooser-new-invoice")

            swipeTo(chooser, 3)
            compare(chooser.viewModel.templateType, "classic")
            compare(Driver.named(tc, chooser, "dot_3").width, 12)
            compare(Driver.named(tc, chooser, "dot_0").width, 8)
            Driver.clickNamed(tc, chooser, "color_mint")
            compare(chooser.viewModel.customColor, "mint")
            verify(String(chooser.viewModel.previewImage(3)).endsWith("mint_TEMPLATE_classic.png"))
            grab("chooser-mint-classic")

            const before = seed.lists.allInvoices.count
            Driver.clickNamed(tc, chooser, "saveButton")
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            compare(seed.lists.allInvoices.count, before + 1)
            const stored = seed.lists.allInvoices.at(0)
            compare(stored.invoiceNumber, editor.viewModel.invoiceNumber)
            compare(stored.total, 1171.8)
            compare(stored.type, "classic")
            compare(stored.isPaid, false)
            const firstPdf = stored.pdfFilePath
            verify(seed.fileExists(firstPdf))
            const text = seed.pdfText(firstPdf)
            verify(text.indexOf("Harbour Lights") >= 0, text)
            verify(text.indexOf("1171.8") >= 0, text)
            verify(seed.copyTo(firstPdf, screenTest.artifactsDir + "/screens-invoice-created.pdf"))

            // Edit it: one line less, a new file, the old one gone.
            Coordinator.popTo("TabBarView")
            const edit = openEditor({ viewType: "editInvoice", invoice: stored })
            compare(textOf(edit, "screenTitle"), "Edit Invoice")
            compare(edit.viewModel.invoiceNumber, stored.invoiceNumber)
            compare(edit.viewModel.itemServices.count, 2)
            compare(textOf(edit, "billToRow"), "Harbour Lights")
            const firstLine = Driver.named(tc, edit, "line_0")
            Driver.clickNamed(tc, firstLine, "deleteLine")
            compare(edit.viewModel.itemServices.count, 1)
            compare(textOf(edit, "totalAmount"), "USD 604.80") // 640 - 64 = 576, + 28.80
            grab("editor-edit-invoice")
            Driver.clickNamed(tc, edit, "createButton")
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")
            compare(textOf(topScreen(), "screenTitle"), "Edit Invoice")
            compare(topScreen().viewModel.templateIndex, 0) // starts on the first page again
            Driver.clickNamed(tc, topScreen(), "saveButton")
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            compare(seed.lists.allInvoices.count, before + 1)
            compare(stored.total, 604.8)
            verify(!seed.fileExists(firstPdf))
            verify(seed.fileExists(stored.pdfFilePath))
            verify(String(stored.pdfFilePath) !== String(firstPdf))
            verify(seed.copyTo(stored.pdfFilePath, screenTest.artifactsDir + "/screens-invoice-edited.pdf"))
        }

        function test_estimateThenConversion() {
            const editor = openEditor({ viewType: "createEstimate" })
            compare(textOf(editor, "screenTitle"), "New Estimate")
            compare(Driver.findNamed(editor, "dueDateRow"), null)
            compare(Driver.named(tc, editor, "invoiceNumberField").title, "Estimate number")
            compare(textOf(editor, "createButton"), "Create Estimate")

            // Another currency: the sheet, then the lines of that currency.
            Driver.clickNamed(tc, editor, "currencyRow")
            tryCompare(editor.viewModel, "sholdShowCurrencyPicker", true)
            const sheet = editor.currencySheet
            tryCompare(sheet, "opened", true)
            grab("editor-currency-sheet")
            Driver.clickNamed(tc, sheet.contentItem, "currency_EUR")
            tryCompare(editor.viewModel, "sholdShowCurrencyPicker", false)
            // The sheet slides away before the rows under it take clicks.
            tryCompare(sheet, "visible", false)
            compare(textOf(editor, "currencyRow"), "EUR")

            chooseClient(editor, client)
            chooseLines(editor, [euroLine])
            compare(textOf(editor, "totalAmount"), "EUR 100.00")
            grab("editor-new-estimate")
            Driver.clickNamed(tc, editor, "createButton")
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")
            const chooser = topScreen()
            compare(textOf(chooser, "screenTitle"), "New Estimate")
            compare(Driver.findNamed(chooser, "colorsSection"), null)
            verify(String(chooser.viewModel.previewImage(0)).endsWith("blue_TEMPLATE_topDark_estimate.png"))
            grab("chooser-new-estimate")
            const estimates = seed.lists.allEstimates.count
            Driver.clickNamed(tc, chooser, "saveButton")
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            compare(seed.lists.allEstimates.count, estimates + 1)
            const estimate = seed.lists.allEstimates.at(0)
            compare(estimate.isInvoice, false)
            const estimatePdf = estimate.pdfFilePath
            verify(String(estimatePdf).indexOf("/estimate/estimate_") >= 0, estimatePdf)

            Coordinator.popTo("TabBarView")
            const convert = openEditor({ viewType: "convertEstimateToInvoice", invoice: estimate })
            compare(textOf(convert, "screenTitle"), "Convert Estimate")
            verifyTitleFits(convert, ["backButton"])
            verify(Driver.findNamed(convert, "dueDateRow") !== null)
            compare(textOf(convert, "createButton"), "Create Invoice")
            compare(convert.viewModel.currency, "EUR")
            Driver.clickNamed(tc, convert, "createButton")
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")
            compare(textOf(topScreen(), "screenTitle"), "Convert Estimate")
            verifyTitleFits(topScreen(), ["backButton", "cancelLink"])
            grab("chooser-convert-estimate")
            verify(Driver.findNamed(topScreen(), "colorsSection") !== null)
            Driver.clickNamed(tc, topScreen(), "saveButton")
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            compare(seed.lists.allEstimates.count, estimates)
            compare(seed.lists.allInvoices.at(0), estimate)
            verify(estimate.isInvoice)
            verify(!seed.fileExists(estimatePdf))
            verify(String(estimate.pdfFilePath).indexOf("/invoice/invoice_") >= 0)
        }

        function test_leaveAlertReturnsToTheTabShell() {
            const editor = openEditor({ viewType: "createInvoice" })
            // The next number arrives from the store once the screen is up.
            tryCompare(editor.viewModel, "invoiceNumber", "3")
            compare(Driver.named(tc, Driver.named(tc, editor, "invoiceNumberField"), "input").text, "3")
            // The sender row opens the profile form, whose save reaches the editor.
            Driver.clickNamed(tc, editor, "fromRow")
            Driver.waitForTop(tc, Coordinator, "BusinessProfileView")
            NotificationService.postNamed("cretaeOrUpdateBusinessProfile",
                                          seed.profile("Mira Quell", "mira@quell.example"))
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            compare(editor.viewModel.bussinesProfile.ownerName, "Mira Quell")

            chooseClient(editor, client)
            chooseLines(editor, [brand])
            // A line's edit button opens its form (once the new row is laid out).
            const row = Driver.named(tc, editor, "line_0")
            tryVerify(() => Driver.named(tc, editor, "addItemButton").y >= row.y + row.height)
            Driver.clickNamed(tc, row, "editLine")
            Driver.waitForTop(tc, Coordinator, "AddNewItemServiceView")
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")

            // The date card opens from its row and closes on a tap beside it, once it is
            // wholly open (it takes no press before).
            Driver.clickNamed(tc, editor, "invoiceDateRow")
            tryCompare(editor.viewModel, "showInvoiceDatePicker", true)
            tryCompare(Driver.named(tc, editor, "invoiceDatePicker"), "opened", true)
            grab("editor-date-picker")
            mouseClick(host, 20, 80)
            tryCompare(editor.viewModel, "showInvoiceDatePicker", false, 5000)
            tryVerify(() => Driver.findNamed(editor, "invoiceDatePicker") === null, 5000)

            Driver.clickNamed(tc, editor, "createButton")
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")
            const chooser = topScreen()
            // The back arrow pops one screen without asking.
            Driver.clickNamed(tc, chooser, "backButton")
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            compare(topScreen().viewModel.itemServices.count, 1)
            Driver.clickNamed(tc, topScreen(), "createButton")
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")

            const stored = seed.storedDocuments()
            Driver.clickNamed(tc, topScreen(), "cancelLink")
            const alert = topScreen().leaveAlert
            tryCompare(alert, "opened", true)
            compare(Driver.named(tc, alert.contentItem, "alertTitle").text, "Are you sure you want to leave?")
            grab("chooser-leave-alert")
            Driver.click(tc, Driver.withText(tc, alert.contentItem, "Leave"))
            Driver.waitForTop(tc, Coordinator, "TabBarView")
            compare(seed.storedDocuments(), stored)
        }

        function test_refusedStoreShowsTheAlert() {
            const editor = openEditor({ viewType: "createInvoice" })
            chooseClient(editor, client)
            chooseLines(editor, [web])
            Driver.clickNamed(tc, editor, "createButton")
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")
            const chooser = topScreen()
            const stored = seed.storedDocuments()
            verify(seed.refuseWrites(true))
            Driver.clickNamed(tc, chooser, "saveButton")
            const alert = chooser.failureAlert
            tryCompare(alert, "opened", true)
            compare(Driver.named(tc, alert.contentItem, "alertTitle").text, "Failed to Save")
            compare(Driver.named(tc, alert.contentItem, "alertMessage").text,
                    "An error occurred while saving the template.")
            grab("chooser-failed-save")
            compare(seed.storedDocuments(), stored)
            Driver.click(tc, Driver.withText(tc, alert.contentItem, "OK"))
            tryCompare(chooser.viewModel, "shouldShowError", false)
            Driver.waitForTop(tc, Coordinator, "ChooseTemplateView")

            // The chooser stays usable: once the store takes writes, the leave alert's Save
            // goes through.
            verify(seed.refuseWrites(false))
            Driver.clickNamed(tc, chooser, "cancelLink")
            tryCompare(chooser.leaveAlert, "opened", true)
            Driver.click(tc, Driver.withText(tc, chooser.leaveAlert.contentItem, "Save"))
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            compare(seed.storedDocuments(), stored + 1)
        }

        function test_longTextsAndManyLines() {
            const editor = openEditor({ viewType: "createInvoice" })
            let longText = ""
            for (let i = 0; i < 1000; ++i)
                longText += "\u05e9\u05dc\u05d5\u05dd \u4f60\u597d \ud83d\ude00 "
            editor.viewModel.freeField = longText
            const lines = []
            for (let i = 0; i < 40; ++i)
                lines.push(seed.line("Line " + (i + 1) + " " + longText.substring(0, 200), "1", "1", "0.25", "USD"))
            chooseClient(editor, client)
            chooseLines(editor, lines)
            compare(editor.viewModel.itemServices.count, 40)
            compare(textOf(editor, "totalAmount"), "USD 10.00")
            const form = Driver.named(tc, editor, "form")
            // The rows are laid out on the next frame.
            tryVerify(() => form.contentHeight > 40 * 72)
            form.contentY = form.contentHeight - form.height
            grab("editor-many-lines")
            // The last line can be scrolled above the bottom panel.
            const last = Driver.named(tc, editor, "line_39")
            const panel = Driver.named(tc, editor, "bottomPanel")
            const lastBottom = last.mapToItem(host, 0, last.height).y
            const panelTop = panel.mapToItem(host, 0, 0).y
            verify(lastBottom <= panelTop, lastBottom + " > " + panelTop)
        }

        // A line's discount shows its currency once: a sign or code the owner typed with a
        // flat amount does not stand beside the line's code as well.
        function test_lineDiscounts_data() {
            return [
                { tag: "typed sign", type: "Flat amount", discount: "\u20ac100", currency: "EUR", rates: "Dis: 100 EUR, Tax: 0% - " },
                { tag: "typed sign after", type: "Flat amount", discount: "100 \u20ac", currency: "EUR", rates: "Dis: 100 EUR, Tax: 0% - " },
                { tag: "typed code", type: "Flat amount", discount: "100 EUR", currency: "EUR", rates: "Dis: 100 EUR, Tax: 0% - " },
                { tag: "negative with a sign", type: "Flat amount", discount: "-$5", currency: "USD", rates: "Dis: -5 USD, Tax: 0% - " },
                { tag: "plain amount", type: "Flat amount", discount: "100", currency: "GBP", rates: "Dis: 100 GBP, Tax: 0% - " },
                { tag: "percentage", type: "Percentage", discount: "20", currency: "EUR", rates: "Dis: 20%, Tax: 0% - " }
            ]
        }

        function test_lineDiscounts(data) {
            const editor = openEditor({ viewType: "createInvoice" })
            chooseLines(editor, [seed.discountedLine("Retainer " + data.tag, data.type, data.discount, data.currency)])
            const row = Driver.named(tc, editor, "line_0")
            compare(textOf(row, "lineRates"), data.rates)
            if (data.tag === "typed sign") {
                const form = Driver.named(tc, editor, "form")
                form.contentY = Math.max(0, Math.min(row.mapToItem(form.contentItem, 0, 0).y - 120,
                                                     form.contentHeight - form.height))
                grab("editor-flat-discount-line")
            }
        }

        // An unfocused "Additional details" field shows the start of a long text; focused,
        // it is an ordinary editor, and once left it shows the start again.
        function test_unfocusedDetailsShowTheirStart() {
            const editor = openEditor({ viewType: "createInvoice" })
            const start = "Payment within thirty days"
            editor.viewModel.freeField = start + " of the invoice date, to the account named above, quoting the invoice number."
            const field = Driver.named(tc, editor, "freeFieldField")
            const input = Driver.named(tc, field, "input")
            verify(input.contentWidth > input.width * 1.5, "the text fits its field")
            verify(!input.activeFocus)
            const startShown = () => Math.abs(input.positionToRectangle(0).x) < 0.5
            tryVerify(startShown, 5000, "the field shows " + input.positionToRectangle(0).x + " before its start")
            grab("editor-details-unfocused")

            // A click puts the cursor where it lands: here before the first word's second letter.
            mouseClick(input, input.positionToRectangle(1).x + 1, input.height / 2)
            tryVerify(() => input.activeFocus)
            compare(input.cursorPosition, 1)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_A)
            tryVerify(() => editor.viewModel.freeField.endsWith("number. a"))
            const cursor = input.positionToRectangle(input.cursorPosition)
            verify(cursor.x >= 0 && cursor.x <= input.width, "the typed end is not shown: " + cursor.x)
            verify(!startShown(), "the focused field does not follow its cursor")

            keyClick(Qt.Key_Escape)
            tryVerify(() => !input.activeFocus)
            tryVerify(startShown, 5000, "the left field shows " + input.positionToRectangle(0).x + " before its start")
            compare(editor.viewModel.freeField.indexOf(start), 0)
        }

        // A drag on the totals strip, from any point of it, opens the panel when it pulls up
        // and closes it when it pulls down; a click flips it. The strip moves with the panel
        // while the pointer is still down.
        function test_totalsStrip_data() {
            const rows = []
            const points = [{ name: "top", y: 2 }, { name: "middle", y: 12 }, { name: "bottom", y: 22 }]
            for (let i = 0; i < points.length; ++i) {
                rows.push({ tag: "drag up from the " + points[i].name, pressY: points[i].y,
                            moved: -45, open: false, expected: true })
                rows.push({ tag: "drag down from the " + points[i].name, pressY: points[i].y,
                            moved: 45, open: true, expected: false })
                rows.push({ tag: "click on the " + points[i].name + ", closed", pressY: points[i].y,
                            moved: 0, open: false, expected: true })
                rows.push({ tag: "click on the " + points[i].name + ", open", pressY: points[i].y,
                            moved: 0, open: true, expected: false })
            }
            return rows
        }

        function test_totalsStrip(data) {
            const editor = openEditor({ viewType: "createInvoice" })
            const vm = editor.viewModel
            vm.isPresenterDiskont = data.open
            tryCompare(editor, "panelShare", data.open ? 1 : 0)
            const strip = Driver.named(tc, editor, "handleStrip")
            // The panel under the strip is laid out: the total and the create button.
            const panel = Driver.named(tc, editor, "bottomPanel")
            tryVerify(() => panel.height > strip.height + 96)
            const start = strip.mapToItem(host, strip.width / 2, data.pressY)
            mousePress(host, start.x, start.y)
            // In steps, each followed by the panel settling where the strip says.
            for (let step = 1; data.moved !== 0 && step <= 3; ++step) {
                mouseMove(host, start.x, start.y + data.moved * step / 3)
                tryVerify(() => editor.panelShare === (vm.isPresenterDiskont ? 1 : 0))
            }
            mouseRelease(host, start.x, start.y + data.moved)
            compare(vm.isPresenterDiskont, data.expected)
            tryCompare(editor, "panelShare", data.expected ? 1 : 0)
        }

        // A notch of the mouse wheel moves the form by about three lines, down and back up.
        function test_wheelScrollsTheForm() {
            const editor = openEditor({ viewType: "createInvoice" })
            const lines = []
            for (let i = 0; i < 12; ++i)
                lines.push(seed.line("Wheel line " + (i + 1), "1", "1", "1.00", "USD"))
            chooseClient(editor, client)
            chooseLines(editor, lines)
            const form = Driver.named(tc, editor, "form")
            tryVerify(() => form.contentHeight > form.height + 200)
            Driver.wheelNotchDownAndUp(tc, form)
        }

        // While the currency sheet is open, Tab and Shift+Tab stay inside it: no field of the
        // editor under it takes the keyboard. Escape closes it and leaves the editor.
        function test_tabStaysInsideTheCurrencySheet() {
            const editor = openEditor({ viewType: "createInvoice" })
            const fields = ["invoiceNumberField", "freeFieldField", "discountField", "taxField"]
            const fieldWithActiveFocus = () => fields.find(name => {
                const field = Driver.findNamed(editor, name)
                return field !== null && field.input.activeFocus
            })
            Driver.click(tc, Driver.named(tc, editor, "freeFieldField").input)
            compare(fieldWithActiveFocus(), "freeFieldField")
            const sheet = editor.currencySheet
            editor.viewModel.sholdShowCurrencyPicker = true
            tryVerify(() => sheet.opened, 5000, "the currency sheet did not open")
            for (const key of [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Backtab]) {
                keyClick(key, key === Qt.Key_Backtab ? Qt.ShiftModifier : Qt.NoModifier)
                compare(fieldWithActiveFocus(), undefined, "a field of the editor took the keyboard")
                verify(sheet.visible)
            }
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)
            compare(editor.viewModel.sholdShowCurrencyPicker, false)
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
        }

        // The choosing lists open with the editor's client and lines marked.
        function test_choosingListsMarkTheCurrentChoice() {
            seed.client("Quay Works")
            const editor = openEditor({ viewType: "createInvoice" })

            // Nothing chosen yet: no row is marked.
            Driver.clickNamed(tc, editor, "billToRow")
            Driver.waitForTop(tc, Coordinator, "ClientsListView")
            compare(topScreen().viewModel.selectedClient, null)
            compare(markedClients(topScreen()), [])
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")

            chooseClient(editor, client)
            Driver.clickNamed(tc, editor, "billToRow")
            Driver.waitForTop(tc, Coordinator, "ClientsListView")
            compare(markedClients(topScreen()), ["Harbour Lights"])
            grab("editor-choose-client-marked")
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")

            chooseLines(editor, [web, brand])
            Driver.clickNamed(tc, editor, "addItemButton")
            Driver.waitForTop(tc, Coordinator, "ItemsServicesListView")
            const list = topScreen()
            compare(list.viewModel.isChoosing, true)
            const marked = markedLines(list)
            compare(marked.sort(), ["Brand identity", "Website design"])
            Driver.named(tc, list, "lines").positionViewAtBeginning()
            grab("editor-choose-lines-marked")
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
        }

        // A wheel of the open date picker, once the picker is wholly open (it takes no input
        // before) and has grown to its full size: it is searched from the window's root, where
        // the picker lies over the editor.
        function pickerWheel(name) {
            tryCompare(Driver.named(tc, topScreen(), "dueDatePicker"), "opened", true)
            const wheel = Driver.named(tc, host.Window.window.contentItem, name + "Wheel")
            tryVerify(() => wheel.parent.parent.ready === true)
            tryVerify(() => Math.abs(wheel.mapToItem(null, wheel.width, 0).x
                                     - wheel.mapToItem(null, 0, 0).x - wheel.width) < 0.01)
            return wheel
        }

        // The due date set with the mouse and the keyboard: a notch of the mouse wheel on each
        // wheel moves its part of the date by one, and the form under the picker stays where
        // it was; a short drag on the year, a click on a row and Down on the wheel last
        // pressed do their step too. Escape closes the picker with the date kept.
        function test_dueDateByMouseAndKeys() {
            const editor = openEditor({ viewType: "createInvoice" })
            const lines = []
            for (let i = 0; i < 12; ++i)
                lines.push(seed.line("Date line " + (i + 1), "1", "1", "1.00", "USD"))
            chooseLines(editor, lines)
            const form = Driver.named(tc, editor, "form")
            tryVerify(() => form.contentHeight > form.height + 200)
            const vm = editor.viewModel
            vm.dueDate = new Date(2025, 2, 5, 12, 0)
            Driver.clickNamed(tc, editor, "dueDateRow")
            tryCompare(vm, "showDueDatePicker", true)
            const formAt = form.contentY

            const notches = [
                { wheel: "month", to: new Date(2025, 3, 5, 12, 0) },
                { wheel: "day", to: new Date(2025, 3, 6, 12, 0) },
                { wheel: "year", to: new Date(2026, 3, 6, 12, 0) },
            ]
            for (const notch of notches) {
                const wheel = pickerWheel(notch.wheel)
                mouseWheel(wheel, wheel.width / 2, wheel.height / 2, 0, -120)
                compare(vm.dueDate, notch.to, "a notch on the " + notch.wheel + " wheel")
                compare(form.contentY, formAt, "the form under the picker scrolled")
            }

            const years = pickerWheel("year")
            mousePress(years, years.width / 2, years.height / 2)
            mouseMove(years, years.width / 2, years.height / 2 - 12, -1, Qt.LeftButton)
            mouseMove(years, years.width / 2, years.height / 2 - 24, -1, Qt.LeftButton)
            mouseRelease(years, years.width / 2, years.height / 2 - 24)
            compare(vm.dueDate, new Date(2027, 3, 6, 12, 0), "a 24 px drag on the year")

            const days = pickerWheel("day")
            mouseClick(days, days.width / 2, days.height / 2 + days.height / 5)
            compare(vm.dueDate, new Date(2027, 3, 7, 12, 0), "a click on the row under the band")

            const months = pickerWheel("month")
            mouseClick(months, months.width / 2, months.height / 2)
            keyClick(Qt.Key_Down)
            compare(vm.dueDate, new Date(2027, 4, 7, 12, 0), "Down on the month wheel")
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up)
            compare(vm.dueDate, new Date(2027, 4, 6, 12, 0), "Up on the day wheel")
            compare(form.contentY, formAt, "the form under the picker scrolled")
            grab("editor-due-date-wheels")

            keyClick(Qt.Key_Escape)
            tryCompare(vm, "showDueDatePicker", false, 5000)
            compare(vm.dueDate, new Date(2027, 4, 6, 12, 0))
            compare(Driver.named(tc, editor, "dueDateRow").text, Styling.displayDate(vm.dueDate))
        }

        // In a short window Tab brings the next field up from under the bottom panel: it
        // shows whole between the header and the panel.
        function test_tabShowsTheFieldAboveThePanel() {
            host.height = 480
            const editor = openEditor({ viewType: "createInvoice" })
            const form = Driver.named(tc, editor, "form")
            const panel = Driver.named(tc, editor, "bottomPanel")
            const number = Driver.named(tc, editor, "invoiceNumberField")
            const details = Driver.named(tc, editor, "freeFieldField")
            tryVerify(() => details.mapToItem(null, 0, details.height).y > panel.mapToItem(null, 0, 0).y,
                      5000, "the details field is not under the panel to begin with")
            mouseClick(number.input)
            tryVerify(() => number.input.activeFocus)
            // Past the two date rows and the currency row.
            for (let i = 0; i < 4; ++i)
                keyClick(Qt.Key_Tab)
            tryVerify(() => details.input.activeFocus)
            tryVerify(() => details.mapToItem(null, 0, details.height).y <= panel.mapToItem(null, 0, 0).y
                      && details.mapToItem(form, 0, 0).y >= 0,
                      5000, "the details field is not shown whole above the panel")
            grab("editor-tab-above-the-panel")
            host.height = 844
        }

        // The names of the client rows shown as chosen.
        function markedClients(screen) {
            const names = []
            const list = Driver.named(tc, screen, "clientList")
            tryVerify(() => list.count > 0)
            for (let i = 0; i < list.count; ++i) {
                const row = Driver.named(tc, screen, "clientRow:" + i)
                if (row.contentItem.isSelectedCell)
                    names.push(row.client.clientName)
            }
            return names
        }

        // The names of the catalogue rows shown as chosen.
        function markedLines(screen) {
            const names = []
            const list = Driver.named(tc, screen, "lines")
            tryVerify(() => list.count > 0)
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                const row = Driver.named(tc, screen, "line_" + i)
                if (row.isSelected)
                    names.push(row.entity.name)
            }
            return names
        }
    }
}
