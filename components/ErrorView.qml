pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services

// The red-tinted banner in which the document editor shows a validation failure: a
// warning icon and the message (looked up for translation), centred, wrapping when long.
Rectangle {
    id: root

    property string text: ""

    implicitWidth: 343
    implicitHeight: content.implicitHeight + 24
    radius: 24
    color: Qt.rgba(0.98, 0.84, 0.84, 1)

    Row {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        spacing: 4

        TemplateImage {
            id: icon
            objectName: "icon"
            width: 24
            height: 24
            source: Assets.property1Attention
            color: Assets.redDF0101
        }
        Text {
            objectName: "message"
            width: Math.min(implicitWidth, root.width - 32 - icon.width - content.spacing)
            text: qsTr(root.text)
            font.family: Styling.fontFamily
            font.pixelSize: 16
            color: Assets.redDF0101
            wrapMode: Text.Wrap
        }
    }
}
