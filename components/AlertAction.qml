pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Services

// One button of an alert: bold when emphasised, red when it destroys something.
T.AbstractButton {
    id: root

    property bool emphasised: false
    property bool destructive: false

    Accessible.role: Accessible.Button
    Accessible.name: root.text

    FocusFrame {
        control: root
        radius: 8
    }

    contentItem: Text {
        text: root.text
        font.family: Styling.fontFamily
        font.weight: root.emphasised ? Font.DemiBold : Font.Normal
        font.pixelSize: 17
        color: root.destructive ? Assets.redDF0101 : Assets.violet4663FF
        opacity: root.pressed ? 0.5 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
