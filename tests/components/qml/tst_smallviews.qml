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
            }
        }
    }

    function test_a_grab() {
        waitForRendering(sheet)
        grabImage(sheet).save(testSupport.artifactsDir + "/small-views.png")
    }

    function test_header() {
        const name = findChild(header, "name")
        compare(name.text, Qt.application.displayName.length > 0 ? Qt.application.displayName : "Quorvel")
        compare(name.x, 16)
        compare(header.height, 48)
        compare(name.maximumLineCount, 1)
    }

    function test_shadowHeights() {
        compare(defaultShadow.height, 14)
        compare(noShadow.height, 0)
        compare(tallShadow.height, 30)
    }

    function test_hapticFromQml() {
        // The shared soft impact is reachable from the screens; on a desktop it plays nothing.
        FeedbackGenerator.impactOccurred(0.2)
        verify(FeedbackGenerator !== null)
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
