pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Services

// The main action of a screen ("Save", "Continue"): a full-width violet capsule, 48 high.
// While `busy` it waits: a white spinner takes the text's place and it cannot be pressed.
T.Button {
    id: root

    property bool busy: false

    implicitWidth: Math.max(96, implicitContentWidth + 32)
    implicitHeight: 48
    padding: 0
    leftPadding: 16
    rightPadding: 16
    scale: root.pressed ? 0.98 : 1

    enabled: !root.busy
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    contentItem: Text {
        text: root.text
        font.family: Styling.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 16
        color: root.busy ? "transparent" : "white"
        opacity: root.pressed ? 0.5 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 13
        elide: Text.ElideRight

        ActivityIndicator {
            objectName: "busyIndicator"
            anchors.centerIn: parent
            width: 24
            height: 24
            color: "white"
            visible: root.busy
        }
    }

    background: Rectangle {
        implicitHeight: 48
        radius: height / 2
        color: Assets.violet4663FF
    }

    FocusFrame {
        control: root
    }
}
