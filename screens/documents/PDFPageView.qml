pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Components
import Quorvel.Documents
import Quorvel.Services

// One page of a PDF file as a picture, filling the space it is given, with rounded corners
// and a thin grey border. Until the picture is ready a grey card with a spinner stands in;
// a missing or unreadable file shows what is wrong instead of spinning for ever.
Item {
    id: root

    property url url
    property int pageNumber: 0
    readonly property alias status: page.status
    readonly property bool isReady: page.status === PDFPageImage.Ready

    implicitWidth: 343
    implicitHeight: 485

    Rectangle {
        objectName: "pagePlaceholder"
        anchors.fill: parent
        visible: !root.isReady
        radius: 6.4
        color: Qt.rgba(0.93, 0.93, 0.93, 1)

        ActivityIndicator {
            objectName: "pageSpinner"
            anchors.centerIn: parent
            visible: page.status === PDFPageImage.Loading
            color: Assets.black767676
        }

        Column {
            objectName: "pageProblem"
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 8
            visible: page.status === PDFPageImage.Missing || page.status === PDFPageImage.Unreadable

            TemplateImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: 32
                source: Assets.property1Attention
                color: Assets.black767676
            }
            Text {
                objectName: "pageProblemTitle"
                width: parent.width
                text: page.status === PDFPageImage.Missing ? qsTr("PDF not found") : qsTr("PDF cannot be read")
                font.family: Styling.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: 16
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "pageProblemMessage"
                width: parent.width
                text: page.status === PDFPageImage.Missing
                      ? qsTr("The PDF file of this document is no longer there. Edit and save the document to make it again.")
                      : qsTr("The PDF file of this document is damaged. Edit and save the document to make it again.")
                font.family: Styling.fontFamily
                font.pixelSize: 12
                color: Assets.black767676
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }

    PDFPageImage {
        id: page
        objectName: "pageImage"
        anchors.fill: parent
        url: root.url
        pageNumber: root.pageNumber
        radius: 6.4
        opacity: root.isReady ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }
    }

    // The border lies wholly inside the edge.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.35
        radius: 6.4 - 0.35
        color: "transparent"
        border.width: 0.7
        border.color: Qt.rgba(0.82, 0.82, 0.82, 1)
    }
}
