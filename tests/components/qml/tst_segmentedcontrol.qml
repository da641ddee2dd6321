import QtQuick
import QtTest
import Quorvel.Components

TestCase {
    id: testCase
    name: "SegmentedControl"
    width: 400
    height: 300
    when: windowShown
    visible: true

    property var selection: "All"

    Rectangle {
        id: sheet
        width: 332
        height: 260
        color: "white"
        Column {
            x: 16
            y: 16
            spacing: 16
            SegmentedControl {
                id: invoices
                width: 300
                controlHeight: 48
                segments: ["All", "Paid", "Unpaid"]
                selection: testCase.selection
                onSelectionEdited: value => testCase.selection = value
            }
            SegmentedControl {
                id: offers
                width: 300
                controlHeight: 40
                segments: [{ title: "Items" }, { title: "Services" }]
                selection: ({ title: "Services" })
            }
            SegmentedControl {
                id: single
                width: 300
                controlHeight: 40
                segments: ["All"]
                selection: "All"
            }
            SegmentedControl {
                id: unmatched
                width: 300
                controlHeight: 40
                segments: ["All", "Paid", "Unpaid"]
                selection: "Items"
            }
            SegmentedControl {
                id: empty
                width: 300
                controlHeight: 40
                segments: []
            }
        }
    }

    SignalSpy { id: edits; target: invoices; signalName: "selectionEdited" }

    function init() {
        testCase.selection = "All"
        edits.clear()
        waitForItemPolished(sheet)
        // The thumb has slid back over the first segment.
        tryVerify(() => Math.abs(thumbOffset(invoices) + 100) < 0.01, 5000)
    }

    function thumbOffset(control) {
        const thumb = findChild(control, "thumb")
        return thumb.x + thumb.width / 2 - control.width / 2
    }

    function test_thumbGeometry() {
        const thumb = findChild(invoices, "thumb")
        compare(thumb.width, 96)
        compare(thumb.height, 44)
        fuzzyCompare(thumbOffset(invoices), -100, 0.01)
        mouseClick(findChild(invoices, "segment_2"))
        compare(edits.count, 1)
        compare(testCase.selection, "Unpaid")
        tryVerify(() => Math.abs(thumbOffset(invoices) - 100) < 0.01, 5000)
        grabImage(sheet).save(testSupport.artifactsDir + "/segmented-control.png")
        const selected = findChild(invoices, "segment_2").contentItem
        compare(selected.color, Qt.color("white"))
        compare(selected.font.weight, Font.DemiBold)
        const previous = findChild(invoices, "segment_0").contentItem
        compare(previous.color, Qt.color("black"))
        compare(previous.font.weight, Font.Normal)
    }

    function test_newWidthMovesTheThumbAtOnce() {
        testCase.selection = "Unpaid"
        tryVerify(() => Math.abs(thumbOffset(invoices) - 100) < 0.01, 5000)
        invoices.width = 360
        // No slide: the thumb stands over the third segment of the new width straight away.
        const thumb = findChild(invoices, "thumb")
        compare(thumb.width, 116)
        fuzzyCompare(thumbOffset(invoices), 120, 0.01)
        invoices.width = 300
        fuzzyCompare(thumbOffset(invoices), 100, 0.01)
    }

    function test_tappingTheSelectedSegment() {
        mouseClick(findChild(invoices, "segment_0"))
        compare(edits.count, 1)
        compare(edits.signalArguments[0][0], "All")
        fuzzyCompare(thumbOffset(invoices), -100, 0.01)
    }

    function test_objectSegments() {
        fuzzyCompare(thumbOffset(offers), 75, 0.01)
        compare(findChild(offers, "segment_1").contentItem.color, Qt.color("white"))
        compare(findChild(offers, "segment_1").text, "Services")
    }

    function test_oneSegmentCoversTheTrack() {
        const thumb = findChild(single, "thumb")
        compare(thumb.width, 296)
        compare(thumb.height, 36)
        compare(thumb.x, 2)
    }

    function test_unmatchedSelection() {
        fuzzyCompare(thumbOffset(unmatched), -100, 0.01)
        for (let i = 0; i < 3; ++i)
            compare(findChild(unmatched, "segment_" + i).contentItem.color, Qt.color("black"))
    }

    function test_noSegments() {
        verify(!findChild(empty, "thumb").visible)
        verify(findChild(empty, "track").visible)
    }
}
