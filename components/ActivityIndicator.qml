pragma ComponentBehavior: Bound
import QtQuick

// The large indeterminate spinner: twelve spokes, the brightest one turning round once a
// second and the ones behind it fading.
Item {
    id: root

    property color color: "black"
    property bool running: root.visible
    property int step: 0

    implicitWidth: 37
    implicitHeight: 37

    Repeater {
        model: 12
        Item {
            id: spoke
            required property int index
            // How many steps this spoke lies behind the brightest one.
            readonly property int behind: ((root.step - index) % 12 + 12) % 12

            width: root.width
            height: root.height
            rotation: index * 30

            Rectangle {
                x: (parent.width - width) / 2
                width: Math.max(2, root.width * 0.09)
                height: root.height * 0.28
                radius: width / 2
                color: root.color
                opacity: Math.max(0.25, 1 - spoke.behind / 9)
            }
        }
    }

    Timer {
        interval: 83
        repeat: true
        running: root.running
        onTriggered: root.step = (root.step + 1) % 12
    }
}
