pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as Controls
import Quorvel.Components
import Quorvel.Services

// An entry of a document's paid menu or of the share menu: the text, violet while it is the current
// state, and then a tick.
Controls.MenuItem {
    id: root

    property bool isMarked: false
    // The menu opens with active focus on the marked entry.
    checked: root.isMarked
    // The "Paid" tick is tinted violet; the "Unpaid" one keeps its own colours.
    property bool tintsMark: false

    // In a menu of the kit: the keyboard reaches it, and the entry under the mouse or with
    // the keyboard is lit.
    focusPolicy: Qt.StrongFocus
    highlighted: root.hovered || root.visualFocus

    implicitWidth: 188
    implicitHeight: 44
    leftPadding: 14
    rightPadding: 14

    Accessible.role: Accessible.MenuItem
    Accessible.name: root.text
    Accessible.checked: root.isMarked

    background: Rectangle {
        radius: 10
        color: root.highlighted ? Assets.grayF5F5F5 : "transparent"

        FocusFrame {
            control: root
            radius: 10
        }
    }

    contentItem: Row {
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.family: Styling.fontFamily
            font.pixelSize: 17
            color: root.isMarked ? Assets.violet4663FF : "black"
        }
        Image {
            visible: root.isMarked && !root.tintsMark
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            sourceSize.width: 24
            sourceSize.height: 24
            source: Assets.property1Tick
        }
        TemplateImage {
            visible: root.isMarked && root.tintsMark
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            source: Assets.property1Tick
            color: Assets.violet4663FF
        }
    }
}
