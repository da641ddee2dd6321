import QtQuick
import QtTest
import Quorvel.Components

TestCase {
    id: testCase
    name: "SmallViews"
    width: 375
    height: 480
    when: windowShown
    visible: true

    Rectangle {
        id: sheet
        width: 375
        height: 460
        color: "#DDE3FF"

        Column {
            width: parent.width
            spacing: 8

            Rectangle {
                width: parent.width
                height: 48
                color: "white"
                MainHeader { id: header; anchors.fill: parent }
            }
            Item {
                width: parent.width
                height: 40
                ListTopShadow { id: defaultShadow; width: parent.width }
            }
            ListTopShadow { id: noShadow; width: parent.width; shadowHeight: 0 }
            ListTopShadow { id: tallShadow; width: parent.width; shadowHeight: 30 }
            Row {
                x: 16
                spacing: 16
                RoundedCorners { id: allRounded; width: 100; height: 80; radius: 24; color: "white" }
                RoundedCorners { id: topRounded; width: 100; height: 80; radius: 24; corners: topLeft + topRight; color: "white" }
                RoundedCorners { width: 100; height: 80; radius: 24; corners: bottomRight; color: "#4663FF" }
            }
            Row {
                x: 16
                spacing: 16
                // Content over the fill is drawn as it is.
                RoundedCorners {
                    id: filledOnly
                    width: 100; height: 80; radius: 24; color: "white"
                    Rectangle { anchors.fill: parent; color: "#DF0101" }
                }
                // Clipped: the content keeps to the rounded corners.
                RoundedCorners {
                    id: clippedTop
                    width: 100; height: 80; radius: 24; corners: topLeft + topRight
                    color: "transparent"
                    clipsContent: true
                    Rectangle { id: clippedFill; anchors.fill: parent; color: "#DF0101" }
                }
                RoundedCorners {
                    id: clippedAll
                    width: 100; height: 80; radius: 24
                    clipsContent: true
                    ListView {
                        anchors.fill: parent
                        model: 4
                        interactive: false
                        delegate: Rectangle {
                            required property int index
                            width: 100; height: 20
                            color: index % 2 ? "#4663FF" : "#1B9E4B"
                        }
                    }
                }
            }
        }
    }

    function test_header() {
        const name = findChild(header, "name")
        compare(name.text, Qt.application.displayName.length > 0 ? Qt.application.displayName : "Quorvel")
        compare(name.x, 16)
        compare(header.height, 48)
        compare(name.maximumLineCount, 1)
    }

    // A strip is drawn white at its top and ends at its height: just below it the sheet
    // shows again.
    function test_shadowStrips_data() {
        return [
            { tag: "default height", item: "defaultShadow", drawn: 14 },
            { tag: "taller", item: "tallShadow", drawn: 30 }
        ]
    }

    function test_shadowStrips(data) {
        const item = data.item === "tallShadow" ? tallShadow : defaultShadow
        const picture = grabImage(sheet)
        picture.save(testSupport.artifactsDir + "/small-views.png")
        compare(pixelOf(picture, item, 5, 0), "#ffffff")
        compare(pixelOf(picture, item, 5, data.drawn + 1), "#dde3ff")
    }

    function test_hapticFromQml() {
        // The shared soft impact is reachable from the screens; on a desktop it plays nothing.
        FeedbackGenerator.impactOccurred(0.2)
        verify(FeedbackGenerator !== null)
    }

    // Corner and middle pixels of the clipped pictures: outside a rounded corner the sheet's
    // colour shows, elsewhere the content.
    function test_roundedClip_data() {
        return [
            { tag: "top corners, top left", item: "clippedTop", x: 1, y: 1, colour: "#dde3ff" },
            { tag: "top corners, top right", item: "clippedTop", x: 98, y: 1, colour: "#dde3ff" },
            { tag: "top corners, bottom left", item: "clippedTop", x: 1, y: 78, colour: "#df0101" },
            { tag: "top corners, bottom right", item: "clippedTop", x: 98, y: 78, colour: "#df0101" },
            { tag: "top corners, middle", item: "clippedTop", x: 50, y: 40, colour: "#df0101" },
            { tag: "top corners, top edge", item: "clippedTop", x: 50, y: 0, colour: "#df0101" },
            { tag: "list, top left", item: "clippedAll", x: 1, y: 1, colour: "#dde3ff" },
            { tag: "list, bottom right", item: "clippedAll", x: 98, y: 78, colour: "#dde3ff" },
            { tag: "list, first row", item: "clippedAll", x: 50, y: 10, colour: "#1b9e4b" },
            { tag: "list, second row", item: "clippedAll", x: 50, y: 30, colour: "#4663ff" },
            { tag: "list, fourth row", item: "clippedAll", x: 50, y: 70, colour: "#4663ff" },
            { tag: "list, third row at the side", item: "clippedAll", x: 0, y: 45, colour: "#1b9e4b" }
        ]
    }

    // The colour at (x, y) of an item, read from a picture of the whole sheet.
    function pixelOf(picture, item, x, y) {
        const at = item.mapToItem(sheet, x, y)
        return String(picture.pixel(Math.round(at.x), Math.round(at.y)))
    }

    function test_roundedClip(data) {
        const item = data.item === "clippedTop" ? clippedTop : clippedAll
        const picture = grabImage(sheet)
        picture.save(testSupport.artifactsDir + "/rounded-clip.png")
        compare(pixelOf(picture, item, data.x, data.y), Qt.color(data.colour).toString())
    }

    function test_roundedClipFollowsContent() {
        clippedFill.color = "#1B9E4B"
        waitForRendering(sheet)
        let picture = grabImage(sheet)
        compare(pixelOf(picture, clippedTop, 50, 40), "#1b9e4b")
        compare(pixelOf(picture, clippedTop, 1, 1), "#dde3ff")
        clippedFill.color = "#DF0101"
        waitForRendering(sheet)
        picture = grabImage(sheet)
        compare(pixelOf(picture, clippedTop, 50, 40), "#df0101")
    }

    function test_roundedCorners() {
        compare(allRounded.rTopLeft, 24)
        compare(allRounded.rBottomRight, 24)
        compare(topRounded.rTopLeft, 24)
        compare(topRounded.rTopRight, 24)
        compare(topRounded.rBottomLeft, 0)
        compare(topRounded.rBottomRight, 0)
    }
}
