pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Services

// The title of a tab button, revealed from its leading edge: its full width while visible,
// none otherwise, sliding between the two.
Item {
    id: root

    property string text: ""
    property bool isVisible: false
    // The title's natural width, measured when it is first shown.
    property real fullWidth: 0

    implicitWidth: root.isVisible ? root.fullWidth : 0
    implicitHeight: label.implicitHeight
    width: implicitWidth
    clip: true

    Behavior on implicitWidth {
        NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
    }

    Text {
        id: label
        objectName: "maskedTitle"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font.family: Styling.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 12
        color: "white"
        Component.onCompleted: root.fullWidth = label.implicitWidth
    }
}
