pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// The "Discount" row of the item form: the chosen discount (the button's text) in a grey
// capsule whose arrow points up while the screen's discount popover is shown. The screen
// anchors that popover to `sourceRow`, at its bottom-trailing corner.
T.AbstractButton {
    id: root

    property bool isPopoverShown: false
    // The capsule row the popover is anchored to.
    readonly property Item sourceRow: field

    padding: 0
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Discount")
    Accessible.description: root.text
    // Taps count on the capsule row only, not on the title above it.
    containmentMask: hitArea
    implicitWidth: 160
    implicitHeight: titleLine.implicitHeight + 2 + field.height

    Item {
        anchors.fill: parent

        Text {
            id: titleLine
            x: 16
            width: parent.width - 16
            text: qsTr("Discount")
            font.family: Styling.fontFamily
            font.pixelSize: 12
            color: Assets.black767676
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            elide: Text.ElideRight
            maximumLineCount: 1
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
                anchors.right: arrow.left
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
                id: arrow
                objectName: "arrow"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                source: Assets.discountArrow
                color: "black"
                transform: Rotation {
                    origin.x: 12
                    origin.y: 12
                    axis { x: 1; y: 0; z: 0 }
                    angle: root.isPopoverShown ? 180 : 0
                }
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
