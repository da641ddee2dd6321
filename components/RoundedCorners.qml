pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components

// A rectangle rounded only on the chosen corners (corners: a sum of topLeft, topRight,
// bottomLeft and bottomRight, or allCorners), filled with `color`. The items placed in it are
// drawn over the fill as they are; with clipsContent they are cut to the same rounded shape,
// for sheets and cards whose content (a picture, a list) reaches into a rounded corner.
Item {
    id: root

    readonly property int topLeft: 1
    readonly property int topRight: 2
    readonly property int bottomLeft: 4
    readonly property int bottomRight: 8
    readonly property int allCorners: 15

    property real radius: 0
    property int corners: 15
    property color color: "white"
    property bool clipsContent: false

    default property alias content: holder.data

    readonly property real r: Math.max(0, Math.min(root.radius, root.width / 2, root.height / 2))
    readonly property real rTopLeft: (root.corners & root.topLeft) ? root.r : 0
    readonly property real rTopRight: (root.corners & root.topRight) ? root.r : 0
    readonly property real rBottomLeft: (root.corners & root.bottomLeft) ? root.r : 0
    readonly property real rBottomRight: (root.corners & root.bottomRight) ? root.r : 0

    // The fill: one rounded rectangle, and a square over each corner that stays sharp. A
    // see-through colour is drawn opaque and faded as a whole, so that the pieces do not add
    // up where they meet.
    Item {
        id: fill
        readonly property color solid: Qt.rgba(root.color.r, root.color.g, root.color.b, 1)

        anchors.fill: parent
        visible: root.color.a > 0
        opacity: root.color.a
        layer.enabled: root.color.a < 1

        Rectangle {
            anchors.fill: parent
            radius: root.r
            color: fill.solid
        }
        Repeater {
            model: [
                { sharp: root.rTopLeft === 0, right: false, bottom: false },
                { sharp: root.rTopRight === 0, right: true, bottom: false },
                { sharp: root.rBottomLeft === 0, right: false, bottom: true },
                { sharp: root.rBottomRight === 0, right: true, bottom: true }
            ]
            delegate: Rectangle {
                required property var modelData
                visible: root.r > 0 && modelData.sharp
                x: modelData.right ? fill.width - root.r : 0
                y: modelData.bottom ? fill.height - root.r : 0
                width: root.r
                height: root.r
                color: fill.solid
            }
        }
    }

    // The content; while it is clipped it is drawn only through the cut below.
    Item {
        id: holder
        objectName: "roundedContent"
        anchors.fill: parent
    }

    ShaderEffectSource {
        id: contentTexture
        anchors.fill: parent
        sourceItem: root.clipsContent ? holder : null
        hideSource: root.clipsContent
        live: true
        visible: false
        // Upright, as the strips read it.
        textureMirroring: ShaderEffectSource.NoMirroring
    }

    RoundedClip {
        objectName: "roundedClip"
        anchors.fill: parent
        visible: root.clipsContent
        source: root.clipsContent ? contentTexture : null
        radius: root.r
        corners: root.corners
    }
}
