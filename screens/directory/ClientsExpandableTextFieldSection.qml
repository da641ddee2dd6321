pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Directory
import QtQuick.Controls
import Quorvel.Components

// The scrolling rows of a form: the main rows always, then "More details" / "Hide
// details", then the extra rows while expanded. The rows read and write `target` (the
// form's view model); the owner holds the expanded flag and the focused row.
Flickable {
    id: root
    WheelScroll.enabled: true

    property list<FormFieldSettings> mainFields
    property list<FormFieldSettings> extraFields
    property bool isExpanded: false
    property var focused: null
    required property QtObject target

    // Room at the leading and trailing edges, inside the clip, for the focus frames that lie
    // outside the rows (the one round "More details"): the owner lays the section out that
    // much wider than its rows.
    readonly property real focusFrameMargin: 6

    signal isExpandedEdited(bool value)
    signal focusedEdited(var value)
    // Return in the last row shown: the form's main button.
    signal submitted()

    clip: true
    contentWidth: width
    contentHeight: column.height + 24 + 24
    boundsBehavior: Flickable.StopAtBounds
    ScrollIndicator.vertical: null
    // Dragging the rows lets go of the keyboard.
    onMovementStarted: root.focusedEdited(null)

    Column {
        id: column
        x: root.focusFrameMargin
        y: 24
        width: root.width - 2 * root.focusFrameMargin
        spacing: 12

        Repeater {
            model: root.mainFields
            FormFieldRow {
                required property FormFieldSettings modelData
                required property int index
                width: column.width
                settings: modelData
                target: root.target
                focused: root.focused
                submits: !root.isExpanded && index === root.mainFields.length - 1
                onFocusedEdited: value => root.focusedEdited(value)
                onSubmitted: root.submitted()
            }
        }

        ToggleDetailsButton {
            objectName: "detailsToggle"
            width: column.width
            isExpanded: root.isExpanded
            expandedText: "Hide details"
            collapsedText: "More details"
            onIsExpandedEdited: value => root.isExpandedEdited(value)
        }

        Repeater {
            model: root.isExpanded ? root.extraFields : []
            FormFieldRow {
                required property FormFieldSettings modelData
                required property int index
                width: column.width
                settings: modelData
                target: root.target
                focused: root.focused
                submits: index === root.extraFields.length - 1
                onFocusedEdited: value => root.focusedEdited(value)
                onSubmitted: root.submitted()
                // The extra rows fade in as the section expands.
                NumberAnimation on opacity { from: 0; to: 1; duration: 250 }
            }
        }
    }
}
