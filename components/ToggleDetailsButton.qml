pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Services

// The underlined text at the trailing edge of a form section that shows or hides its
// optional fields. The screen holds the flag: a tap asks for its negation through
// isExpandedEdited(). A form may give the text room of its own above and below it.
Item {
    id: root

    property bool isExpanded: false
    property string expandedText: ""
    property string collapsedText: ""

    signal isExpandedEdited(bool value)

    implicitWidth: button.implicitWidth
    property real verticalPadding: 0

    implicitHeight: button.implicitHeight + 2 * verticalPadding

    T.AbstractButton {
        id: button
        objectName: "toggle"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: root.verticalPadding
        padding: 0
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        text: root.isExpanded ? qsTr(root.expandedText) : qsTr(root.collapsedText)
        Accessible.role: Accessible.Button
        Accessible.name: button.text
        onClicked: root.isExpandedEdited(!root.isExpanded)

        FocusFrame {
            control: button
            spread: 4
            radius: 6
        }

        contentItem: Text {
            text: button.text
            font.family: Styling.fontFamily
            font.pixelSize: 16
            font.underline: true
            color: Assets.violet4663FF
            opacity: button.pressed ? 0.5 : 1
        }
    }
}
