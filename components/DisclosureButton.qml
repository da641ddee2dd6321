pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// A form row for a value chosen elsewhere (currency, dates, sender, client): a small title
// above a grey capsule holding the value (the button's text) and a chevron.
T.AbstractButton {
    id: root

    property string title: ""
    property bool isRequired: false

    padding: 0
    // Named by its title, with the value it shows ("Currency", "USD").
    Accessible.role: Accessible.Button
    Accessible.name: root.title.length > 0 ? qsTr(root.title) : root.text
    Accessible.description: root.text
    // Taps count on the capsule row only, not on the title above it.
    containmentMask: hitArea
    implicitWidth: Math.max(titleLine.implicitWidth, 120)
    implicitHeight: titleLine.implicitHeight + 2 + field.height

    Item {
        anchors.fill: parent

        Row {
            id: titleLine
            spacing: 1
            leftPadding: 16
            width: parent.width

            Text {
                width: Math.min(implicitWidth, titleLine.width - 16 - (asterisk.visible ? asterisk.width + 1 : 0))
                text: qsTr(root.title)
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: Assets.black767676
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: asterisk
                objectName: "asterisk"
                visible: root.isRequired
                text: qsTr("*")
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: Assets.violet4663FF
            }
        }

        Item {
            id: field
            objectName: "fieldRow"
            anchors.top: titleLine.bottom
            anchors.topMargin: 2
            width: parent.width
            height: Math.max(label.implicitHeight, 24) + 24
            scale: root.pressed ? 0.98 : 1

            FocusFrame {
                control: root
            }

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Assets.grayF5F5F5
            }
            Text {
                id: label
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font.family: Styling.fontFamily
                font.pixelSize: 16
                color: "black"
                opacity: root.pressed ? 0.5 : 1
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TemplateImage {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                source: Assets.pushIcon
                color: "black"
                opacity: root.pressed ? 0.5 : 1
            }
        }
    }

    CapsuleMask {
        id: hitArea
        objectName: "hitArea"
        anchors.fill: parent
        capsule: field
    }
}
