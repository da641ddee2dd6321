pragma ComponentBehavior: Bound
import QtQuick

// Makes its target breathe: between full and 95 % size, half a second each way, for as
// long as it is on screen.
Item {
    id: root

    required property Item target
    property bool enablePulse: false
    readonly property alias running: pulse.running

    SequentialAnimation {
        id: pulse
        running: root.target !== null && root.target.visible
        loops: Animation.Infinite
        NumberAnimation { target: root.target; property: "scale"; from: 1; to: 0.95; duration: 500; easing.type: Easing.InOutQuad }
        NumberAnimation { target: root.target; property: "scale"; from: 0.95; to: 1; duration: 500; easing.type: Easing.InOutQuad }
    }
}
