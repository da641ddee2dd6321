pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// A header's text action drawn as a link ("Preview", "Skip"): violet underlined text,
// dimmed while pressed, with the focus frame round it while the keyboard is on it.
T.AbstractButton {
    id: root

    property int horizontalAlignment: Text.AlignLeft

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    FocusFrame {
        control: root
        spread: 4
        radius: 8
    }

    contentItem: Text {
        text: root.text
        font.family: Styling.fontFamily
        font.pixelSize: 16
        font.underline: true
        color: Assets.violet4663FF
        opacity: root.pressed ? 0.5 : 1
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
    }
}
