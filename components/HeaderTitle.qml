import QtQuick
import Quorvel.Services

// A screen's title in the middle of its header line, between the header's buttons. A title
// wider than the room left to it shrinks until it fits; it is never cut short. A title that
// still does not fit at the smallest size (a very long client name) goes on to a second line.
Text {
    // The room kept free at either side for the header's buttons.
    property real sideRoom: 48 + 8

    width: Math.max(0, Math.min(implicitWidth, parent.width - 2 * sideRoom))
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.PlainText
    font.family: Styling.fontFamily
    font.weight: Font.DemiBold
    font.pixelSize: 20
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 13
    wrapMode: Text.Wrap
    maximumLineCount: 2
    color: "black"
}
