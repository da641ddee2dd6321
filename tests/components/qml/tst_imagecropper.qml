import QtQuick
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

    function record(event) {
        testCase.events = testCase.events.concat([event])
    }

    function makeCropper(data) {
        testCase.coverShown = true
        testCase.events = []
        const cropper = createTemporaryObject(cropperComponent, testCase, { imageData: data })
        waitForItemPolished(cropper)
        return cropper
    }

    function test_confirmHandsOverTheFramedPart() {
        const cropper = makeCropper(testSupport.jpeg(1200, 800))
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
    // takes no second "Done", no Return, no Cancel and no Escape; it is itself again after.
    function test_busyTakesNothing() {
        const cropper = makeCropper(testSupport.jpeg(1200, 800))
        compare(findChild(cropper, "spinner"), null)
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, ["crop:800x800"])
        verify(cropper.busy)
        const spinner = findChild(cropper, "spinner")
        verify(spinner !== null && spinner.visible && spinner.running, "no spinner while the crop is encoded")
        const shownSpinner = spinner.mapToItem(cropper, 0, 0, spinner.width, spinner.height)
        verify(shownSpinner.x >= 0 && shownSpinner.x + shownSpinner.width <= cropper.width)
        tryCompare(findChild(cropper, "card"), "scale", 1)
        grabImage(cropper).save(testSupport.artifactsDir + "/image-cropper-encoding.png")
        mouseWheel(cropper.view, cropper.view.width / 2, cropper.view.height / 2, 0, 480)
        compare(cropper.view.zoom, 1)
        mouseClick(findChild(cropper, "doneButton"))
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        mouseClick(findChild(cropper, "cancelButton"))
        keyClick(Qt.Key_Escape)
        compare(testCase.events, ["crop:800x800"])
        verify(testCase.coverShown)

        cropper.busy = false
        tryVerify(() => findChild(cropper, "spinner") === null)
        keyClick(Qt.Key_Escape)
        compare(testCase.events, ["crop:800x800", "dismiss"])
    }

    // Idle, Return and keypad Enter are "Done", Escape is "Cancel".
    function test_keysOnTheIdleView_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier, events: ["crop:800x800"] },
            { tag: "keypad Enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, events: ["crop:800x800"] },
            { tag: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier, events: ["dismiss"] },
        ]
    }
    function test_keysOnTheIdleView(data) {
        const cropper = makeCropper(testSupport.jpeg(1200, 800))
        verify(cropper.view.hasImage)
        tryVerify(() => findChild(cropper, "cropKeys").activeFocus)
        keyClick(data.key, data.modifiers)
        compare(testCase.events, data.events)
    }

    function test_wheelZooms() {
        const cropper = makeCropper(testSupport.jpeg(1200, 800))
        const view = cropper.view
        mouseWheel(view, view.width / 2, view.height / 2, 0, 480)
        fuzzyCompare(view.zoom, 2, 0.001)
        compare(view.cropRect.width, 400)
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, ["crop:400x400"])
    }

    function test_cancelOnlyCloses() {
        const cropper = makeCropper(testSupport.jpeg(400, 400))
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
