pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Quorvel.Services
import Quorvel.Shell

// The paid / unpaid ring of the reports: one arc per value, clockwise from the top, the
// first in the paid gradient and the second in the unpaid one, with a gap at both ends of
// each arc. With nothing to show (no values, or none above 0) it is one grey ring. The
// ring fills the largest square that fits.
Item {
    id: root

    // The values in drawing order: paid, then unpaid.
    property var values: []
    readonly property real lineWidth: 25
    readonly property var arcs: DonutChartGeometry.arcs(root.values)
    readonly property bool isEmpty: root.arcs.length === 0
    readonly property real diameter: Math.max(0, Math.min(root.width, root.height))

    function arcPath(index: int): string {
        for (let i = 0; i < root.arcs.length; ++i) {
            const arc = root.arcs[i]
            if (arc.index === index)
                return DonutChartGeometry.arcPath(arc.from, arc.to, root.diameter, root.lineWidth)
        }
        return ""
    }

    implicitWidth: 264
    implicitHeight: 264

    // The grey ring stands alone and is only shown or hidden: a path whose stroke turns
    // from transparent to grey again is not always drawn anew, which left no ring at all.
    Shape {
        id: emptyShape
        objectName: "emptyRingShape"
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
        visible: root.isEmpty
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            id: emptyRing
            objectName: "emptyRing"
            strokeColor: Assets.grayF5F5F5
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10

            PathAngleArc {
                centerX: root.diameter / 2
                centerY: root.diameter / 2
                radiusX: Math.max(0, (root.diameter - root.lineWidth) / 2)
                radiusY: Math.max(0, (root.diameter - root.lineWidth) / 2)
                startAngle: -90
                sweepAngle: 360
            }
        }
    }

    Shape {
        id: shape
        objectName: "ring"
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
        visible: !root.isEmpty
        // Smooth edges without a curve renderer.
        layer.enabled: true
        layer.samples: 4

        // The gradients turn clockwise from the top, as the arcs do; the stops of the shared
        // gradients are given for that direction, the conical gradient runs the other way.
        ShapePath {
            objectName: "paidArc"
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: ConicalGradient {
                centerX: 0.1 * root.diameter
                centerY: 0
                angle: 90
                GradientStop { position: 1 - Styling.paidGradientStops[0].position; color: Styling.paidGradientStops[0].color }
                GradientStop { position: 1 - Styling.paidGradientStops[1].position; color: Styling.paidGradientStops[1].color }
                GradientStop { position: 1 - Styling.paidGradientStops[2].position; color: Styling.paidGradientStops[2].color }
            }
            PathSvg { path: root.arcPath(0) }
        }

        ShapePath {
            objectName: "unpaidArc"
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: ConicalGradient {
                centerX: 0.1 * root.diameter
                centerY: 0
                angle: 90
                GradientStop { position: 1 - Styling.unpaidGradientStops[0].position; color: Styling.unpaidGradientStops[0].color }
                GradientStop { position: 1 - Styling.unpaidGradientStops[1].position; color: Styling.unpaidGradientStops[1].color }
                GradientStop { position: 1 - Styling.unpaidGradientStops[2].position; color: Styling.unpaidGradientStops[2].color }
            }
            PathSvg { path: root.arcPath(1) }
        }
    }
}
