pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel.Components
import Quorvel.Services

// One row of the settings screen: the row's icon in its own colours (icon.source), the
// title (the button's text) and a chevron, in a grey capsule 56 high.
T.AbstractButton {
    id: root

    padding: 0
    leftPadding: 16
    rightPadding: 16
    implicitWidth: 240
    implicitHeight: 56
    scale: root.pressed ? 0.98 : 1
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    Item {
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight

        Image {
            id: rowIcon
            objectName: "rowIcon"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            sourceSize.width: 48
            sourceSize.height: 48
            source: root.icon.source
        }
        Text {
            objectName: "title"
            anchors.left: rowIcon.right
            anchors.leftMargin: 8
            anchors.right: chevron.left
            anchors.rightMargin: 8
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
        TemplateImage {
            id: chevron
            objectName: "chevron"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: Assets.pushIcon
            color: "black"
            opacity: root.pressed ? 0.5 : 1
        }
    }

    background: Rectangle {
        implicitHeight: 56
        radius: height / 2
        color: Assets.grayF5F5F5
    }

    FocusFrame {
        control: root
    }
}
