pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Services

// The header line of the tab pages: the application's name at the leading edge.
Item {
    id: root

    implicitWidth: 375
    implicitHeight: 48

    Text {
        objectName: "name"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: Styling.displayName
        textFormat: Text.PlainText
        font.family: Styling.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 20
        color: "black"
        horizontalAlignment: Text.AlignLeft
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 16
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
