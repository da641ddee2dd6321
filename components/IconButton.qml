pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components

// A bare icon action on a row or a bar (a row's Edit and Delete, a sheet's close cross, the
// calendar's month arrows): the icon (icon.source tinted icon.color, icon.width by
// icon.height, turned by iconRotation) centred in a 40-point button, dimmed while pressed,
// with the focus frame round the button while it has keyboard focus. The screen names it
// (Accessible.name).
T.AbstractButton {
    id: root

    // Whether the icon dims while the button is held down.
    property bool dimsWhenPressed: true
    property real iconRotation: 0

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    icon.width: 24
    icon.height: 24
    icon.color: "black"
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    FocusFrame {
        control: root
    }
    contentItem: Item {
        TemplateImage {
            objectName: "icon"
            anchors.centerIn: parent
            width: root.icon.width
            height: root.icon.height
            source: root.icon.source
            color: root.icon.color
            rotation: root.iconRotation
            opacity: root.dimsWhenPressed && root.pressed ? 0.5 : 1
        }
    }
}
