pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Services

// One button of an alert.
T.AbstractButton {
    id: root

    property bool emphasised: false

    contentItem: Text {
        text: root.text
        font.family: Styling.fontFamily
        font.weight: root.emphasised ? Font.DemiBold : Font.Normal
        font.pixelSize: 17
        color: Assets.violet4663FF
        opacity: root.pressed ? 0.5 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
