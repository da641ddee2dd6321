pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// The outlined add action of the document editor ("Add item&service"): a white capsule
// with a violet outline, a plus and the label.
T.Button {
    id: root

    implicitWidth: Math.max(96, row.implicitWidth + 32)
    implicitHeight: 48
    padding: 0
    leftPadding: 16
    rightPadding: 16
    scale: root.pressed ? 0.98 : 1
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    Item {
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding

        Row {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 4

            TemplateImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 21
                height: 20
                source: Assets.property1Plus
                color: Assets.violet4663FF
                opacity: root.pressed ? 0.5 : 1
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, row.parent.width - 25)
                text: root.text
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 16
                color: Assets.violet4663FF
                opacity: root.pressed ? 0.5 : 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
                elide: Text.ElideRight
            }
        }
    }

    background: Rectangle {
        implicitHeight: 48
        radius: height / 2
        color: "white"
        border.width: 1
        border.color: Assets.violet4663FF
    }

    FocusFrame {
        control: root
    }
}
