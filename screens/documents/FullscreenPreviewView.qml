pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quorvel.Components
import Quorvel.Documents
import Quorvel.Navigation
import Quorvel.Services

// The whole document, scrolling, under a header with the back arrow and "Preview".
FocusScope {
    id: root
    objectName: "FullscreenPreviewView"

    // The header's back action; the desktop Back asks the top screen for it too.
    function goBack() {
        Coordinator.pop()
    }

    required property url url
    // Whether the file was there when the screen opened: a file that is there but does not
    // open is one that cannot be read.
    property bool isPdfFound: true

    implicitWidth: 390
    implicitHeight: 844

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: header.implicitHeight + 12
            color: "white"
            z: 1

            Item {
                id: header
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottomMargin: 4
                implicitHeight: back.implicitHeight

                CircleButton {
                    id: back
                    objectName: "backButton"
                    anchors.left: parent.left
                    icon.source: Assets.property1Arrow
                    icon.color: "black"
                    Accessible.name: qsTr("Back")
                    onClicked: root.goBack()
                }
                HeaderTitle {
                    objectName: "screenTitle"
                    anchors.centerIn: parent
                    text: qsTr("Preview")
                }
            }
        }

        PDFKitView {
            objectName: "fullscreenPdf"
            Layout.fillWidth: true
            Layout.fillHeight: true
            url: root.url
            isFileMissing: !root.isPdfFound
            withScroll: true
        }
    }
}
