pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow around a rounded card, made of a few widening, fading outlines (the card
// shadows of the overlays: black at a low opacity, a blur radius of about 4).
Item {
    id: root

    property real radius: 24
    property real shadowOpacity: 0.12
    property int spread: 4

    Repeater {
        model: root.spread
        Rectangle {
            required property int index
            anchors.fill: parent
            anchors.margins: -(index + 1)
            radius: root.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, root.shadowOpacity * (root.spread - index) / (root.spread * 1.5))
        }
    }
}
