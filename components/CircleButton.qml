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
    // What the button is called for assistive technology and tests: the button's text or
    // its caption, else a name for the catalogue's icon ("Back" for the arrow, "Delete" for
    // the trash, ...). A screen may set Accessible.name itself.
    readonly property string accessibleName: root.text.length > 0 ? root.text
                                             : root.title.length > 0 ? qsTr(root.title)
                                             : root.iconName(root.icon.source)

    function iconName(source) {
        switch (String(source)) {
        case String(Assets.property1Arrow): return qsTr("Back")
        case String(Assets.property1Trash): return qsTr("Delete")
        case String(Assets.property1Crop): return qsTr("Crop")
        case String(Assets.property1Edit): return qsTr("Edit")
        case String(Assets.property1Cross): return qsTr("Close")
        case String(Assets.property1Plus): return qsTr("Add")
        case String(Assets.property1Share): return qsTr("Share")
        case String(Assets.property1AddPhoto): return qsTr("Add photo")
        case String(Assets.property1Tick): return qsTr("Done")
        }
        return ""
    }

    icon.color: "black"
    icon.width: 24
    icon.height: 24
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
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
            FocusFrame {
                control: root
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
