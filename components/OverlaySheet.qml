pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components

// The bottom sheet of every picker (the currency sheets, the file chooser): it slides up
// from the bottom edge over the whole width of the window and leaves `topGap` of the window
// above it, rounded at its top corners (`roundsBottom` rounds all four). Escape, the
// desktop Back and a press above it close it, as its own close button does through
// dismiss(). Each opening slides it up to the same place. Up and Down move from row to row.
OverlayBase {
    id: root

    property real topGap: 40
    property real radius: 16
    property bool roundsBottom: false
    property color color: "white"

    motion: OverlayBase.Slide
    closesOnPressOutside: true
    // Up and Down move between its rows, as Tab does.
    arrowsMove: true
    focusEntryOnOpen: true
    x: 0
    y: root.restY
    width: parent ? parent.width : 0
    height: parent ? parent.height - root.topGap : 0

    background: RoundedCorners {
        radius: root.radius
        corners: root.roundsBottom ? allCorners : topLeft + topRight
        color: root.color
    }
}
