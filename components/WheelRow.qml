pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Services

// One row of a date wheel, fading towards the wheel's edges.
Text {
    id: root

    required property int index
    property bool isAvailable: true

    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.family: Styling.fontFamily
    font.pixelSize: 20
    color: root.isAvailable ? "black" : Assets.greyC5C5C6
    opacity: 1.0 - Math.abs(Controls.Tumbler.displacement) / 3
}
