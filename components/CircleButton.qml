pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// A round icon action (the back arrow of the headers, crop, delete): a grey 48-point
// circle with the icon (icon.source, tinted icon.color) and, with a title, a caption
// under it. The button's own text is not drawn.
T.AbstractButton {
    id: root

    // The caption under the circle; none when empty.
    property string title: ""

    icon.color: "black"
    icon.width: 24
    icon.height: 24
    padding: 0
    implicitWidth: Math.max(48, caption.visible ? caption.implicitWidth : 0)
    implicitHeight: 48 + (caption.visible ? 4 + caption.implicitHeight : 0)

    Item {
        anchors.fill: parent

        Item {
            id: circle
            objectName: "circle"
            width: 48
            height: 48
            anchors.horizontalCenter: parent.horizontalCenter
            scale: root.pressed ? 0.98 : 1

            Rectangle {
                anchors.fill: parent
                radius: 24
                color: Assets.grayF5F5F5
            }
            TemplateImage {
                objectName: "icon"
                anchors.centerIn: parent
                width: 24
                height: 24
                source: root.icon.source
                color: root.icon.color
                opacity: root.pressed ? 0.5 : 1
            }
        }
        Text {
            id: caption
            objectName: "caption"
            visible: root.title.length > 0
            anchors.top: circle.bottom
            anchors.topMargin: 4
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr(root.title)
            font.family: Styling.fontFamily
            font.pixelSize: 12
            color: root.icon.color
        }
    }
}
