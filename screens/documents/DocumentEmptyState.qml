pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Services

// What a document list shows when it has no documents: the kind's icon in a grey circle,
// the kind's name and a line that invites the first one.
Item {
    id: root

    property url icon
    property string title: ""
    property string message: ""

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: Assets.grayF5F5F5

            TemplateImage {
                anchors.centerIn: parent
                width: 24
                height: 24
                source: root.icon
                color: "black"
            }
        }
        Column {
            width: parent.width
            spacing: 4

            Text {
                objectName: "emptyTitle"
                width: parent.width
                text: root.title
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 26
                color: "black"
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "emptyMessage"
                width: parent.width
                text: root.message
                font.family: Styling.fontFamily
                font.pixelSize: 16
                color: Assets.black767676
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
