pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// A grey capsule track split into equal segments, with a violet thumb that slides under
// the selected one. Segments are texts (their titles) or objects with a `title`; titles
// are looked up for translation. A tap asks for that segment through selectionEdited();
// the owner holds the selection. A selection that is none of the segments puts the thumb
// over the first one with no title styled as selected; without segments only the track
// shows.
Item {
    id: root

    property var selection
    property var segments: []
    property real controlHeight: 40

    signal selectionEdited(var value)

    function titleOf(segment: var): string {
        if (segment === null || segment === undefined)
            return ""
        return typeof segment === "string" ? segment : String(segment.title)
    }

    readonly property int count: root.segments ? root.segments.length : 0
    readonly property int selectedIndex: SegmentedControlLayout.selectedIndex(root.segments, root.selection)
    readonly property rect thumbGeometry: SegmentedControlLayout.thumbGeometry(root.width, root.controlHeight,
                                                                               root.count, root.selectedIndex)

    implicitWidth: 300
    implicitHeight: root.controlHeight
    height: root.controlHeight

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: Assets.grayF5F5F5
    }

    Rectangle {
        id: thumb
        objectName: "thumb"
        visible: root.count > 0
        // The segment the thumb stands over, animated only when the selection changes: a
        // new width moves and resizes the thumb at once.
        property real position: root.selectedIndex
        width: root.thumbGeometry.width
        height: root.thumbGeometry.height
        x: (root.width - width) / 2 + root.thumbGeometry.x
           + (root.count > 0 ? (thumb.position - root.selectedIndex) * root.width / root.count : 0)
        y: (root.height - height) / 2
        radius: height / 2
        color: Assets.violet4663FF

        Behavior on position {
            NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
        }
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: root.segments
            T.AbstractButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isSelected: SegmentedControlLayout.same(modelData, root.selection)

                objectName: "segment_" + index
                width: root.count > 0 ? root.width / root.count : 0
                height: root.controlHeight
                text: qsTr(root.titleOf(modelData))
                Accessible.role: Accessible.RadioButton
                Accessible.name: segment.text
                Accessible.checked: segment.isSelected
                onClicked: root.selectionEdited(modelData)

                FocusFrame {
                    control: segment
                }

                contentItem: Text {
                    text: segment.text
                    font.family: Styling.fontFamily
                    font.weight: segment.isSelected ? Font.DemiBold : Font.Normal
                    font.pixelSize: 16
                    color: segment.isSelected ? "white" : "black"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
