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

    // The logo editor: its cover and the data the cropper handed back.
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
            onDone: data => testCase.record(data === null ? "done:null"
                                                          : "done:" + testSupport.pngSize(data).width + "x" + testSupport.pngSize(data).height)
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

    function test_confirmClosesFirstThenHandsOverPng() {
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
        compare(testCase.events, ["dismiss", "done:800x800"])
        verify(!testCase.coverShown)
    }

    function test_wheelZooms() {
        const cropper = makeCropper(testSupport.jpeg(1200, 800))
        const view = cropper.view
        mouseWheel(view, view.width / 2, view.height / 2, 0, 480)
        fuzzyCompare(view.zoom, 2, 0.001)
        compare(view.cropRect.width, 400)
        mouseClick(findChild(cropper, "doneButton"))
        compare(testCase.events, ["dismiss", "done:400x400"])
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
