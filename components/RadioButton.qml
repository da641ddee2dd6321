pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Services

// One row of a single-choice list (the currency picker): a violet ring that fills with a
// dot while selected, and the label, in a grey capsule. The screen's action makes the
// choice; the row only shows `isSelected`.
T.AbstractButton {
    id: root

    property bool isSelected: false
    // The overlay holding it opens with active focus on the selected row.
    checked: root.isSelected

    leftPadding: 16
    rightPadding: 16
    topPadding: 14.5
    bottomPadding: 14.5
    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    scale: root.pressed ? 0.98 : 1
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.text
    Accessible.checked: root.isSelected

    Item {
        id: content
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight
        implicitWidth: 28 + label.implicitWidth
        implicitHeight: Math.max(20, label.implicitHeight)

        Item {
            id: indicator
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: Assets.violet4663FF
            }
            Rectangle {
                objectName: "dot"
                anchors.centerIn: parent
                width: root.isSelected ? 12 : 0
                height: width
                radius: width / 2
                color: Assets.violet4663FF
                Behavior on width {
                    NumberAnimation { duration: 350; easing.type: Easing.OutBack }
                }
            }
        }
        Text {
            id: label
            anchors.left: indicator.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.family: Styling.fontFamily
            font.pixelSize: 16
            color: "black"
            opacity: root.pressed ? 0.5 : 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Assets.grayF5F5F5
    }

    FocusFrame {
        control: root
    }
}
