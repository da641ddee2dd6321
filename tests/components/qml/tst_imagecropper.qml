import QtQuick
import QtQuick.Controls
import QtTest
import Quorvel.Components

TestCase {
    id: testCase
    name: "ImageCropper"
    width: 375
    height: 667
    when: windowShown
    visible: true

    // The logo editor: its cover, the crops it was asked for, and whether it is encoding one.
    property bool coverShown: true
    property var events: []

    Component {
        id: cropperComponent
        ImageCropper {
            width: 375
            height: 667
            onDismissRequested: {
                testCase.coverShown = false
                testCase.record("dismiss")
            }
            // The host encodes the crop and keeps the cropper busy until it is done.
            onCropRequested: request => {
                const png = testSupport.encodeCrop(request)
                testCase.record(png.byteLength === 0 ? "crop:none"
                                                     : "crop:" + testSupport.pngSize(png).width + "x" + testSupport.pngSize(png).height)
                busy = true
            }
        }
    }

    // The spinner's card, an overlay of its own over the window while it shows; null for none.
    function spinnerCard(cropper) {
        const card = findChild(cropper, "cropSpinner").current
        return card && card.visible ? card : null
    }
    function spinnerOf(cropper) {
        const card = spinnerCard(cropper)
        return card ? findChild(card, "spinner") : null
    }

    function record(event) {
        testCase.events = testCase.events.concat([event])
    }

    function makeCropper(data) {
        testCase.coverShown = true
        testCase.events = []
        const cropper = createTemporaryObject(cropperComponent, testCase, { imageData: data })
        waitForItemPolished(cropper)
        // Presses wait until the view has come.
        tryVerify(() => cropper.overlay.opened)
        return cropper
    }

    // A picture not of the program's own making is read by the picture reader: the spinner
    // shows meanwhile, no reason why it is no image, and "Done" takes nothing; then it is
    // framed as any.
    function test_aPictureFromElsewhereShowsOnceRead() {
        const cropper = createTemporaryObject(cropperComponent, testCase,
                                              { imageData: testSupport.jpeg(1200, 800) })
        testCase.events = []
        const view = cropper.view
        verify(view.isLoading)
        verify(!view.hasImage)
        verify(!findChild(cropper, "errorText").visible)
        const spinner = spinnerOf(cropper)
        verify(spinner !== null && spinner.visible && spinner.running, "no spinner while it is read")
        cropper.confirm()
        compare(testCase.events, [])
        tryVerify(() => view.hasImage, 10000)
        verify(!view.isLoading)
        tryVerify(() => cropper.overlay.opened)
        compare(view.cropRect.width, 800)
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, ["crop:800x800"])
    }

    function test_confirmHandsOverTheFramedPart() {
        const cropper = makeCropper(testSupport.logo(1200, 800))
        const view = cropper.view
        verify(view.hasImage)
        compare(view.cropRect.width, 800)
        compare(view.cropRect.x, 200)
        grabImage(cropper).save(testSupport.artifactsDir + "/image-cropper.png")
        // Drag the photo right: the frame moves over its left part.
        mouseDrag(view, view.width / 2, view.height / 2, 120, 0)
        verify(view.cropRect.x < 200)
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, ["crop:800x800"])
        // The host closes the view once the PNG is there.
        verify(testCase.coverShown)
    }

    // While the host encodes the crop the view shows the loading spinner over everything and
    // takes no second "Done", no Return, no Cancel and no Escape; the Back key, Alt+Left and
    // the mouse's Back button leave the spinner up. It is itself again after.
    function test_busyTakesNothing() {
        const cropper = makeCropper(testSupport.logo(1200, 800))
        compare(spinnerOf(cropper), null)
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, ["crop:800x800"])
        verify(cropper.busy)
        const spinner = spinnerOf(cropper)
        verify(spinner !== null && spinner.visible && spinner.running, "no spinner while the crop is encoded")
        const shownSpinner = spinner.mapToItem(cropper, 0, 0, spinner.width, spinner.height)
        verify(shownSpinner.x >= 0 && shownSpinner.x + shownSpinner.width <= cropper.width)
        tryCompare(findChild(spinnerCard(cropper), "card"), "scale", 1)
        grabImage(testCase).save(testSupport.artifactsDir + "/image-cropper-encoding.png")
        mouseWheel(cropper.view, cropper.view.width / 2, cropper.view.height / 2, 0, 480)
        compare(cropper.view.zoom, 1)
        mouseClick(findChild(cropper, "doneButton"))
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        mouseClick(findChild(cropper, "cancelButton"))
        keyClick(Qt.Key_Escape)
        compare(testCase.events, ["crop:800x800"])
        verify(testCase.coverShown)
        keyClick(Qt.Key_Back)
        keyClick(Qt.Key_Left, Qt.AltModifier)
        mouseClick(cropper, cropper.width / 2, cropper.height / 2, Qt.BackButton)
        verify(findChild(cropper, "cropSpinner").opened, "a Back put the spinner away")
        verify(spinnerOf(cropper) !== null)
        compare(testCase.events, ["crop:800x800"])
        verify(testCase.coverShown)

        cropper.busy = false
        tryVerify(() => spinnerOf(cropper) === null)
        keyClick(Qt.Key_Escape)
        compare(testCase.events, ["crop:800x800", "dismiss"])
    }

    // Idle, Return and keypad Enter are "Done", Escape is "Cancel".
    function test_keyboardOnTheIdleView_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier, events: ["crop:800x800"] },
            { tag: "keypad Enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, events: ["crop:800x800"] },
            { tag: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier, events: ["dismiss"] },
        ]
    }
    function test_keyboardOnTheIdleView(data) {
        const cropper = makeCropper(testSupport.logo(1200, 800))
        verify(cropper.view.hasImage)
        tryVerify(() => cropper.overlay.contentItem.activeFocus)
        keyClick(data.key, data.modifiers)
        compare(testCase.events, data.events)
    }

    function zoomed(cropper) {
        const view = cropper.view
        mouseWheel(view, view.width / 2, view.height / 2, 0, 480)
        tryVerify(() => findChild(cropper, "resetButton").visible)
        return cropper
    }

    // The button whose focus frame shows, by object name; "" for none, "many" for more than one.
    function focusFrameShownOn(cropper) {
        const shown = ["cancelButton", "resetButton", "doneButton"].filter(name => {
            const frame = findChild(findChild(cropper, name), "focusFrame")
            return frame !== null && frame.visible
        })
        return shown.length === 0 ? "" : shown.length === 1 ? shown[0] : "many"
    }

    // Tab and Shift+Tab go round the buttons shown, in reading order, and never leave the
    // view; the focus frame shows on the one the keyboard is on, which has the name it shows.
    function test_tabGoesRoundTheButtons_data() {
        return [
            { tag: "Tab, framed", image: "photo", zoom: true, key: Qt.Key_Tab,
              stops: ["cancelButton", "resetButton", "doneButton", "cancelButton"] },
            { tag: "Shift+Tab, framed", image: "photo", zoom: true, key: Qt.Key_Backtab,
              stops: ["doneButton", "resetButton", "cancelButton", "doneButton"] },
            { tag: "Tab, nothing to reset", image: "photo", zoom: false, key: Qt.Key_Tab,
              stops: ["cancelButton", "doneButton", "cancelButton"] },
            { tag: "Tab, not an image", image: "none", zoom: false, key: Qt.Key_Tab,
              stops: ["cancelButton", "cancelButton"] },
        ]
    }
    function test_tabGoesRoundTheButtons(data) {
        const cropper = makeCropper(data.image === "photo" ? testSupport.logo(1200, 800)
                                                           : testSupport.notAnImage())
        if (data.zoom)
            zoomed(cropper)
        tryVerify(() => cropper.overlay.contentItem.activeFocus)
        compare(focusFrameShownOn(cropper), "")
        const names = { cancelButton: "Cancel", resetButton: "Reset", doneButton: "Done" }
        for (let i = 0; i < data.stops.length; ++i) {
            keyClick(data.key, data.key === Qt.Key_Backtab ? Qt.ShiftModifier : Qt.NoModifier)
            const button = findChild(cropper, data.stops[i])
            tryVerify(() => button.activeFocus, 5000, "step " + i + " is not on " + data.stops[i])
            tryFocusFrame(cropper, data.stops[i])
            compare(button.Accessible.role, Accessible.Button)
            compare(button.Accessible.name, names[data.stops[i]])
            if (data.key === Qt.Key_Tab && data.zoom && i === 1) {
                waitForRendering(cropper)
                grabImage(cropper).save(testSupport.artifactsDir + "/image-cropper-focus-reset.png")
            }
        }
        compare(testCase.events, [])
    }
    function tryFocusFrame(cropper, expected) {
        tryVerify(() => focusFrameShownOn(cropper) === expected, 5000,
                  "focus frame on \"" + focusFrameShownOn(cropper) + "\", not on \"" + expected + "\"")
    }

    // Space, Return and keypad Enter press the button Tab moved to.
    function test_keysPressTheFocusedButton_data() {
        const rows = []
        const keys = [
            { name: "Space", key: Qt.Key_Space, modifiers: Qt.NoModifier },
            { name: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
            { name: "keypad Enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier },
        ]
        const buttons = [
            { name: "Cancel", tabs: 1, events: ["dismiss"], zoom: 2 },
            { name: "Reset", tabs: 2, events: [], zoom: 1 },
            { name: "Done", tabs: 3, events: ["crop:400x400"], zoom: 2 },
        ]
        for (const button of buttons) {
            for (const key of keys)
                rows.push({ tag: key.name + " on " + button.name, tabs: button.tabs, key: key.key,
                            modifiers: key.modifiers, events: button.events, zoom: button.zoom })
        }
        return rows
    }
    function test_keysPressTheFocusedButton(data) {
        const cropper = zoomed(makeCropper(testSupport.logo(1200, 800)))
        tryVerify(() => cropper.overlay.contentItem.activeFocus)
        for (let i = 0; i < data.tabs; ++i)
            keyClick(Qt.Key_Tab)
        tryVerify(() => focusFrameShownOn(cropper) !== "")
        keyClick(data.key, data.modifiers)
        tryCompare(testCase, "events", data.events)
        tryCompare(cropper.view, "zoom", data.zoom)
        if (data.events.length === 0) {
            // Reset hid itself; focus went on to "Done", still inside the view.
            tryFocusFrame(cropper, "doneButton")
            keyClick(Qt.Key_Escape)
            tryCompare(testCase, "events", ["dismiss"])
        }
    }

    // A click presses its button and leaves focus with the view: no focus frame shows, Return is
    // still "Done" and Escape "Cancel".
    function test_clickShowsNoFocusFrame_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, events: ["crop:800x800"] },
            { tag: "Escape", key: Qt.Key_Escape, events: ["dismiss"] },
        ]
    }
    function test_clickShowsNoFocusFrame(data) {
        const cropper = zoomed(makeCropper(testSupport.logo(1200, 800)))
        mouseClick(findChild(cropper, "resetButton"))
        tryCompare(cropper.view, "zoom", 1)
        tryVerify(() => cropper.overlay.contentItem.activeFocus)
        compare(focusFrameShownOn(cropper), "")
        keyClick(data.key)
        tryCompare(testCase, "events", data.events)
        compare(focusFrameShownOn(cropper), "")
    }

    // What opened the view: a button where "Cancel" comes, taking focus by Tab.
    Button {
        id: opener
        x: 16
        y: testCase.height - 64 + 10
        width: 80
        height: 44
        text: "Crop"
        // As the host does: the view is there at once, and comes up.
        onClicked: testCase.opened = createTemporaryObject(cropperComponent, testCase,
                                                           { imageData: testSupport.logo(1200, 800) })
    }
    property Item opened: null

    // Being an overlay of the kit: the second click of a double-click on the opener reaches
    // nothing of the view that came under it, and focus goes back to the opener, with its
    // focus frame, when the host drops the view after Escape.
    function test_anOverlayOfTheKit_data() {
        return [
            { tag: "double-click on the opener" },
            { tag: "keys back to the opener" },
        ]
    }
    function test_anOverlayOfTheKit(data) {
        testCase.opened = null
        testCase.coverShown = true
        testCase.events = []
        if (data.tag === "double-click on the opener") {
            mouseDoubleClickSequence(opener)
            tryVerify(() => testCase.opened !== null && testCase.opened.overlay.opened)
            compare(testCase.events, [])
            verify(testCase.coverShown)
            return
        }
        opener.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryVerify(() => testCase.opened !== null && testCase.opened.overlay.contentItem.activeFocus)
        keyClick(Qt.Key_Escape)
        compare(testCase.events, ["dismiss"])
        testCase.opened.destroy()
        tryVerify(() => opener.activeFocus, 5000, "focus did not go back to the opener")
        verify(opener.visualFocus)
    }

    function test_wheelZooms() {
        const cropper = makeCropper(testSupport.logo(1200, 800))
        const view = cropper.view
        mouseWheel(view, view.width / 2, view.height / 2, 0, 480)
        fuzzyCompare(view.zoom, 2, 0.001)
        compare(view.cropRect.width, 400)
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, ["crop:400x400"])
    }

    function test_cancelOnlyCloses() {
        const cropper = makeCropper(testSupport.logo(400, 400))
        mouseClick(findChild(cropper, "cancelButton"))
        compare(testCase.events, ["dismiss"])
        verify(!testCase.coverShown)
    }

    function test_notAnImage() {
        const cropper = makeCropper(testSupport.notAnImage())
        verify(!cropper.view.hasImage)
        const message = findChild(cropper, "errorText")
        verify(message.visible)
        verify(message.text.indexOf("This file is not an image that can be opened.") === 0)
        verify(!findChild(cropper, "doneButton").enabled)
        waitForRendering(cropper)
        grabImage(cropper).save(testSupport.artifactsDir + "/image-cropper-not-an-image.png")
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, [])
        mouseClick(findChild(cropper, "cancelButton"))
        compare(testCase.events, ["dismiss"])
    }
}
