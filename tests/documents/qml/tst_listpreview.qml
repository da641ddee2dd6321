import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtTest
import Quorvel.Navigation
import "../../support/ScreenDriver.js" as Driver

// The invoice and estimate lists, the preview and the full-screen PDF, driven as the owner
// uses them over the process-wide store, with documents whose PDFs the templates drew.
Item {
    id: window
    width: 390
    height: 844

    property var shownItems: []

    // Follows the navigation path as the application window does.
    function followPath() {
        const path = Coordinator.path
        let keep = 0
        while (keep < path.length && keep < shownItems.length && path[keep] === shownItems[keep])
            ++keep
        const shown = shownItems.slice(0, keep)
        if (keep < shownItems.length)
            stack.pop(keep > 0 ? stack.get(keep - 1) : null, StackView.Immediate)
        if (keep === 0)
            stack.clear(StackView.Immediate)
        for (let i = keep; i < path.length; ++i) {
            const built = path[i].build()
            stack.push(built.component, built.properties, StackView.Immediate)
            shown.push(path[i])
        }
        shownItems = shown
    }

    Connections {
        target: Coordinator
        function onPathChanged() { window.followPath() }
    }

    StackView {
        id: stack
        anchors.fill: parent
    }

    TestCase {
        id: tc
        name: "ListPreview"
        when: windowShown

        readonly property string shots: screenTest.artifactsDir

        function shell() { return stack.get(0) }
        function invoicesPage() { return shell().invoicesPage }
        function estimatesPage() { return shell().estimatesPage }
        function topScreen() { return stack.currentItem }
        function grab(name) {
            // Driver.grab waits until the fades and the segment's thumb have come to rest.
            Driver.grab(tc, window, shots, name)
        }
        function backToShell() {
            Coordinator.popTo("TabBarView")
            Driver.waitForTop(tc, Coordinator, "TabBarView")
        }
        function row(page, index) {
            return Driver.named(tc, page, "documentRow_" + index)
        }
        function rowCount(page) {
            return findChild(page, page === invoicesPage() ? "invoiceRows" : "estimateRows").listView.count
        }
        // Waits until the list's first row shows the title. The list lays out its rows anew
        // when it is next polished, after the view model's count has changed.
        function waitForFirstTitle(page, title) {
            tryVerify(function () {
                const first = Driver.findNamed(page, "documentRow_0")
                return first !== null && findChild(first, "title").text === title
            }, 5000, "the first row is not " + title)
        }
        function choosePaidInRow(rowItem, entry) {
            const capsule = findChild(rowItem, "status")
            Driver.click(tc, capsule)
            const menu = findChild(rowItem, "statusMenu")
            tryVerify(function () { return menu.opened })
            mouseClick(findChild(menu.contentItem, entry))
            tryVerify(function () { return !menu.visible })
        }
        function openPreview(page, index) {
            Driver.click(tc, row(page, index))
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            return topScreen()
        }
        function waitForThumbnail(preview) {
            const thumbnail = findChild(preview, "thumbnail")
            tryVerify(function () { return thumbnail.isReady }, 5000, "the first page was not drawn")
            return thumbnail
        }

        function initTestCase() {
            if (Coordinator.depth === 0)
                Coordinator.push("TabBarView", {})
            Driver.waitForTop(tc, Coordinator, "TabBarView")
        }

        function init() {
            seeds.refuseWrites(false)
            backToShell()
            seeds.removeAll()
            shell().tab = 0
            invoicesPage().viewModel.invoiceSelection = "All"
        }

        function test_emptyPages() {
            const invoices = invoicesPage()
            for (const segment of ["All", "Paid", "Unpaid"]) {
                Driver.clickText(tc, findChild(invoices, "invoiceSegments"), segment)
                compare(invoices.viewModel.invoiceSelection, segment)
                verify(Driver.isShown(findChild(invoices, "invoicesEmpty")), segment)
            }
            compare(findChild(invoices, "emptyTitle").text, "Invoices")
            grab("InvoicesView-empty")
            shell().tab = 1
            verify(Driver.isShown(findChild(estimatesPage(), "estimatesEmpty")))
            grab("EstimatesView-empty")

            // The create buttons open the editor to create the page's kind.
            Driver.clickNamed(tc, estimatesPage(), "createEstimateButton")
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            compare(topScreen().arguments.viewType, "createEstimate")
            backToShell()
            shell().tab = 0
            Driver.clickNamed(tc, invoicesPage(), "createInvoiceButton")
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            compare(topScreen().arguments.viewType, "createInvoice")
        }

        function test_newestOnTopAndPaidFromTheRow() {
            seeds.addDocument({ clientName: "Nordlicht GmbH", number: "1", total: 120, dueDay: -3 })
            seeds.addDocument({ clientName: "Harbour Lights Ltd", number: "2", total: 980.5, isPaid: true, dueDay: 10 })
            const newest = seeds.addDocument({ clientName: "Atelier Sablon", number: "3", total: 45, currency: "CHF", dueDay: 20 })
            const page = invoicesPage()
            tryCompare(page.viewModel, "currentInvoicesCount", 3)
            const first = row(page, 0)
            compare(findChild(first, "title").text, "Atelier Sablon")
            compare(findChild(first, "total").text, "CHF 45.00")
            grab("InvoicesView-list")

            choosePaidInRow(first, "paidEntry")
            tryCompare(newest, "isPaid", true)
            compare(seeds.storedPaid(newest.id), 1)
            compare(findChild(row(page, 0), "statusText").text, "Paid")

            Driver.clickText(tc, findChild(page, "invoiceSegments"), "Unpaid")
            tryCompare(page.viewModel, "currentInvoicesCount", 1)
            waitForFirstTitle(page, "Nordlicht GmbH")
            tryVerify(function () { return rowCount(page) === 1 })
            grab("InvoicesView-unpaid")
            Driver.clickText(tc, findChild(page, "invoiceSegments"), "Paid")
            tryCompare(page.viewModel, "currentInvoicesCount", 2)
            tryVerify(function () { return rowCount(page) === 2 }, 5000, "the list shows " + rowCount(page) + " rows")
            grab("InvoicesView-paid")
        }

        function test_refusedPaidChangeShowsTheStoredState() {
            const document = seeds.addDocument({ clientName: "Nordlicht GmbH", number: "7" })
            const page = invoicesPage()
            verify(seeds.refuseWrites(true))
            choosePaidInRow(row(page, 0), "paidEntry")
            const alert = findChild(page, "invoicesAlert")
            tryVerify(function () { return alert.opened })
            compare(findChild(alert, "alertTitle").text, "Failed to Update Status")
            compare(findChild(alert, "alertMessage").text, "An error occurred while changing the payment status.")
            compare(findChild(row(page, 0), "statusText").text, "Unpaid")
            compare(document.isPaid, false)
            compare(seeds.storedPaid(document.id), 0)
            grab("InvoicesView-paid-refused")
            mouseClick(findChild(alert, "alertOK"))
            tryVerify(function () { return !alert.visible })
            compare(page.viewModel.shouldShowAlert, false)
        }

        function test_invoicePreview() {
            const document = seeds.addDocument({ clientName: "Harbour Lights Ltd", number: "2024/05:7", total: 15, currency: "" })
            const preview = openPreview(invoicesPage(), 0)
            waitForThumbnail(preview)
            compare(findChild(preview, "previewTitle").text, "Invoice")
            compare(findChild(preview, "clientName").text, "Harbour Lights Ltd")
            verify(findChild(preview, "dateLine").text.startsWith("Due date: "))
            compare(findChild(preview, "totalText").text, "USD 15.0")
            verify(Driver.isShown(findChild(preview, "paidCapsule")))
            verify(!Driver.isShown(findChild(preview, "convertButton")))
            compare(findChild(preview, "sendButton").text, "Send invoice")
            grab("PreviewView-invoice")

            // "Paid" shows at once and is stored.
            Driver.clickNamed(tc, preview, "paidCapsule")
            const menu = findChild(preview, "paidMenu")
            tryVerify(function () { return menu.opened })
            grab("PreviewView-paid-menu")
            mouseClick(findChild(menu.contentItem, "paidEntry"))
            compare(findChild(preview, "paidText").text, "Paid")
            compare(seeds.storedPaid(document.id), 1)
            tryVerify(function () { return !menu.visible })
            grab("PreviewView-invoice-paid")

            Driver.clickNamed(tc, preview, "fullscreenLink")
            Driver.waitForTop(tc, Coordinator, "FullscreenPreviewView")
            const pdf = findChild(topScreen(), "fullscreenPdf")
            tryVerify(function () { return pdf.isOpened }, 5000)
            compare(pdf.pageCount, 1)
            // The pages show at 0.6 of their size, and no problem is reported.
            tryCompare(findChild(pdf, "pdfPages"), "renderScale", 0.6)
            verify(!Driver.isShown(findChild(pdf, "pdfProblem")))
            // The page stands in the middle: as much grey to its left as to its right.
            const page = Driver.named(tc, pdf, "page_0")
            tryVerify(function () { return page.width > 300 })
            // Placed once the view is next laid out at that width.
            const left = () => page.mapToItem(pdf, 0, 0).x
            const right = () => pdf.width - page.mapToItem(pdf, page.width, 0).x
            tryVerify(function () { return Math.abs(left() - right()) <= 1 }, 5000,
                      "left " + left() + ", right " + right())
            grab("FullscreenPreviewView")
            // Ctrl and the wheel zoom in; the page grows around the middle.
            const pages = findChild(pdf, "pdfPages")
            mouseWheel(pages, pages.width / 2, pages.height / 2, 0, 120, Qt.NoButton, Qt.ControlModifier)
            tryVerify(function () { return pages.renderScale > 0.6 })
            tryVerify(function () { return page.width > 357 })
            Driver.clickNamed(tc, topScreen(), "backButton")
            Driver.waitForTop(tc, Coordinator, "PreviewView")

            // Edit opens the editor on this invoice.
            Driver.clickNamed(tc, topScreen(), "editButton")
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            compare(topScreen().arguments.viewType, "editInvoice")
            compare(topScreen().arguments.invoice, document)
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            Driver.clickNamed(tc, topScreen(), "backButton")
            Driver.waitForTop(tc, Coordinator, "TabBarView")
            compare(Coordinator.depth, 1)
        }

        function test_estimatePreview() {
            const estimate = seeds.addDocument({ clientName: "Atelier Sablon", number: "E-12", isInvoice: false, total: 640 })
            shell().tab = 1
            compare(findChild(row(estimatesPage(), 0), "status").visible, false)
            grab("EstimatesView-list")
            const preview = openPreview(estimatesPage(), 0)
            waitForThumbnail(preview)
            compare(findChild(preview, "previewTitle").text, "Estimate")
            compare(findChild(preview, "dateLine").text, "Estimate date: 5 Mar, 2025")
            verify(!Driver.isShown(findChild(preview, "paidCapsule")))
            verify(Driver.isShown(findChild(preview, "convertButton")))
            compare(findChild(preview, "sendButton").text, "Send estimate")
            grab("PreviewView-estimate")

            Driver.clickNamed(tc, preview, "convertButton")
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            compare(topScreen().arguments.viewType, "convertEstimateToInvoice")
            compare(topScreen().arguments.invoice, estimate)
            Coordinator.pop()
            Driver.waitForTop(tc, Coordinator, "PreviewView")
            Driver.clickNamed(tc, topScreen(), "editButton")
            Driver.waitForTop(tc, Coordinator, "CreateInvoiceView")
            compare(topScreen().arguments.viewType, "editEstimate")
        }

        function test_brokenPdf_data() {
            return [
                { tag: "deleted", how: "delete", problem: "PDF not found" },
                { tag: "emptied", how: "empty", problem: "PDF cannot be read" },
                { tag: "garbage", how: "garbage", problem: "PDF cannot be read" },
            ]
        }
        function test_brokenPdf(data) {
            const document = seeds.addDocument({ clientName: "Nordlicht GmbH", number: "9" })
            verify(seeds.breakPdf(document, data.how))
            const preview = openPreview(invoicesPage(), 0)
            const problem = Driver.named(tc, preview, "pageProblemTitle", 5000)
            compare(problem.text, data.problem)
            verify(!Driver.isShown(findChild(preview, "pageSpinner")))
            grab("PreviewView-pdf-" + data.tag)

            const alert = findChild(preview, "previewAlert")
            Driver.clickNamed(tc, preview, "sendButton")
            tryVerify(function () { return alert.opened })
            compare(findChild(alert, "alertTitle").text, "Failed to send invoice")
            compare(findChild(alert, "alertMessage").text, "An error occurred. Please try again later.")
            if (data.how === "delete")
                grab("PreviewView-send-refused")
            mouseClick(findChild(alert, "alertOK"))
            tryVerify(function () { return !alert.visible })

            Driver.clickNamed(tc, preview, "shareButton")
            tryVerify(function () { return alert.opened })
            compare(findChild(alert, "alertTitle").text, "Failed to share invoice")
            verify(!findChild(preview, "shareMenu").visible)
            mouseClick(findChild(alert, "alertOK"))
            tryVerify(function () { return !alert.visible })
            compare(Coordinator.pathIds[Coordinator.depth - 1], "PreviewView")

            // The full-screen view says so too.
            Driver.clickNamed(tc, preview, "fullscreenLink")
            Driver.waitForTop(tc, Coordinator, "FullscreenPreviewView")
            const fullscreenProblem = findChild(topScreen(), "pdfProblem")
            tryVerify(function () { return Driver.isShown(fullscreenProblem) }, 5000)
            compare(fullscreenProblem.text, data.problem)
            grab("FullscreenPreviewView-pdf-" + data.tag)
        }

        function test_shareSavesACopy() {
            seeds.addDocument({ clientName: "Nordlicht GmbH", number: "A/7" })
            const preview = openPreview(invoicesPage(), 0)
            waitForThumbnail(preview)
            Driver.clickNamed(tc, preview, "shareButton")
            const menu = findChild(preview, "shareMenu")
            tryVerify(function () { return menu.opened })
            grab("PreviewView-share")
            mouseClick(findChild(menu.contentItem, "saveCopyEntry"))
            tryVerify(function () { return !menu.visible })
            const alert = findChild(preview, "previewAlert")
            if (preview.viewModel.fileDialogAvailable()) {
                // Qt's file dialog proposes the copy's name in the documents folder, and the
                // copy goes under the name typed; the screen then says where.
                const dialog = findChild(preview, "saveCopyDialog")
                tryVerify(function () { return dialog.visible })
                compare(dialog.fileMode, FileDialog.SaveFile)
                verify(String(dialog.selectedFile).endsWith("/Invoice-A-7.pdf"), dialog.selectedFile)
                // Offscreen there is no native dialog: Qt's own Quick dialog is in the window.
                const name = Driver.named(tc, Overlay.overlay, "fileNameTextField")
                compare(name.text, "Invoice-A-7.pdf")
                grab("PreviewView-save-dialog")
                Driver.type(tc, name, "For the accountant.pdf")
                const buttons = Driver.findWhere(Overlay.overlay, function (item) {
                    return item.standardButton !== undefined
                })
                const save = buttons.standardButton(Dialog.Open)
                compare(save.text, "Save")
                Driver.click(tc, save)
                tryVerify(function () { return !dialog.visible })
                tryVerify(function () { return alert.opened })
                compare(findChild(alert, "alertTitle").text, "Copy saved")
                const chosen = findChild(alert, "alertMessage").text
                verify(chosen.endsWith("/For the accountant.pdf"), chosen)
                compare(seeds.fileHead(chosen), "%PDF-")
                mouseClick(findChild(alert, "alertOK"))
                tryVerify(function () { return !alert.visible })
                // Through the menu, the dialog and the alert, active focus is back on Share.
                tryCompare(tc.Window.window, "activeFocusItem", Driver.named(tc, preview, "shareButton"))
                return
            }
            // No file dialog: the copy lands in the documents folder under the attachment's
            // name, and the screen says where.
            tryVerify(function () { return alert.opened })
            compare(findChild(alert, "alertTitle").text, "Copy saved")
            const path = findChild(alert, "alertMessage").text
            verify(path.endsWith("/Invoice-A-7.pdf"), path)
            compare(seeds.fileHead(path), "%PDF-")
            grab("PreviewView-copy-saved")
            mouseClick(findChild(alert, "alertOK"))
            tryVerify(function () { return !alert.visible })
            // A second copy does not overwrite the first.
            Driver.clickNamed(tc, preview, "shareButton")
            tryVerify(function () { return menu.opened })
            mouseClick(findChild(menu.contentItem, "saveCopyEntry"))
            tryVerify(function () { return alert.opened })
            verify(findChild(alert, "alertMessage").text.endsWith("/Invoice-A-7 (2).pdf"))
            mouseClick(findChild(alert, "alertOK"))
        }

        // A copy saved under the name of a file of the owner's: the question names the file,
        // once; Cancel keeps the file byte for byte, Replace writes the copy.
        function test_copyOverAFileAsksFirst_data() {
            return [
                { tag: "Cancel keeps the file", answer: "alertCancel" },
                { tag: "Replace writes the copy", answer: "alertReplace" },
                { tag: "Return cancels", answer: "Return" },
            ]
        }
        function test_copyOverAFileAsksFirst(data) {
            seeds.addDocument({ clientName: "Nordlicht GmbH", number: "A/8" })
            const preview = openPreview(invoicesPage(), 0)
            waitForThumbnail(preview)
            const url = String(preview.viewModel.suggestedCopyUrl)
            verify(url.endsWith("/Invoice-A-8.pdf"), url)
            const path = decodeURIComponent(url.substring("file://".length))
            verify(seeds.writeFile(path, "the owner's notes"))
            // The file the dialog hands over (its own tests drive it).
            const dialog = findChild(preview, "saveCopyDialog")
            dialog.fileChosen(url)
            const question = findChild(preview, "replaceConfirmation")
            tryVerify(function () { return question.opened })
            compare(findChild(question, "alertTitle").text, "Replace “Invoice-A-8.pdf”?")
            // Nothing is written while the question is up.
            compare(seeds.readFile(path), "the owner's notes")
            if (data.answer === "alertReplace")
                grab("PreviewView-replace-question")
            if (data.answer === "Return")
                keyClick(Qt.Key_Return)
            else
                mouseClick(findChild(question, data.answer))
            tryVerify(function () { return !question.visible })
            const alert = findChild(preview, "previewAlert")
            if (data.answer !== "alertReplace") {
                compare(seeds.readFile(path), "the owner's notes")
                verify(!alert.visible)
            } else {
                tryVerify(function () { return alert.opened })
                compare(findChild(alert, "alertTitle").text, "Copy saved")
                compare(seeds.fileHead(path), "%PDF-")
                mouseClick(findChild(alert, "alertOK"))
                tryVerify(function () { return !alert.visible })
            }
            // Asked once: the question does not come again.
            verify(!question.visible)
        }

        function test_deleteFromPreview() {
            const document = seeds.addDocument({ clientName: "Nordlicht GmbH", number: "5" })
            seeds.addDocument({ clientName: "Harbour Lights Ltd", number: "6" })
            let preview = openPreview(invoicesPage(), 1)
            compare(preview.viewModel.invoiceEntity, document)
            const confirmation = findChild(preview, "deleteConfirmation")

            // Cancel changes nothing.
            Driver.clickNamed(tc, preview, "deleteButton")
            tryVerify(function () { return confirmation.opened })
            compare(findChild(confirmation, "alertTitle").text, "Delete invoice?")
            grab("PreviewView-delete-confirmation")
            mouseClick(findChild(confirmation, "alertCancel"))
            tryVerify(function () { return !confirmation.visible })
            compare(seeds.storedPaid(document.id), 0)

            // A store that refuses: the alert, the screen and the document stay.
            verify(seeds.refuseWrites(true))
            Driver.clickNamed(tc, preview, "deleteButton")
            tryVerify(function () { return confirmation.opened })
            mouseClick(findChild(confirmation, "alertConfirm"))
            const alert = findChild(preview, "previewAlert")
            tryVerify(function () { return alert.opened })
            compare(findChild(alert, "alertTitle").text, "Failed to delete invoice")
            mouseClick(findChild(alert, "alertOK"))
            compare(Coordinator.pathIds[Coordinator.depth - 1], "PreviewView")
            compare(invoicesPage().viewModel.currentInvoicesCount, 2)
            verify(seeds.refuseWrites(false))

            Driver.clickNamed(tc, preview, "deleteButton")
            tryVerify(function () { return confirmation.opened })
            mouseClick(findChild(confirmation, "alertConfirm"))
            Driver.waitForTop(tc, Coordinator, "TabBarView")
            compare(seeds.storedPaid(document.id), -1)
            tryCompare(invoicesPage().viewModel, "currentInvoicesCount", 1)
            waitForFirstTitle(invoicesPage(), "Harbour Lights Ltd")
        }

        // Escape and Return on the preview's alerts: the delete confirmation cancels (Return
        // never deletes), the failure alert closes; the screen and the document stay.
        function test_keysOnThePreviewAlerts_data() {
            return [
                { tag: "delete confirmation, Escape", alert: "deleteConfirmation", key: Qt.Key_Escape },
                { tag: "delete confirmation, Return", alert: "deleteConfirmation", key: Qt.Key_Return },
                { tag: "failure alert, Escape", alert: "previewAlert", key: Qt.Key_Escape },
                { tag: "failure alert, Return", alert: "previewAlert", key: Qt.Key_Return },
            ]
        }
        function test_keysOnThePreviewAlerts(data) {
            const document = seeds.addDocument({ clientName: "Nordlicht GmbH", number: "11" })
            if (data.alert === "previewAlert")
                verify(seeds.breakPdf(document, "delete"))
            const preview = openPreview(invoicesPage(), 0)
            const alert = findChild(preview, data.alert)
            Driver.clickNamed(tc, preview, data.alert === "previewAlert" ? "sendButton" : "deleteButton")
            tryVerify(function () { return alert.opened })
            keyClick(data.key)
            tryVerify(function () { return !alert.visible })
            compare(Coordinator.pathIds[Coordinator.depth - 1], "PreviewView")
            verify(!preview.viewModel.isShowDeleteAlert)
            verify(!preview.viewModel.shouldShowError)
            compare(seeds.storedPaid(document.id), 0)
        }

        function test_unusualTexts() {
            const longText = "Ω".repeat(10000)
            seeds.addDocument({ clientName: longText, number: "L".repeat(10000) })
            seeds.addDocument({ clientName: "株式会社 東京デザイン 🎨", number: "東-1", currency: "JPY", total: 1200000 })
            seeds.addDocument({ clientName: "شركة الميناء للتجارة", number: "٣", currency: "AED", total: 77.7 })
            const page = invoicesPage()
            tryCompare(page.viewModel, "currentInvoicesCount", 3)
            compare(findChild(row(page, 0), "title").text, "شركة الميناء للتجارة")
            const longRow = row(page, 2)
            verify(longRow.height < 200, "a long name keeps the row to one line")
            grab("InvoicesView-unusual-texts")
            const preview = openPreview(page, 2)
            waitForThumbnail(preview)
            verify(findChild(preview, "clientName").width <= preview.width)
            grab("PreviewView-long-name")
            backToShell()
            const cjk = openPreview(page, 1)
            waitForThumbnail(cjk)
            compare(findChild(cjk, "totalText").text, "JPY 1200000.0")
            grab("PreviewView-cjk")
        }

        // A client deleted while its documents use it stays on them: their rows, their count
        // and an open preview of one stay as they were.
        function test_deletedClient_data() {
            return [
                { tag: "invoice", isInvoice: true, withPreview: false },
                { tag: "estimate", isInvoice: false, withPreview: false },
                { tag: "invoice with its preview open", isInvoice: true, withPreview: true },
                { tag: "estimate with its preview open", isInvoice: false, withPreview: true },
            ]
        }
        function test_deletedClient(data) {
            shell().tab = data.isInvoice ? 0 : 1
            const page = data.isInvoice ? invoicesPage() : estimatesPage()
            seeds.addDocument({ clientName: "Harbour Lights Ltd", number: "20", isInvoice: data.isInvoice })
            const kept = seeds.addDocument({ clientName: "Nordlicht GmbH", number: "21", isInvoice: data.isInvoice })
            tryVerify(function () { return rowCount(page) === 2 })
            if (data.withPreview) {
                const preview = openPreview(page, 0)
                compare(preview.viewModel.invoiceEntity, kept)
                verify(seeds.deleteClientOf(kept))
                compare(Coordinator.pathIds[Coordinator.depth - 1], "PreviewView")
                compare(findChild(preview, "clientName").text, "Nordlicht GmbH")
                backToShell()
            } else {
                verify(seeds.deleteClientOf(kept))
            }
            compare(rowCount(page), 2)
            compare(findChild(row(page, 0), "title").text, "Nordlicht GmbH")
            compare(data.isInvoice ? page.viewModel.allInvoicesCount : page.viewModel.allEstimatesCount, 2)
            grab((data.isInvoice ? "InvoicesView" : "EstimatesView") + "-deleted-client"
                 + (data.withPreview ? "-from-preview" : ""))
        }

        // A list whose every document is one it cannot draw (one without a client, as an
        // earlier version left the documents of a deleted client) shows its empty state, in
        // every segment, and no row.
        function test_onlyHiddenDocuments_data() {
            return [
                { tag: "invoices, all", isInvoice: true, segment: "All", hiddenPaid: false, shownPaid: null },
                { tag: "invoices, unpaid", isInvoice: true, segment: "Unpaid", hiddenPaid: false, shownPaid: true },
                { tag: "invoices, paid", isInvoice: true, segment: "Paid", hiddenPaid: true, shownPaid: false },
                { tag: "estimates", isInvoice: false, segment: "", hiddenPaid: false, shownPaid: null },
            ]
        }
        function test_onlyHiddenDocuments(data) {
            shell().tab = data.isInvoice ? 0 : 1
            const page = data.isInvoice ? invoicesPage() : estimatesPage()
            seeds.addDocument({ withClient: false, number: "31", isInvoice: data.isInvoice,
                                isPaid: data.hiddenPaid })
            if (data.shownPaid !== null)
                seeds.addDocument({ clientName: "Harbour Lights Ltd", number: "32", isInvoice: true,
                                    isPaid: data.shownPaid })
            if (data.isInvoice) {
                Driver.clickText(tc, findChild(page, "invoiceSegments"), data.segment)
                compare(page.viewModel.invoiceSelection, data.segment)
            }
            const empty = findChild(page, data.isInvoice ? "invoicesEmpty" : "estimatesEmpty")
            tryVerify(function () { return Driver.isShown(empty) }, 5000, "no empty state")
            compare(rowCount(page), 0)
            const first = findChild(page, "documentRow_0")
            verify(first === null || !Driver.isShown(first), "a row is shown")
            grab((data.isInvoice ? "InvoicesView-" + data.segment : "EstimatesView") + "-only-hidden")
        }
}
}
