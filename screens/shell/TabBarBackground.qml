pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Quorvel.Components
import Quorvel.Services

// The white sheet of the tab bar: its top corners rounded, edged by a one-point line that
// fades from the screen's grey at the top to white.
Item {
    id: root

    readonly property real radius: 25

    // The edge: the outline filled with the screen gradient, the white sheet one point inside.
    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: root.height
                GradientStop { position: 0.0; color: Assets.grayF5F5F5 }
                GradientStop { position: 0.4; color: "white" }
            }
            startX: root.radius
            startY: 0
            PathLine { x: root.width - root.radius; y: 0 }
            PathArc { x: root.width; y: root.radius; radiusX: root.radius; radiusY: root.radius }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: root.radius }
            PathArc { x: root.radius; y: 0; radiusX: root.radius; radiusY: root.radius }
        }
    }
    RoundedCorners {
        objectName: "sheet"
        anchors.fill: parent
        anchors.margins: 1
        anchors.bottomMargin: 0
        radius: root.radius - 1
        corners: topLeft | topRight
        color: "white"
    }
}
