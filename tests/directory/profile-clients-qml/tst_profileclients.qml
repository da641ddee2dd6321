import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtTest
import Quorvel.Directory
import Quorvel.Navigation
import "../../support/ScreenDriver.js" as Driver

// Drives the business-profile form, the logo editor, the client list and the client form
// through the real destination table, headless, and grabs each screen it passes.
TestCase {
    id: testCase
    name: "ProfileClients"
    width: 390
    height: 844
    visible: true
    when: windowShown

    readonly property string shots: screenTest.artifactsDir

    // The window's stack, following the Coordinator's path as the application's does.
    StackView {
        id: stack
        anchors.fill: parent
    }
    Connections {
        target: Coordinator
        function onPathChanged() { testCase.followPath() }
    }
    function followPath() {
        const path = Coordinator.path
        // StackView never pops its last page; an empty path clears it.
        if (path.length === 0)
            stack.clear(StackView.Immediate)
        while (stack.depth > path.length)
            stack.pop(StackView.Immediate)
        for (let i = stack.depth; i < path.length; ++i) {
            const built = path[i].build()
            stack.push(built.component, built.properties, StackView.Immediate)
        }
    }
    function topScreen() { return stack.currentItem }
    function grab(name) { return Driver.grab(testCase, stack, testCase.shots, name) }
    function field(screen, key) { return Driver.named(testCase, screen, "field:" + key) }
    function typeInto(screen, key, text) { Driver.type(testCase, field(screen, key).input, text) }
    // The alert is up and wholly open: it takes presses and keys only once its entrance
    // has ended, which is a little after its fade reaches full opacity.
    function alertShown(screen, objectName) {
        const alert = Driver.findNamed(screen, objectName)
        return alert !== null && alert.shown && alert.opened && alert.opacity === 1
    }

    function cleanup() {
        while (Coordinator.depth > 0)
            Coordinator.pop()
        fixture.storeExec("DROP TRIGGER IF EXISTS refuse_insert")
        fixture.storeExec("DROP TRIGGER IF EXISTS refuse_update")
    }

    function pushProfile(state) {
        Coordinator.push("BusinessProfileView", { stateView: state })
        Driver.waitForTop(testCase, Coordinator, "BusinessProfileView")
        tryVerify(() => topScreen() && topScreen().objectName === "BusinessProfileView")
        return topScreen()
    }

    function test_addTheFirstProfileWithACroppedLogo() {
        AppStorage.setFlag("isCreatedBusinessProfile", false)
        const form = pushProfile("createing")
        const vm = form.viewModel
        verify(Driver.findNamed(form, "skipButton") !== null)
        verify(Driver.findNamed(form, "backButton") === null)
        compare(Driver.named(testCase, form, "mainButton").text, "Continue")
        grab("business-profile-creating")

        // Saving the empty form marks the owner name only.
        Driver.clickNamed(testCase, form, "mainButton")
        verify(vm.shouldShowOwnerNameError)
        verify(Driver.named(testCase, field(form, "ownerName"), "errorLine").visible)
        verify(!vm.shouldShowMailError)
        grab("business-profile-required-row")

        typeInto(form, "ownerName", "Anna Berg")
        verify(!vm.shouldShowOwnerNameError)
        typeInto(form, "mail", "anna@berg.example")
        typeInto(form, "phoneNumber", "+47 22 00 00 00")
        Driver.clickText(testCase, form, "More details")
        typeInto(form, "city", "Oslo")
        compare(vm.city, "Oslo")
        tryCompare(Driver.named(testCase, form, "field:postcode"), "opacity", 1)
        grab("business-profile-details")

        // The badge opens the picture picker, filtered to images.
        const badge = Driver.named(testCase, form, "logoBadge")
        compare(badge.Accessible.name, "Add a logo")
        Driver.click(testCase, badge)
        verify(vm.shouldShowPhotoPicker)
        compare(form.photoPicker.fileMode, FileDialog.OpenFile)
        verify(form.photoPicker.nameFilters[0].indexOf("*.jpg") >= 0, form.photoPicker.nameFilters)
        tryVerify(() => form.photoPicker.visible)
        form.photoPicker.reject()
        tryVerify(() => !form.photoPicker.visible)
        tryVerify(() => !vm.shouldShowPhotoPicker)

        // A phone photo lying on its side: stored 1200 x 800, tagged to turn upright.
        vm.pickerItem = fixture.writePhoto("phone-photo.jpg", 1200, 800, true)
        Driver.waitForTop(testCase, Coordinator, "EditPhotoView")
        tryVerify(() => topScreen().objectName === "EditPhotoView")
        const editor = topScreen()
        tryVerify(() => Driver.named(testCase, editor, "picture").hasImage)
        compare(Driver.named(testCase, editor, "picture").imageSize, Qt.size(800, 1200))
        grab("edit-photo")

        Driver.clickNamed(testCase, editor, "cropButton")
        const cropper = Driver.named(testCase, editor, "imageCropper")
        tryVerify(() => cropper.view.hasImage)
        grab("edit-photo-crop")
        // "Done": the crop is encoded on a worker, held here until the checks are made; the
        // cover stays up with the spinner and takes no second "Done" meanwhile.
        fixture.holdCrops(vm)
        Driver.clickNamed(testCase, cropper, "doneButton")
        verify(vm.isCropping)
        verify(vm.shouldShowCropView)
        compare(fixture.imageSize(vm.selectedImageData), Qt.size(800, 1200))
        const spinner = Driver.named(testCase, cropper, "spinner")
        verify(spinner.running)
        tryCompare(Driver.named(testCase, cropper, "card"), "scale", 1)
        grab("edit-photo-crop-encoding")
        // Framed anew, a second "Done" would hand over a 400 x 400 crop.
        cropper.view.zoom = 2
        mouseClick(Driver.findNamed(cropper, "doneButton"))
        keyClick(Qt.Key_Return)
        fixture.releaseCrops()
        tryVerify(() => !vm.isCropping)
        tryVerify(() => !vm.shouldShowCropView)
        tryVerify(() => Driver.findNamed(editor, "imageCropper") === null)
        compare(fixture.imageSize(vm.selectedImageData), Qt.size(800, 800))
        Driver.clickNamed(testCase, editor, "continueButton")
        Driver.waitForTop(testCase, Coordinator, "BusinessProfileView")
        tryVerify(() => topScreen() === form)
        tryVerify(() => Driver.named(testCase, form, "logo").hasImage)
        grab("business-profile-with-logo")

        Driver.clickNamed(testCase, form, "mainButton")
        Driver.waitForTop(testCase, Coordinator, "TabBarView")
        verify(AppStorage.flag("isCreatedBusinessProfile"))
        compare(fixture.profileOwnerName(), "Anna Berg")
        // Cropped from the upright photo: red on top, blue below.
        const stored = fixture.profileImage()
        compare(fixture.imageSize(stored), Qt.size(800, 800))
        compare(fixture.colourAt(stored, 400, 100), "red")
        compare(fixture.colourAt(stored, 400, 700), "blue")
    }

    function test_badFilesKeepTheStoredLogo() {
        const form = pushProfile("editing")
        const vm = form.viewModel
        const stored = fixture.profileImage()
        compare(vm.ownerName, "Anna Berg")
        verify(Driver.findNamed(form, "skipButton") === null)
        compare(Driver.named(testCase, form, "mainButton").text, "Save")
        tryVerify(() => Driver.named(testCase, form, "logo").hasImage)
        // A stored logo never opens the editor.
        compare(Coordinator.depth, 1)
        grab("business-profile-editing")

        const cases = [
            { file: fixture.writeFile("notes.jpg", "%PDF-1.7 this is no photo"), name: "not-an-image" },
            { file: fixture.writeFile("empty.png", ""), name: "empty-file" }
        ]
        for (let i = 0; i < cases.length; ++i) {
            vm.pickerItem = cases[i].file
            tryVerify(() => alertShown(form, "failureAlert"), 5000, cases[i].name)
            compare(vm.alert.title, "Failed to Load Image")
            compare(Coordinator.depth, 1)
            verify(fixture.sameBytes(vm.selectedImageData, stored))
            if (i === 0)
                grab("business-profile-bad-file")
            Driver.clickNamed(testCase, Driver.named(testCase, form, "failureAlert"), "alertOk")
            verify(!vm.shouldShowAlert)
        }

        // A good photo, then back from the editor: the stored logo is shown again.
        vm.pickerItem = fixture.writePhoto("square.png", 300, 300, false)
        Driver.waitForTop(testCase, Coordinator, "EditPhotoView")
        tryVerify(() => topScreen().objectName === "EditPhotoView")
        Driver.clickNamed(testCase, topScreen(), "backButton")
        Driver.waitForTop(testCase, Coordinator, "BusinessProfileView")
        verify(fixture.sameBytes(vm.selectedImageData, stored))

        // Back from the form saves nothing.
        typeInto(form, "ownerName", "Changed")
        Driver.clickNamed(testCase, form, "backButton")
        tryCompare(Coordinator, "depth", 0)
        compare(fixture.profileOwnerName(), "Anna Berg")
    }

    // A crop still being encoded when its screens go: the logo editor leaving keeps the
    // result for the form; the form leaving too drops it, without harm.
    function test_busyCropOutlivesItsScreens() {
        const form = pushProfile("editing")
        const vm = form.viewModel
        const stored = fixture.profileImage()
        tryVerify(() => Driver.named(testCase, form, "logo").hasImage)

        const crop = () => {
            vm.pickerItem = fixture.writePhoto("wide.png", 600, 300, false)
            Driver.waitForTop(testCase, Coordinator, "EditPhotoView")
            tryVerify(() => topScreen().objectName === "EditPhotoView")
            const editor = topScreen()
            Driver.clickNamed(testCase, editor, "cropButton")
            const cropper = Driver.named(testCase, editor, "imageCropper")
            tryVerify(() => cropper.view.hasImage)
            fixture.holdCrops(vm)
            Driver.clickNamed(testCase, cropper, "doneButton")
            verify(vm.isCropping)
        }

        crop()
        Coordinator.pop()
        Driver.waitForTop(testCase, Coordinator, "BusinessProfileView")
        tryVerify(() => topScreen() === form)
        // The form waits for the crop: its logo spins and "Save" stores nothing yet.
        verify(Driver.named(testCase, form, "logoSpinner").running)
        verify(Driver.named(testCase, form, "mainButton").busy)
        vm.save()
        compare(Coordinator.depth, 1)
        verify(fixture.sameBytes(fixture.profileImage(), stored))
        fixture.releaseCrops()
        tryVerify(() => !vm.isCropping)
        compare(fixture.imageSize(vm.selectedImageData), Qt.size(300, 300))
        verify(!vm.shouldShowCropView)
        verify(!vm.shouldShowAlert)
        tryVerify(() => Driver.named(testCase, form, "logo").hasImage)
        grab("business-profile-crop-after-the-editor-went")

        // The form and its model go while the next crop waits for its worker.
        crop()
        fixture.watch(vm)
        while (Coordinator.depth > 0)
            Coordinator.pop()
        tryVerify(() => fixture.watchedGone())
        fixture.releaseCrops()
        verify(fixture.workersDone())
        verify(fixture.sameBytes(fixture.profileImage(), stored))
    }

    function test_clientAddedEditedDeleted() {
        fixture.deleteAllClients()
        Coordinator.push("ClientsListView", { viewType: "editClient" })
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        tryVerify(() => topScreen() && topScreen().objectName === "ClientsListView")
        const list = topScreen()
        verify(Driver.named(testCase, list, "emptyState").visible)
        grab("clients-empty")

        Driver.clickNamed(testCase, list, "addNewClientButton")
        Driver.waitForTop(testCase, Coordinator, "AddNewClientView")
        tryVerify(() => topScreen().objectName === "AddNewClientView")
        let form = topScreen()
        compare(Driver.named(testCase, form, "heading").text, "Add new client")
        verify(Driver.findNamed(form, "deleteButton") === null)
        verify(Driver.findNamed(form, "field:country") === null)
        grab("add-client")

        typeInto(form, "clientName", "Ada Lovelace")
        typeInto(form, "email", "ada@analytical.example")
        Driver.clickText(testCase, form, "More details")
        typeInto(form, "country", "United Kingdom")
        verify(Driver.findText(form, "Hide details") !== null)
        tryCompare(Driver.named(testCase, form, "field:postalCode"), "opacity", 1)
        grab("add-client-details")
        Driver.clickNamed(testCase, form, "mainButton")
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        tryVerify(() => topScreen() === list)
        compare(list.viewModel.clients.count, 1)
        const row = Driver.named(testCase, list, "clientRow:0")
        compare(Driver.named(testCase, row, "nameText").text, "Ada Lovelace")
        compare(Driver.named(testCase, row, "emailText").text, "ada@analytical.example")
        // The new row fades in; the picture shows it once it is there.
        tryCompare(row, "opacity", 1)
        grab("clients-one")

        // Edit: the back button asks first once something changed; "Save" stores it.
        Driver.click(testCase, row)
        Driver.waitForTop(testCase, Coordinator, "AddNewClientView")
        tryVerify(() => topScreen().objectName === "AddNewClientView")
        form = topScreen()
        compare(Driver.named(testCase, form, "heading").text, "Edit client")
        compare(Driver.named(testCase, form, "mainButton").text, "Save")
        compare(field(form, "clientName").text, "Ada Lovelace")
        typeInto(form, "phoneNumber", "+44 20 7946 0000")
        Driver.clickNamed(testCase, form, "backButton")
        tryVerify(() => alertShown(form, "leaveAlert"))
        grab("edit-client-leave")
        Driver.clickNamed(testCase, Driver.named(testCase, form, "leaveAlert"), "alertAction")
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        compare(fixture.clientPhone(0), "+44 20 7946 0000")

        // Delete from the form: it closes once the store took it, and the row goes.
        Driver.clickNamed(testCase, Driver.named(testCase, list, "clientRow:0"), "editButton")
        Driver.waitForTop(testCase, Coordinator, "AddNewClientView")
        tryVerify(() => topScreen().objectName === "AddNewClientView")
        form = topScreen()
        Driver.clickNamed(testCase, form, "deleteButton")
        tryVerify(() => alertShown(form, "deleteAlert"))
        grab("edit-client-delete")
        Driver.clickNamed(testCase, Driver.named(testCase, form, "deleteAlert"), "alertAction")
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        tryCompare(list.viewModel.clients, "count", 0)
        compare(fixture.clientNames(), [])
    }

    function test_refusedSaveKeepsTheForm() {
        fixture.deleteAllClients()
        Coordinator.push("AddNewClientView")
        Driver.waitForTop(testCase, Coordinator, "AddNewClientView")
        tryVerify(() => topScreen() && topScreen().objectName === "AddNewClientView")
        const form = topScreen()
        typeInto(form, "clientName", "\u05d3\u05e0\u05d4 \u05dc\u05d5\u05d9")
        typeInto(form, "email", "dana@levi.example")
        verify(fixture.storeExec("CREATE TRIGGER refuse_insert BEFORE INSERT ON client "
                                 + "BEGIN SELECT RAISE(ABORT, 'disk full'); END"))
        Driver.clickNamed(testCase, form, "mainButton")
        tryVerify(() => alertShown(form, "failureAlert"))
        compare(Driver.named(testCase, form, "alertTitle").text, "Failed to Save Client")
        grab("add-client-refused")
        Driver.clickNamed(testCase, Driver.named(testCase, form, "failureAlert"), "alertOk")
        compare(Coordinator.pathIds, ["AddNewClientView"])
        compare(form.viewModel.clientName, "\u05d3\u05e0\u05d4 \u05dc\u05d5\u05d9")
        compare(fixture.clientNames(), [])

        // A malformed e-mail: its alert, nothing stored.
        fixture.storeExec("DROP TRIGGER refuse_insert")
        typeInto(form, "email", "dana@levi")
        Driver.clickNamed(testCase, form, "mainButton")
        compare(form.viewModel.alert.title, "Invalid Email")
        grab("add-client-invalid-email")
    }

    function test_choosingHandsTheClientBack() {
        fixture.deleteAllClients()
        fixture.createClient("Ada Lovelace")
        const chosen = fixture.createClient("Grace Hopper")
        fixture.createClient("Katherine Johnson")
        Coordinator.push("CreateInvoiceView", { viewType: "createInvoice" })
        Coordinator.push("ClientsListView", { viewType: "choiseClient", selectedClient: chosen })
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        tryVerify(() => topScreen() && topScreen().objectName === "ClientsListView")
        const list = topScreen()
        tryCompare(list.viewModel.clients, "count", 3)
        verify(Driver.named(testCase, Driver.named(testCase, list, "clientRow:1"), "tick").visible)
        verify(Driver.findNamed(Driver.named(testCase, list, "clientRow:0"), "tick") === null)
        verify(Driver.findNamed(list, "editButton") === null)
        grab("clients-choosing")
        Driver.clickNamed(testCase, list, "clientRow:2")
        compare(Coordinator.pathIds, ["CreateInvoiceView"])
        compare(fixture.lastChosenClient(), "Katherine Johnson")
    }

    function test_deleteFromTheList() {
        fixture.deleteAllClients()
        fixture.createClient("Ada Lovelace")
        fixture.createClient("Grace Hopper")
        Coordinator.push("ClientsListView", { viewType: "editClient" })
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        tryVerify(() => topScreen() && topScreen().objectName === "ClientsListView")
        const list = topScreen()
        tryCompare(list.viewModel.clients, "count", 2)
        Driver.clickNamed(testCase, Driver.named(testCase, list, "clientRow:0"), "deleteButton")
        tryVerify(() => alertShown(list, "deleteAlert"))
        grab("clients-delete")
        Driver.clickNamed(testCase, Driver.named(testCase, list, "deleteAlert"), "alertAction")
        tryCompare(list.viewModel.clients, "count", 1)
        compare(fixture.clientNames(), ["Grace Hopper"])
        tryVerify(() => Driver.findNamed(list, "clientRow:1") === null)
        tryCompare(Driver.named(testCase, list, "clientRow:0"), "y", 0)
        grab("clients-after-delete")
    }

    // The client named as drawn by the row of the list drawn whole at the point of the
    // window; empty when none is.
    function clientDrawnAt(view, point) {
        const rows = view.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            const row = rows[i]
            if (!row.objectName.startsWith("clientRow:") || !Driver.isShown(row) || row.opacity !== 1)
                continue
            if (row.contains(row.mapFromItem(testCase, point.x, point.y)))
                return row.Accessible.name
        }
        return ""
    }

    // A client that a document bills, deleted from its row: once its row has faded out,
    // a click where it stood opens the client drawn there (or nothing), and every row drawn
    // opens the client it draws.
    function test_rowsActOnTheirOwnClient() {
        fixture.deleteAllClients()
        fixture.createClient("Ada Lovelace")
        fixture.addDocuments(fixture.createClient("Grace Hopper"), 1, 0)
        fixture.createClient("Katherine Johnson")
        Coordinator.push("ClientsListView", { viewType: "editClient" })
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        tryVerify(() => topScreen() && topScreen().objectName === "ClientsListView")
        const list = topScreen()
        const view = Driver.named(testCase, list, "clientList")
        tryCompare(list.viewModel.clients, "count", 3)
        const doomed = Driver.named(testCase, list, "clientRow:1")
        compare(doomed.Accessible.name, "Grace Hopper")
        const spot = doomed.mapToItem(testCase, 40, 36)
        Driver.clickNamed(testCase, doomed, "deleteButton")
        tryVerify(() => alertShown(list, "deleteAlert"))
        Driver.clickNamed(testCase, Driver.named(testCase, list, "deleteAlert"), "alertAction")
        tryCompare(list.viewModel.clients, "count", 2)
        tryVerify(() => Driver.findNamed(list, "clientRow:2") === null)
        tryCompare(Driver.named(testCase, list, "clientRow:1"), "y", 84)
        tryVerify(() => !view.moving)
        wait(100)

        const opens = (point, drawn) => {
            mouseClick(testCase, point.x, point.y)
            if (drawn === "") {
                wait(100)
                compare(Coordinator.pathIds[Coordinator.depth - 1], "ClientsListView")
                return
            }
            Driver.waitForTop(testCase, Coordinator, "AddNewClientView")
            tryVerify(() => topScreen() && topScreen().objectName === "AddNewClientView")
            compare(topScreen().viewModel.clientName, drawn,
                    "the click where " + drawn + " is drawn opened another client")
            Driver.clickNamed(testCase, topScreen(), "backButton")
            Driver.waitForTop(testCase, Coordinator, "ClientsListView")
            tryVerify(() => topScreen() === list)
        }
        opens(spot, clientDrawnAt(view, spot))
        for (const index of [0, 1]) {
            const row = Driver.named(testCase, list, "clientRow:" + index)
            opens(row.mapToItem(testCase, 40, 36), row.Accessible.name)
        }
        compare(fixture.documentsBilledTo("Grace Hopper").length, 1)
    }

    // Deleting a client that documents bill says in its confirmation that it stays on them;
    // the client leaves the list, the documents keep it.
    function test_deleteOfAClientInUseSaysItStays_data() {
        return [
            { tag: "no document", invoices: 0, estimates: 0, note: "" },
            { tag: "one invoice", invoices: 1, estimates: 0,
              note: "It stays on the invoice or estimate that uses it." },
            { tag: "two invoices and an estimate", invoices: 2, estimates: 1,
              note: "It stays on the 3 invoices and estimates that use it." },
        ]
    }

    function test_deleteOfAClientInUseSaysItStays(data) {
        fixture.deleteAllClients()
        const name = "Client of " + data.tag
        fixture.addDocuments(fixture.createClient(name), data.invoices, data.estimates)
        Coordinator.push("ClientsListView", { viewType: "editClient" })
        Driver.waitForTop(testCase, Coordinator, "ClientsListView")
        tryVerify(() => topScreen() && topScreen().objectName === "ClientsListView")
        const list = topScreen()
        tryCompare(list.viewModel.clients, "count", 1)
        Driver.clickNamed(testCase, Driver.named(testCase, list, "clientRow:0"), "deleteButton")
        tryVerify(() => alertShown(list, "deleteAlert"))
        const alert = Driver.named(testCase, list, "deleteAlert")
        compare(Driver.named(testCase, alert, "alertMessage").text,
                "Are you sure you want to delete this client? " + data.note)
        grab("clients-delete-in-use-" + data.invoices + "-" + data.estimates)
        Driver.clickNamed(testCase, alert, "alertAction")
        tryCompare(list.viewModel.clients, "count", 0)
        compare(fixture.clientNames(), [])
        compare(fixture.documentsBilledTo(name).length, data.invoices + data.estimates)
    }

    // A keyboard user on the client form: Tab and Shift+Tab go through the rows in the
    // form's order (the address rows once shown), never to a button; Escape closes the
    // leave alert and keeps what was typed; Return there saves; Return in the last row shown
    // is the main button.
    function test_keyboardOnTheClientForm() {
        fixture.deleteAllClients()
        Coordinator.push("AddNewClientView")
        Driver.waitForTop(testCase, Coordinator, "AddNewClientView")
        tryVerify(() => topScreen() && topScreen().objectName === "AddNewClientView")
        const form = topScreen()
        const hasActiveFocus = key => field(form, key).input.activeFocus

        Driver.click(testCase, field(form, "clientName").input)
        tryVerify(() => hasActiveFocus("clientName"))
        keyClick("k")
        const order = ["clientName", "email", "phoneNumber", "fax", "bankDetails"]
        for (let i = 1; i < order.length; ++i) {
            keyClick(Qt.Key_Tab)
            tryVerify(() => hasActiveFocus(order[i]), 5000, "Tab to " + order[i])
            compare(form.focusedField, field(form, order[i]).equals)
        }
        for (let i = order.length - 2; i >= 0; --i) {
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            tryVerify(() => hasActiveFocus(order[i]), 5000, "Shift+Tab to " + order[i])
        }
        keyClick(Qt.Key_Tab)
        tryVerify(() => hasActiveFocus("email"))
        for (const c of "k@park.example")
            keyClick(c)
        compare(form.viewModel.clientName, "k")
        compare(form.viewModel.email, "k@park.example")
        grab("client-form-keyboard")

        Driver.clickText(testCase, form, "More details")
        const address = ["bankDetails", "country", "city", "street", "apartment", "postalCode"]
        tryVerify(() => field(form, "postalCode") !== null)
        Driver.click(testCase, field(form, "bankDetails").input)
        // Between two fields Tab may stop at a control (the details toggle) first.
        for (let i = 1; i < address.length; ++i) {
            keyClick(Qt.Key_Tab)
            if (!hasActiveFocus(address[i]))
                keyClick(Qt.Key_Tab)
            tryVerify(() => hasActiveFocus(address[i]), 5000, "Tab to " + address[i])
        }

        // The leave alert: Escape keeps the form and its texts; Return saves.
        Driver.clickNamed(testCase, form, "backButton")
        tryVerify(() => alertShown(form, "leaveAlert"))
        keyClick(Qt.Key_Escape)
        tryVerify(() => Driver.findNamed(form, "leaveAlert") === null)
        compare(Coordinator.pathIds, ["AddNewClientView"])
        compare(form.viewModel.email, "k@park.example")
        compare(fixture.clientNames(), [])
        Driver.clickNamed(testCase, form, "backButton")
        tryVerify(() => alertShown(form, "leaveAlert"))
        keyClick(Qt.Key_Return)
        tryCompare(Coordinator, "depth", 0)
        compare(fixture.clientNames(), ["k"])

        // Return in the last row shown stores the client as the main button does.
        Coordinator.push("AddNewClientView")
        Driver.waitForTop(testCase, Coordinator, "AddNewClientView")
        tryVerify(() => topScreen() && topScreen().objectName === "AddNewClientView")
        const second = topScreen()
        typeInto(second, "clientName", "Lee")
        typeInto(second, "email", "lee@example.com")
        Driver.click(testCase, field(second, "phoneNumber").input)
        keyClick(Qt.Key_Return)
        compare(Coordinator.depth, 1)
        Driver.click(testCase, field(second, "bankDetails").input)
        keyClick(Qt.Key_Return)
        tryCompare(Coordinator, "depth", 0)
        compare(fixture.clientNames().sort(), ["Lee", "k"])
    }

    // The room between "Hide details" and the rows drawn above and below it, in the form.
    function detailsToggleGaps(form) {
        const toggle = Driver.named(testCase, form, "detailsToggle")
        const text = Driver.named(testCase, toggle, "toggle")
        const top = text.mapToItem(null, 0, 0).y
        const bottom = text.mapToItem(null, 0, text.height).y
        let above = -Infinity
        let below = Infinity
        const siblings = toggle.parent.children
        for (let i = 0; i < siblings.length; ++i) {
            const row = siblings[i]
            if (row === toggle || !row.visible || row.height <= 0)
                continue
            const rowTop = row.mapToItem(null, 0, 0).y
            const rowBottom = row.mapToItem(null, 0, row.height).y
            if (rowBottom <= top)
                above = Math.max(above, rowBottom)
            else if (rowTop >= bottom)
                below = Math.min(below, rowTop)
        }
        return { above: top - above, below: below - bottom }
    }

    function test_detailsToggleRoom_data() {
        return [
            // The profile form's toggle has 12 of its own above and below, beside the rows'
            // spacing of 12; the client form's has the spacing only.
            { tag: "business profile", screen: "BusinessProfileView",
              args: { stateView: "editing" }, gap: 24 },
            { tag: "client", screen: "AddNewClientView", args: {}, gap: 12 },
        ]
    }

    function test_detailsToggleRoom(data) {
        Coordinator.push(data.screen, data.args)
        Driver.waitForTop(testCase, Coordinator, data.screen)
        tryVerify(() => topScreen() && topScreen().objectName === data.screen)
        const form = topScreen()
        Driver.clickText(testCase, form, "More details")
        Driver.withText(testCase, form, "Hide details")
        tryVerify(() => {
            const gaps = detailsToggleGaps(form)
            return Math.abs(gaps.above - data.gap) < 0.5 && Math.abs(gaps.below - data.gap) < 0.5
        }, 5000, JSON.stringify(detailsToggleGaps(form)))
        grab("details-toggle-" + data.screen)
    }

    // A notch of the mouse wheel moves a form or a list by about three lines, and back.
    function test_wheelScrolls_data() {
        return [
            { tag: "business profile", screen: "BusinessProfileView", args: { stateView: "editing" },
              scroller: "scroll", expand: true, clients: 0 },
            { tag: "client form", screen: "AddNewClientView", args: {}, scroller: "section",
              expand: true, clients: 0 },
            { tag: "client list", screen: "ClientsListView", args: { viewType: "editClient" },
              scroller: "clientList", expand: false, clients: 20 },
        ]
    }

    function test_wheelScrolls(data) {
        fixture.deleteAllClients()
        for (let i = 0; i < data.clients; ++i)
            fixture.createClient("Wheel client " + (i + 1))
        Coordinator.push(data.screen, data.args)
        Driver.waitForTop(testCase, Coordinator, data.screen)
        tryVerify(() => topScreen() && topScreen().objectName === data.screen)
        const screen = topScreen()
        if (data.expand)
            Driver.clickText(testCase, screen, "More details")
        const scroller = Driver.named(testCase, screen, data.scroller)
        tryVerify(() => scroller.contentHeight > scroller.height + 100,
                  5000, "content " + scroller.contentHeight + " in " + scroller.height)
        Driver.wheelNotchDownAndUp(testCase, scroller)
    }

    // Tab through a form with its details shown, down to its last row and back up: the row
    // that takes active focus is scrolled wholly into the shown part of the form, above the bottom
    // bar with the main button.
    function test_tabShowsTheFocusedRow_data() {
        return [
            { tag: "business profile", screen: "BusinessProfileView", args: { stateView: "editing" },
              scroller: "scroll",
              order: ["ownerName", "mail", "phoneNumber", "bankDetails", "country", "city",
                      "street", "apartment", "postcode"] },
            { tag: "client form", screen: "AddNewClientView", args: {}, scroller: "section",
              order: ["clientName", "email", "phoneNumber", "fax", "bankDetails", "country",
                      "city", "street", "apartment", "postalCode"] },
        ]
    }

    function test_tabShowsTheFocusedRow(data) {
        Coordinator.push(data.screen, data.args)
        Driver.waitForTop(testCase, Coordinator, data.screen)
        tryVerify(() => topScreen() && topScreen().objectName === data.screen)
        const form = topScreen()
        Driver.clickText(testCase, form, "More details")
        const last = data.order[data.order.length - 1]
        tryCompare(field(form, last), "opacity", 1)
        const scroller = Driver.named(testCase, form, data.scroller)
        tryVerify(() => scroller.contentHeight > scroller.height + 100)
        scroller.contentY = 0
        const barTop = Driver.named(testCase, form, "mainButton").mapToItem(null, 0, 0).y - 8
        const shownWhole = key => {
            const row = field(form, key)
            const top = row.mapToItem(scroller, 0, 0).y
            const bottom = row.mapToItem(scroller, 0, row.height).y
            const bottomInWindow = row.mapToItem(null, 0, row.height).y
            return top >= 0 && bottom <= scroller.height && bottomInWindow <= barTop
        }
        const hasActiveFocus = key => field(form, key).input.activeFocus
        mouseClick(field(form, data.order[0]).input)
        tryVerify(() => hasActiveFocus(data.order[0]))
        // Between two fields Tab may stop at a control (the details toggle) first.
        for (let i = 1; i < data.order.length; ++i) {
            keyClick(Qt.Key_Tab)
            if (!hasActiveFocus(data.order[i]))
                keyClick(Qt.Key_Tab)
            tryVerify(() => hasActiveFocus(data.order[i]), 5000, "Tab to " + data.order[i])
            tryVerify(() => shownWhole(data.order[i]), 5000, data.order[i] + " is not shown whole")
        }
        grab("tab-to-the-last-row-" + data.screen)
        for (let i = data.order.length - 2; i >= 0; --i) {
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            if (!hasActiveFocus(data.order[i]))
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            tryVerify(() => hasActiveFocus(data.order[i]), 5000, "Shift+Tab to " + data.order[i])
            tryVerify(() => shownWhole(data.order[i]), 5000, data.order[i] + " is not shown whole")
        }
    }

    // A photo that takes its time can be given up: the logo badge (its Cancel meanwhile),
    // Escape from the row being typed in, and the header's back (the desktop Back runs the
    // same) end the wait. The form stays, with its texts and the logo it had, takes the main
    // button at once, and the photo read afterwards is dropped.
    function test_cancelThePhotoBeingRead_data() {
        return [
            { tag: "creating, Cancel", state: "createing", way: "logoBadge" },
            { tag: "editing, Cancel", state: "editing", way: "logoBadge" },
            { tag: "creating, Escape", state: "createing", way: "escape" },
            { tag: "editing, Escape", state: "editing", way: "escape" },
            { tag: "editing, back", state: "editing", way: "backButton" }
        ]
    }
    function test_cancelThePhotoBeingRead(row) {
        AppStorage.setFlag("isCreatedBusinessProfile", false)
        fixture.pushProfileWithSlowPhotos(Coordinator, row.state)
        Driver.waitForTop(testCase, Coordinator, "BusinessProfileView")
        tryVerify(() => topScreen() && topScreen().objectName === "BusinessProfileView")
        const form = topScreen()
        const vm = form.viewModel
        const pathBefore = Array.from(Coordinator.pathIds)
        const hadLogo = vm.hasSelectedImageData
        const logoBefore = vm.selectedImageData
        typeInto(form, "ownerName", "Cancelled Photo")
        vm.mail = "cancelled@photo.example"
        vm.phoneNumber = "+47 22 00 00 01"

        vm.pickerItem = fixture.writePhoto("slow-cancelled.png", 500, 400, false)
        verify(vm.isLoadingPhoto)
        const mainButton = Driver.named(testCase, form, "mainButton")
        verify(!mainButton.enabled)
        const logoSpinner = Driver.named(testCase, form, "logoSpinner")
        const badge = Driver.named(testCase, form, "logoBadge")
        compare(badge.Accessible.name, "Cancel")
        if (row.way === "escape") {
            Driver.click(testCase, field(form, "ownerName").input)
            tryVerify(() => field(form, "ownerName").input.activeFocus)
            keyClick(Qt.Key_Escape)
        } else {
            Driver.clickNamed(testCase, form, row.way)
        }
        tryVerify(() => !vm.isLoadingPhoto)
        compare(Coordinator.pathIds, pathBefore)
        verify(mainButton.enabled)
        verify(!logoSpinner.visible)
        verify(badge.Accessible.name !== "Cancel")
        compare(vm.ownerName, "Cancelled Photo")

        fixture.releasePhotos()
        verify(fixture.workersDone())
        compare(Coordinator.pathIds, pathBefore)
        compare(vm.hasSelectedImageData, hadLogo)
        if (hadLogo)
            verify(fixture.sameBytes(vm.selectedImageData, logoBefore))
        verify(!vm.shouldShowAlert)
        verify(!vm.isFromGallerySelection)

        // The form goes on as if no photo had been picked.
        Driver.clickNamed(testCase, form, "mainButton")
        compare(fixture.profileOwnerName(), "Cancelled Photo")
        if (row.state === "createing")
            Driver.waitForTop(testCase, Coordinator, "TabBarView")
        else
            compare(Coordinator.pathIds, pathBefore.slice(0, pathBefore.length - 1))
    }

    // A photo that is still loading when the form's buttons are pressed: the main button
    // waits for it, and the logo editor opens only over the form that asked for it.
    function test_pressedWhilePhotoLoads_data() {
        return [
            { tag: "creating, Continue", state: "createing", press: "mainButton", width: 600 },
            { tag: "editing, Save", state: "editing", press: "mainButton", width: 620 },
            { tag: "creating, Skip", state: "createing", press: "skipButton", width: 640 }
        ]
    }
    function test_pressedWhilePhotoLoads(row) {
        AppStorage.setFlag("isCreatedBusinessProfile", false)
        const storedOwner = fixture.profileOwnerName()
        const storedImage = fixture.profileImage()
        fixture.pushProfileWithSlowPhotos(Coordinator, row.state)
        Driver.waitForTop(testCase, Coordinator, "BusinessProfileView")
        tryVerify(() => topScreen() && topScreen().objectName === "BusinessProfileView")
        const form = topScreen()
        const vm = form.viewModel
        const owner = "Slow Photo " + row.tag.replace(/[^a-z]/gi, "")
        vm.ownerName = owner
        vm.mail = "slow@photo.example"
        vm.phoneNumber = "+47 22 00 00 00"
        const pathBelow = Array.from(Coordinator.pathIds)

        vm.pickerItem = fixture.writePhoto("slow-photo.png", row.width, 400, false)
        verify(vm.isLoadingPhoto)
        const mainButton = Driver.named(testCase, form, "mainButton")
        verify(!mainButton.enabled)
        const spinner = Driver.named(testCase, mainButton, "busyIndicator")
        verify(spinner.visible)
        if (row.press === "mainButton")
            grab("business-profile-photo-loading-" + row.state)

        // Pressed while the photo loads.
        const pressed = Driver.named(testCase, form, row.press)
        Driver.settle(testCase, pressed)
        mouseClick(pressed)
        if (row.press === "mainButton") {
            compare(Coordinator.pathIds, pathBelow)
            compare(fixture.profileOwnerName(), storedOwner)
        }
        const pathAfterPress = Array.from(Coordinator.pathIds)

        fixture.releasePhotos()
        if (row.press !== "mainButton") {
            // The form was left: whatever is shown now stays on top.
            tryVerify(() => fixture.slowPhotoSettled())
            compare(Coordinator.pathIds, pathAfterPress)
            verify(Coordinator.pathIds.indexOf("EditPhotoView") < 0)
            return
        }
        Driver.waitForTop(testCase, Coordinator, "EditPhotoView")
        compare(Coordinator.pathIds, pathBelow.concat(["EditPhotoView"]))
        const editor = topScreen()
        tryVerify(() => Driver.named(testCase, editor, "picture").hasImage)
        Driver.clickNamed(testCase, editor, "continueButton")
        Driver.waitForTop(testCase, Coordinator, "BusinessProfileView")
        tryVerify(() => topScreen() === form)
        verify(mainButton.enabled)
        verify(!spinner.visible)

        // Now the save takes the photo along.
        Driver.clickNamed(testCase, form, "mainButton")
        compare(fixture.profileOwnerName(), owner)
        const saved = fixture.profileImage()
        compare(fixture.imageSize(saved), Qt.size(row.width, 400))
        verify(!fixture.sameBytes(saved, storedImage))
        if (row.state === "createing")
            Driver.waitForTop(testCase, Coordinator, "TabBarView")
        else
            compare(Coordinator.pathIds, pathBelow.slice(0, pathBelow.length - 1))
    }
}
