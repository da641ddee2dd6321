pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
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

    Shape {
        anchors.fill: parent
        visible: root.color.a > 0

        // Smooth edges without a curve renderer.
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            fillColor: root.color
            startX: root.rTopLeft
            startY: 0

            PathLine { x: root.width - root.rTopRight; y: 0 }
            PathArc { x: root.width; y: root.rTopRight; radiusX: root.rTopRight; radiusY: root.rTopRight }
            PathLine { x: root.width; y: root.height - root.rBottomRight }
            PathArc { x: root.width - root.rBottomRight; y: root.height; radiusX: root.rBottomRight; radiusY: root.rBottomRight }
            PathLine { x: root.rBottomLeft; y: root.height }
            PathArc { x: 0; y: root.height - root.rBottomLeft; radiusX: root.rBottomLeft; radiusY: root.rBottomLeft }
            PathLine { x: 0; y: root.rTopLeft }
            PathArc { x: root.rTopLeft; y: 0; radiusX: root.rTopLeft; radiusY: root.rTopLeft }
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
